/*
 * Shows one workout as a white panel with title, duration, picture and buttons, whose views are
 * made only on demand. Until ensureBuilt runs, the setters just store item and style; it then
 * builds the views and applies colours, item and style in turn. On a built card the same apply
 * methods run straight from the setters. Layout scales with the card's size, and the button fills
 * depend on that layout, so a resize repeats both. Tinted and plain-colour images come from a
 * cache shared by the cards.
 */
#include "app/features/workout/tab/KovaWorkoutCardView.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "app/base/foundation/ReadableColor.h"

#include "app/services/coaching/TrainerManager.h"
#include "app/services/plan/WorkoutItem.h"
#include "app/features/workout/tab/WorkoutDetailsModel.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "platform/ui/Window.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"
#include "platform/views/View.h"
#include "platform/views/ViewTag.h"

#include <QHash>
#include <QLabel>

#include <functional>

using platform::ui::BundledFont;
using platform::ui::Button;
using platform::ui::ImageView;

namespace {

const QColor kDarkText(49, 55, 65);

// Rounded by half its height, with its background image clipped to the
// outline.
void roundButton(Button *button)
{
    // The radius is read from the present height, so this has to follow each change of the
    // button's size.
    platform::ui::ViewStyle style = button->viewStyle();
    style.cornerRadius = button->height() / 2.0;
    style.clipsToBounds = true;
    button->setViewStyle(style);
}

// A centred label the card's taps pass through.
QLabel *cardLabel(QWidget *parent, const QFont &font)
{
    QLabel *label = ScreenLabel::make(parent, {.font = font, .alignment = Qt::AlignCenter});
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void setTextColor(QLabel *label, const QColor &color)
{
    // Only the text role of the label's own palette changes; its other colours stay.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The 28 cards wear the same few images: each is made once per name (or
// size) and colour and shared, a missing resource included, so a refresh
// of the strip neither redraws nor looks the files up again.
const platform::ui::Image &sharedImage(const QString &key, const std::function<platform::ui::Image()> &make)
{
    // Entries stay for the life of the program. A later insert may move them, so use the returned
    // reference before asking for another image.
    static QHash<QString, platform::ui::Image> cache; // main thread, like every view
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.insert(key, make());
    return *found;
}

const platform::ui::Image &tintedImage(const QString &name, const QColor &color)
{
    // The colour with its alpha is part of the key: opaque red makes "icRepeat##ffff0000", so two
    // trainers' tints of one picture stay apart.
    return sharedImage(name + QLatin1Char('#') + color.name(QColor::HexArgb),
                       [&] { return ImageGlobal::imageWithImageName(name, color); });
}

const platform::ui::Image &solidImage(const QColor &color, const QSize &size)
{
    // The size belongs to the key because the fill is made at exact pixels: "solid 190x40
    // #ffff0000" and the round button's square fill are separate entries.
    return sharedImage(QStringLiteral("solid %1x%2 ").arg(size.width()).arg(size.height()) + color.name(QColor::HexArgb),
                       [&] { return ImageGlobal::imageWithColor(color, size); });
}

double screenWidth()
{
    return platform::ui::Window::designSize().width();
}

} // namespace

KovaWorkoutCardView::KovaWorkoutCardView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
}

void KovaWorkoutCardView::ensureBuilt()
{
    if (m_built)
        return;
    // Set before the work starts, so that a view getter or another ensureBuilt call during the
    // build cannot make a second set of views.
    m_built = true;
    build();
    // Colours need the button sizes that build() has just laid out. Style comes last and decides
    // which of the start and repeat buttons is hidden before the loop below shows the rest.
    applyTrainerColor();
    applyItem();
    applyStyle();
    // Views made after the card was shown wait for a show of their own;
    // the ones the style or item hid stay hidden.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide))
            child->show();
}

void KovaWorkoutCardView::build()
{
    m_bgView = new platform::ui::View(this);
    m_bgView->setBackgroundColor(Qt::white);
    m_bgView->setCornerRadius(10);
    m_bgView->setClipsToBounds(true);

    // A child of the panel, not of the card, so the panel's rounded outline also clips the corner
    // tag.
    m_checkMarkView = new ImageView(m_bgView);
    m_checkMarkView->setGeometry(0, 0, 40, 40);
    m_checkMarkView->setClipsToBounds(true);
    m_checkMarkView->hide();
    m_subCheckView = new ImageView(m_checkMarkView);
    m_subCheckView->setGeometry(0, 0, 24, 24);

    m_titleLabel = cardLabel(this, BundledFont::systemFont(16, QFont::Medium));
    setTextColor(m_titleLabel, kDarkText);
    m_durationLabel = cardLabel(this, BundledFont::boldSystemFont(40));

    m_tintImgView = new ImageView(sharedImage(QStringLiteral("wd_info"),
                                              [] { return platform::ui::Image::named(QStringLiteral("wd_info")); }),
                                  this);
    m_tintImgView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tintImgView->resize(16, 16);
    m_showDetailBtn = new Button(this);
    // Much larger than the 16 point picture it lies over, to give the finger room; the picture
    // itself lets clicks through.
    m_showDetailBtn->resize(41, 41);
    m_showDetailBtn->setAccessibleName(QStringLiteral("Workout Details"));
    // The blocks run from copies: making a card current hands every card
    // its blocks again, which replaces the one running.
    connect(m_showDetailBtn, &QAbstractButton::clicked, this, [this] {
        if (const auto block = m_showDetailBlock)
            block();
    });

    m_hintMotionImageView = new ImageView(this);
    m_hintMotionImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hintMotionImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    m_hintMotionLabel = cardLabel(this, BundledFont::systemFont(12));
    m_hintMotionLabel->setWordWrap(true);
    setTextColor(m_hintMotionLabel, kDarkText);

    m_startButton = new Button(this);
    m_startButton->setTitle(kStartTitle);
    m_startButton->setTitleFont(BundledFont::systemFont(16, QFont::Medium));

    m_repeatButton = new Button(this);
    m_repeatButton->setAccessibleName(QStringLiteral("Repeat Workout"));
    m_repeatButton->hide();
    // Both buttons run the same block; only one of them is visible at a time, depending on the
    // style.
    for (Button *button : {m_startButton, m_repeatButton}) {
        connect(button, &QAbstractButton::clicked, this, [this] {
            if (const auto block = m_startBlock)
                block();
        });
    }
    // Needs the views made above, as it places them without null checks.
    layoutCard();
}

void KovaWorkoutCardView::layoutCard()
{
    const double w = width();
    const double h = height();
    // The panel takes 214 of 242 parts of the height, and the rest leaves room for the buttons
    // that hang over its lower edge.
    const double g = h / 214.0;

    m_bgView->setGeometry(QRectF(0, 0, w, h * 214.0 / 242.0).toRect());
    m_titleLabel->setGeometry(QRectF(0, g * 20, w, 19).toRect());
    const double titleBottom = g * 20 + 19;

    const double illustrationHeight = w * 72.0 / 248.0;
    const double illustrationTop = h - illustrationHeight - g * 55;
    // The duration sits midway between title and picture, 5 points lower. On a card 248 by 242 the
    // title ends at about 41.6 and the picture starts at about 107.8, which puts the centre near
    // 79.7.
    const double durationCentre = titleBottom + (illustrationTop - titleBottom) / 2.0 + 5;
    m_durationLabel->setGeometry(QRectF(0, durationCentre - 24, w, 48).toRect());
    m_hintMotionImageView->setGeometry(QRectF(0, illustrationTop, w, illustrationHeight).toRect());
    m_hintMotionLabel->setGeometry(QRectF((w - 200) / 2.0, illustrationTop, 200, w * 32.0 / 248.0).toRect());

    const double panelBottom = h * 214.0 / 242.0;
    // Both buttons are centred on the panel's lower edge. On a card 248 by 242 that edge is at
    // 214: the start button is 190 by 40 and runs from 194 to 234, the repeat button is 48 square
    // and runs from 190 to 238, still inside the card.
    const QSizeF startSize(w * 190.0 / 248.0, w * 40.0 / 248.0);
    m_startButton->setGeometry(
        QRectF(QPointF((w - startSize.width()) / 2.0, panelBottom - startSize.height() / 2.0), startSize).toRect());
    roundButton(m_startButton);
    const double side = h * 48.0 / 242.0;
    m_repeatButton->setGeometry(QRectF((w - side) / 2.0, panelBottom - side / 2.0, side, side).toRect());
    roundButton(m_repeatButton);
    placeInformationMark();
}

void KovaWorkoutCardView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Before the build there are no views to place; build() lays them out at whatever size the
    // card has by then.
    if (!m_built)
        return;
    layoutCard();
    // The buttons' fills are made at their size.
    applyTrainerColor();
}

void KovaWorkoutCardView::placeInformationMark()
{
    // The label is as wide as the card, so the text's right end has to be measured. On a card 248
    // wide a text of 80 ends at 124 + 40 = 164, where the mark starts; its lower edge meets the
    // middle of the text's height.
    const double textWidth = platform::ui::FontMetrics::widthOfText(m_durationLabel->text(), m_durationLabel->font());
    const double centreY = m_durationLabel->geometry().center().y() + 0.5;
    m_tintImgView->move(qRound(width() / 2.0 + textWidth / 2.0), qRound(centreY - 16));
    // Puts the middle pixel of the 41 point button on the mark's centre: 20 pixels lie on either
    // side.
    m_showDetailBtn->move(m_tintImgView->geometry().center() - QPoint(20, 20));
}

void KovaWorkoutCardView::setItem(const std::shared_ptr<WorkoutItem> &item)
{
    // Compares pointers, not contents: an item changed in place is not shown again until another
    // one is set.
    if (item == m_item)
        return;
    m_item = item;
    if (m_built)
        applyItem();
}

void KovaWorkoutCardView::applyItem()
{
    const std::shared_ptr<WorkoutItem> &item = m_item;
    // With no item the texts and picture stay as they are.
    if (!item)
        return;
    m_titleLabel->setText(WorkoutDetailsModel::capitalised(item->name()));
    m_durationLabel->setText(m_isFreeRun ? kUnlimitedTime : item->totalTimeString());
    // Sizes follow the design width: at 320 points this gives 24 for the free run and 40 for the
    // others. The mark is placed after text and font are set because both change the measured
    // width.
    m_durationLabel->setFont(BundledFont::boldSystemFont(screenWidth() * (m_isFreeRun ? 0.075 : 0.125)));
    placeInformationMark();
    if (m_isFreeRun) {
        m_durationLabel->setFont(BundledFont::boldSystemFont(24));
        m_hintMotionLabel->setText(kFreeRunHint);
        m_tintImgView->hide();
        m_showDetailBtn->hide();
    } else {
        // Pictures count from 1 while tags count from 0: card 0 loads imgWorkoutPlan5K1 and card
        // 26 loads imgWorkoutPlan5K27. The free-run card takes the other branch and shows a hint
        // text instead.
        m_hintMotionImageView->setImage(platform::ui::Image::named(
            QStringLiteral("imgWorkoutPlan%1K%2").arg(QStringLiteral("5")).arg(platform::ui::ViewTag::tag(this) + 1)));
    }
}

void KovaWorkoutCardView::setStyle(int style)
{
    // The free-run card thus keeps style 0, and with it the start button.
    if (m_isFreeRun || style == m_style)
        return;
    m_style = style;
    if (m_built)
        applyStyle();
}

void KovaWorkoutCardView::applyStyle()
{
    // Any value other than 0 gives the done look.
    const bool done = m_style != 0;
    m_startButton->setVisible(!done);
    m_repeatButton->setVisible(done);
    m_checkMarkView->setVisible(done);
}

void KovaWorkoutCardView::changeTrainerColor()
{
    // An unbuilt card can skip this, since ensureBuilt asks for the current trainer itself.
    if (m_built)
        applyTrainerColor();
}

void KovaWorkoutCardView::applyTrainerColor()
{
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    const QColor highlight = trainer ? trainer->highlightColor() : QColor(Qt::darkGreen);
    const QColor text = trainer ? trainer->textColor() : QColor(Qt::white);
    // What lies on the highlight takes the text colour's tone that reads
    // there, with room for the title's anti-aliased strokes.
    constexpr double kOnHighlightContrast = 5.0;
    // The fallback white is used as it is; only a trainer's text colour is adjusted against the
    // highlight.
    const QColor onHighlight = trainer ? ReadableColor::darkenedToRead(text, highlight, kOnHighlightContrast) : text;
    m_checkMarkView->setImage(tintedImage(QStringLiteral("imgCornerTag"), highlight));
    m_subCheckView->setImage(tintedImage(QStringLiteral("icCornerTagTick"), onHighlight));
    setTextColor(m_durationLabel, text);
    // The fill is made for the button's present size, which is why resizeEvent lays out first and
    // then comes here.
    m_startButton->setBackgroundImage(solidImage(highlight, m_startButton->size()));
    m_startButton->setTitleColor(onHighlight);
    m_repeatButton->setBackgroundImage(solidImage(highlight, m_repeatButton->size()));
    m_repeatButton->setImage(tintedImage(QStringLiteral("icRepeat"), onHighlight));
}
