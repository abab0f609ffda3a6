/*
 * Builds and runs one card of the trainer carousel. makeTrainerSelectorCell creates the views,
 * stores them in the card's outlets and lays them out. updateUIForTrainer fills them and hides
 * picture and buttons; in settings mode updateTrainerSelectStateWithDefaultTrainer has to follow
 * it, as it compares the trainer stored there. showTrainerAnimation queues the introduction video,
 * whose end comes back through VideoEnd to videoEnded, which fades the picture and one button in.
 * m_animationGeneration ties a queued start to the stop before it, and m_isForSettings decides
 * which button appears.
 */
#include "app/features/workout/selector/TrainerSelectorCollectionViewCell.h"

#include "app/services/coaching/TrainerContentTypes.h"
#include "app/services/coaching/TrainerData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/coaching/VideoPlayer.h"
#include "app/features/workout/selector/TrainerSelectorCellProtocol.h"
#include "app/features/workout/selector/TrainerSettingCellProtocol.h"
#include "app/screenkit/shell/ArtBehindText.h"
#include "app/screenkit/shell/ButtonBadge.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/NibRegistry.h"
#include "app/screenkit/shell/ViewGlobal.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/Window.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"
#include "platform/views/PaintedText.h"
#include "platform/views/ViewAnimation.h"
#include "platform/views/ViewLayer.h"

#include <QHash>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using platform::ui::Button;
using platform::ui::ImageView;
namespace ViewLayer = platform::ui::ViewLayer;

namespace {

constexpr double kDesignWidth = 248;
constexpr double kDesignHeight = 420;
constexpr double kFadeDuration = 0.5;
constexpr double kFrameLineWidth = 6;
constexpr double kFrameCornerRadius = 10;

double mainScreenWidth()
{
    // Without a key window the design width is used, so the font size and the corner radius can be
    // worked out before one exists.
    const platform::ui::Window *window = platform::ui::Window::keyWindow();
    return window ? window->width() : platform::ui::Window::designSize().width();
}

// Package images of the trainers, decoded once each: the carousel shows the
// same few pictures over and over while it scrolls.
platform::ui::Image trainerImage(const QString &name, QImage (TrainerData::*load)() const, const TrainerData &trainer,
                                 bool behindText = false)
{
    // Keyed by the name alone: a name has to go with one loader and one behindText value, because
    // later calls get whatever the first one stored.
    static QHash<QString, platform::ui::Image> cache; // main thread
    if (const auto found = cache.constFind(name); found != cache.cend())
        return *found;
    // The card's backgrounds lie behind its white name and blurb: under
    // the scrim on which white reads.
    const QImage art = (trainer.*load)();
    platform::ui::Image image(behindText ? ArtBehindText::dimmedForWhiteText(art) : art);
    // An image that came out null is not stored, so the next call for that name tries to load it
    // again.
    if (!image.isNull())
        cache.insert(name, image);
    return image;
}

// Draws an attributed text of one style: its font and colour, the paragraph
// style's extra line spacing, wrapped at words and cut with an ellipsis at
// the tail of the last line that fits.
class DescriptionLabel : public QWidget, public platform::ui::PaintsOwnText
{
public:
    using QWidget::QWidget;
    // A repaint is enough: the label's height comes from the card's resizeEvent, which measures
    // the blurbs of all trainers and not just the one set here.
    void setAttributedText(const platform::ui::AttributedString &text)
    {
        m_text = text;
        update();
    }
    const platform::ui::AttributedString &attributedText() const { return m_text; }
    QString text() const { return m_text.string(); }

    // The height that `text` takes wrapped at words at `width`, in the
    // look attributedStringForText gives it.
    static double heightOfText(const QString &text, double width)
    {
        using namespace platform::ui;
        // Font and spacing come from the function that also styles the label's text, and the wrap
        // mode is the one lines() uses, so a text measured here breaks as it does when painted at
        // the same width.
        const AttributedString styled = TrainerSelectorCollectionViewCell::attributedStringForText(text);
        const QFont font = styled.attribute(TextAttribute::Font, 0).value<QFont>();
        const auto style = styled.attribute(TextAttribute::ParagraphStyle, 0).value<ParagraphStyle>();
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
        // Spacing lies between lines, not after the last: three lines of a font 17 high with
        // spacing 3 take 3 * (17 + 3) - 3 = 57. With no line at all the formula would give -3,
        // hence the separate case.
        return lines == 0 ? 0.0 : lines * (QFontMetricsF(font).height() + style.lineSpacing) - style.lineSpacing;
    }

    // The lines as painted: each line's text and the box it takes.
    QList<platform::ui::PaintedText> paintedTexts() const override
    {
        // Built from the same lines() that paintEvent draws, so a line cut with an ellipsis is
        // reported as it appears and not with its full text.
        QList<platform::ui::PaintedText> texts;
        const QFont font = textFont();
        const QFontMetricsF metrics(font);
        for (const Line &line : lines())
            texts.append({line.text, QRectF(0, line.top, metrics.horizontalAdvance(line.text), metrics.height()).toAlignedRect(),
                          font});
        return texts;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        using namespace platform::ui;
        // The font and colour are read at index 0, a position that an empty text does not have.
        if (m_text.length() == 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(textFont());
        painter.setPen(m_text.attribute(TextAttribute::ForegroundColor, 0).value<QColor>());
        // drawText expects the baseline, while Line::top is the upper edge of the line, so the
        // ascent is added to each.
        const double ascent = QFontMetricsF(painter.font()).ascent();
        for (const Line &line : lines())
            painter.drawText(QPointF(0, line.top + ascent), line.text);
    }

private:
    struct Line
    {
        QString text;
        double top = 0;
    };

    QFont textFont() const
    {
        return m_text.attribute(platform::ui::TextAttribute::Font, 0).value<QFont>();
    }

    // The lines that fit, the last of them cut with an ellipsis when the
    // text goes on.
    QList<Line> lines() const
    {
        using namespace platform::ui;
        QList<Line> out;
        if (m_text.length() == 0)
            return out;
        const QFont font = textFont();
        const auto style = m_text.attribute(TextAttribute::ParagraphStyle, 0).value<ParagraphStyle>();
        const QFontMetricsF metrics(font);
        const double lineHeight = metrics.height() + style.lineSpacing;
        QTextLayout layout(m_text.string(), font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        double y = 0;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width());
            // Tests whether the bottom of the next line would pass the label's height. With a line
            // height of 20, spacing 3 and a label 57 high, the lines at 0, 20 and 40 give 37, 57
            // and 77, so the third is the last.
            const bool lastThatFits = y + 2 * lineHeight - style.lineSpacing > height();
            if (lastThatFits && line.textStart() + line.textLength() < m_text.length()) {
                // The cut works on all the remaining text, not just on this line's words, so that
                // the width is filled before the ellipsis. simplified() turns line breaks into
                // spaces, since the rest has to stand on a single line.
                const QString rest = m_text.string().mid(line.textStart()).simplified();
                out.append({metrics.elidedText(rest, Qt::ElideRight, width()), y});
                break;
            }
            // The space at which a line wraps counts as part of that line, so it is trimmed off.
            // The first line is added even when the label is lower than one line.
            out.append({m_text.string().mid(line.textStart(), line.textLength()).trimmed(), y});
            y += lineHeight;
            if (y + lineHeight - style.lineSpacing > height())
                break;
        }
        layout.endLayout();
        return out;
    }

    platform::ui::AttributedString m_text;
};

// Gives a button only its title and name. The border is set in awakeFromNib and the rounded shape
// in resizeEvent, because it depends on the button's final size.
Button *makePillButton(QWidget *parent, const QString &title, const char *name)
{
    auto *button = new Button(parent);
    button->setObjectName(QLatin1String(name));
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setTitleFont(platform::ui::BundledFont::boldSystemFont(15));
    return button;
}

} // namespace

// The card's interface: backgrounds, picture, name, description and the two
// buttons, laid out for a 248 x 420 card and scaled with it.
QList<QObject *> makeTrainerSelectorCell(QObject *)
{
    // Children are created from back to front, because Qt stacks a later sibling above an earlier
    // one; moving a block changes what covers what. The cell has no parent here, so whoever
    // receives the list has to take care of it.
    auto *cell = new TrainerSelectorCollectionViewCell;
    cell->resize(static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight));
    cell->m_trainerBgImgView = new ImageView(cell);
    cell->m_trainerBgImgView->setObjectName(QStringLiteral("trainerBgImgView"));
    cell->m_trainerBgImgView->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    cell->m_trainerBgTopImgView = new ImageView(cell);
    cell->m_trainerBgTopImgView->setObjectName(QStringLiteral("trainerBgTopImgView"));
    cell->m_trainerBgTopImgView->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    cell->m_trainerImgView = new ImageView(cell);
    cell->m_trainerImgView->setObjectName(QStringLiteral("trainerImgView"));
    cell->m_trainerImgView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    // Where the introduction plays: the picture's place, above the picture
    // and beneath the name, the description and the buttons, so that none
    // of them is covered while it plays. Shown only while it plays.
    cell->m_videoStage = new QWidget(cell);
    cell->m_videoStage->setObjectName(QStringLiteral("trainerVideoStage"));
    cell->m_videoStage->hide();

    auto *name = new QLabel(cell);
    name->setObjectName(QStringLiteral("trainerNameLabel"));
    name->setTextFormat(Qt::PlainText);
    name->setFont(platform::ui::BundledFont::boldSystemFont(22));
    name->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    cell->m_trainerNameLabel = name;
    auto *description = new DescriptionLabel(cell);
    description->setObjectName(QStringLiteral("trainerDesLabel"));
    // updateUIForTrainer casts this outlet back to DescriptionLabel, so no other kind of widget
    // may be stored in it.
    cell->m_trainerDesLabel = description;

    cell->m_actionBtn = makePillButton(cell, QStringLiteral("START"), "actionBtn");
    cell->m_settingActionBtn = makePillButton(cell, QStringLiteral("Select"), "settingActionBtn");
    QObject::connect(cell->m_actionBtn, &Button::clicked, cell,
                     &TrainerSelectorCollectionViewCell::startWorkoutButtonClicked);
    QObject::connect(cell->m_settingActionBtn, &Button::clicked, cell,
                     &TrainerSelectorCollectionViewCell::settingActionBtnClicked);
    // Has to come last, because it styles and lays out the outlets assigned above.
    cell->awakeFromNib();
    return {cell};
}

// Hands the player's end to the card, which the player cannot hold (it
// keeps its delegate weakly, and a card is a widget).
class TrainerSelectorCollectionViewCell::VideoEnd final : public VideoPlayerDelegate
{
public:
    explicit VideoEnd(TrainerSelectorCollectionViewCell *cell) : m_cell(cell) {}
    void didCompletePlayback(VideoPlayer &player) override
    {
        if (m_cell)
            m_cell->videoEnded(player);
    }
    // A skipped video counts as ended: the picture and button have to appear in both cases.
    void willSkipPlayback(VideoPlayer &player) override
    {
        if (m_cell)
            m_cell->videoEnded(player);
    }

private:
    // Becomes null when the card is destroyed, so a call that the player makes afterwards is
    // dropped.
    QPointer<TrainerSelectorCollectionViewCell> m_cell;
};

TrainerSelectionFrameView::TrainerSelectionFrameView(QWidget *parent)
    : QWidget(parent)
{
    // The frame is raised above the card's other views, so without this it would take the clicks
    // meant for what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TrainerSelectionFrameView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The mask: the card's outline stroked 6 points wide (half of it falls
    // outside the card and is cut off, as on the phone).
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), kFrameCornerRadius, kFrameCornerRadius);
    QPainterPathStroker stroker;
    stroker.setWidth(kFrameLineWidth);
    const QPainterPath mask = stroker.createStroke(outline);
    const double half = width() / 2.0;
    const auto paintHalf = [&](const SelectionFrameGradient &layer, const QRectF &area) {
        if (layer.colors.isEmpty())
            return;
        // For a half that starts at the bottom the end points are swapped, so the colour list
        // itself is read in the same order either way.
        QLinearGradient gradient(0, layer.startsAtTop ? 0 : height(), 0, layer.startsAtTop ? height() : 0);
        const qsizetype count = layer.colors.size();
        // The stops are spread evenly: three colours sit at 0, 0.5 and 1. A single colour is put
        // at 0, since the division would be 0 / 0.
        for (qsizetype i = 0; i < count; ++i)
            gradient.setColorAt(count == 1 ? 0 : double(i) / double(count - 1), layer.colors.at(i));
        painter.save();
        // Both halves fill the same full outline, and the clip keeps each on its own side. On a
        // card 248 wide they meet at x = 124.
        painter.setClipRect(area);
        painter.fillPath(mask, gradient);
        painter.restore();
    };
    paintHalf(gradientLayer1, QRectF(half, 0, width() - half, height()));
    paintHalf(gradientLayer2, QRectF(0, 0, half, height()));
}

TrainerSelectorCollectionViewCell::TrainerSelectorCollectionViewCell(QWidget *parent)
    : CollectionViewCell(parent)
    , m_videoEnd(std::make_shared<VideoEnd>(this))
{
}

TrainerSelectorCollectionViewCell::~TrainerSelectorCollectionViewCell()
{
    // videoPlayer() hands out shared pointers, so releasing the card's own one need not end the
    // player; playback is stopped explicitly.
    if (m_videoPlayer)
        m_videoPlayer->stopPlay();
}

void TrainerSelectorCollectionViewCell::registerNib()
{
    if (!NibRegistry::shared().contains(kNibName))
        NibRegistry::shared().registerNib(kNibName, makeTrainerSelectorCell);
}

void TrainerSelectorCollectionViewCell::awakeFromNib()
{
    // The radius follows the screen and not the card: 10 on a screen 320 wide, 12 on one 384 wide.
    setCornerRadius(mainScreenWidth() * 0.03125);
    setClipsToBounds(true);
    ViewLayer::setAlpha(m_trainerBgImgView, 0.75);
    ViewLayer::setAlpha(m_trainerBgTopImgView, 0.75);
    // A scale of 2 gives a border of 1, a scale of 3 one of about 0.67.
    // setupSettingActionBtnWithSelectState uses the same formula when it puts the border back.
    const double hairline = 2.0 / ImageGlobal::screenScale();
    for (Button *button : {m_actionBtn.data(), m_settingActionBtn.data()}) {
        if (!button)
            continue;
        button->setBorder(hairline, Qt::white);
    }
    m_isPlaying = false;
    // Lays the outlets out now instead of waiting for a resize. The null event tells resizeEvent
    // to leave out the base class, which has nothing to handle.
    resizeEvent(nullptr);
}

void TrainerSelectorCollectionViewCell::resizeEvent(QResizeEvent *event)
{
    if (event)
        CollectionViewCell::resizeEvent(event);
    const double w = width();
    const double h = height();
    const double sx = w / kDesignWidth;
    const double sy = h / kDesignHeight;
    // Converts a rectangle of the 248 x 420 design to the card's real size, each axis scaled on
    // its own. On a 310 x 525 card both factors are 1.25, so (44, 372, 160, 34) becomes (55, 465,
    // 200, 43), the height rounded up from 42.5.
    const auto frame = [&](double x, double y, double fw, double fh) {
        return QRect(static_cast<int>(std::lround(x * sx)), static_cast<int>(std::lround(y * sy)),
                     static_cast<int>(std::lround(fw * sx)), static_cast<int>(std::lround(fh * sy)));
    };
    if (m_trainerBgImgView)
        m_trainerBgImgView->setGeometry(rect());
    if (m_trainerBgTopImgView)
        m_trainerBgTopImgView->setGeometry(0, 0, static_cast<int>(w), static_cast<int>(w));
    // The description is as tall as the longest trainer's blurb needs, so
    // every card shows its blurb whole and all cards keep one layout; the
    // name and the picture give it the room above the buttons.
    const QRect description = frame(18, 324, 212, 40);
    // The design height is the lower limit, so it holds when all blurbs are shorter or there are
    // no trainers.
    double blurbHeight = description.height();
    for (const auto &trainer : TrainerManager::sharedManager().trainers())
        blurbHeight = std::max(blurbHeight, DescriptionLabel::heightOfText(trainer->trainerDescription(), description.width()));
    // QRect::bottom() is one less than top plus height, hence the + 1. The bottom edge stays fixed
    // and the text grows upwards: at design size with a blurb 57 high, the bottom is 364, the
    // description starts at 307, the name at 275, and the picture is 273 high.
    const int descriptionBottom = description.bottom() + 1;
    const int descriptionTop = descriptionBottom - int(std::ceil(blurbHeight));
    const int nameTop = descriptionTop - static_cast<int>(std::lround(32 * sy));
    // A very tall blurb can push the name above the card's top edge; the picture's height then
    // stops at 0 instead of going negative.
    if (m_trainerImgView)
        m_trainerImgView->setGeometry(0, 0, static_cast<int>(w), std::max(0, nameTop - static_cast<int>(std::lround(2 * sy))));
    if (m_videoStage && m_trainerImgView)
        m_videoStage->setGeometry(m_trainerImgView->geometry());
    if (m_trainerNameLabel)
        m_trainerNameLabel->setGeometry(description.x(), nameTop, description.width(), static_cast<int>(std::lround(30 * sy)));
    if (m_trainerDesLabel)
        m_trainerDesLabel->setGeometry(description.x(), descriptionTop, description.width(), descriptionBottom - descriptionTop);
    for (Button *button : {m_actionBtn.data(), m_settingActionBtn.data()}) {
        if (!button)
            continue;
        // Both buttons take the same place, which works because settings mode hides the start
        // button when it shows the other one.
        button->setGeometry(frame(44, 372, 160, 34));
        // Pill-shaped, its background image cut to the pill.
        ButtonBadge::setRoundedCorner(button, true);
    }
    // A faint dark fill, so that the white title reads on the lightest card.
    if (m_actionBtn)
        ButtonBadge::setBackgroundImageWithColor(m_actionBtn, QColor(0, 0, 0, 51), platform::ui::ControlStateNormal);
    if (m_gradientLayer)
        m_gradientLayer->setGeometry(rect());
}

platform::ui::AttributedString TrainerSelectorCollectionViewCell::attributedStringForText(const QString &text)
{
    // DescriptionLabel reads only lineSpacing from this style; painting from the left edge and
    // cutting at the tail are built into its own code. Changing the alignment or the break mode
    // here therefore does not change how the card draws its blurb.
    platform::ui::ParagraphStyle style;
    style.lineSpacing = 3;
    style.alignment = platform::ui::TextAlignment::Left;
    style.lineBreakMode = platform::ui::LineBreakMode::TruncatingTail;
    platform::ui::TextAttributes attributes;
    attributes.insert(platform::ui::TextAttribute::Font,
                      platform::ui::BundledFont::systemFont(fontSizeOfDescription()));
    attributes.insert(platform::ui::TextAttribute::ForegroundColor, QColor(Qt::white));
    attributes.insert(platform::ui::TextAttribute::ParagraphStyle, QVariant::fromValue(style));
    return platform::ui::AttributedString(text, attributes);
}

double TrainerSelectorCollectionViewCell::fontSizeOfDescription()
{
    return mainScreenWidth() >= 375 ? 14 : 12;
}

void TrainerSelectorCollectionViewCell::setControlsAlpha(double alpha)
{
    for (QWidget *view : {static_cast<QWidget *>(m_trainerImgView), static_cast<QWidget *>(m_actionBtn),
                          static_cast<QWidget *>(m_settingActionBtn)}) {
        if (view) {
            // A fade begun by showStaticTrainerImage may still be running and would overwrite the
            // alpha set next, so it is stopped first.
            platform::ui::ViewAnimation::stopAll(view);
            ViewLayer::setAlpha(view, alpha);
        }
    }
}

void TrainerSelectorCollectionViewCell::updateUIForTrainer(const std::shared_ptr<TrainerData> &trainer)
{
    // Without a trainer the card keeps what it showed before, including m_trainer.
    if (!trainer)
        return;
    if (m_trainerNameLabel)
        m_trainerNameLabel->setText(trainer->getName());
    if (auto *description = static_cast<DescriptionLabel *>(m_trainerDesLabel.data()))
        description->setAttributedText(attributedStringForText(trainer->trainerDescription()));
    if (m_trainerImgView)
        m_trainerImgView->setImage(trainerImage(trainer->trainerImageName(), &TrainerData::trainerImage, *trainer));
    if (m_trainerBgTopImgView)
        m_trainerBgTopImgView->setImage(
            trainerImage(trainer->backgroundTopImageName(), &TrainerData::backgroundTopImage, *trainer, true));
    if (m_trainerBgImgView)
        m_trainerBgImgView->setImage(
            trainerImage(trainer->backgroundBottomImageName(), &TrainerData::backgroundBottomImage, *trainer, true));
    // Picture and buttons start out invisible and wait for the introduction to end. The Select
    // button is also hidden, until updateTrainerSelectStateWithDefaultTrainer shows it again.
    setControlsAlpha(0);
    if (m_settingActionBtn)
        m_settingActionBtn->hide();
    // With videos switched off showTrainerAnimation returns at once, so no later step would bring
    // the picture and the button back; they are made visible here.
    if (!VideoPlayer::enbleTrainerVideo()) {
        ViewLayer::setAlpha(m_trainerImgView, 1);
        ViewLayer::setAlpha(m_actionBtn, 1);
    }
    m_trainer = trainer;
}

void TrainerSelectorCollectionViewCell::updateTrainerSelectStateWithDefaultTrainer(
    const std::shared_ptr<TrainerData> &defaultTrainer)
{
    // Nothing in this class sets the flag back, so a card that has been in settings mode stays in
    // it.
    m_isForSettings = true;
    if (m_settingActionBtn)
        m_settingActionBtn->show();
    if (m_actionBtn)
        m_actionBtn->hide();
    // Trainers are compared by type and not by pointer, so two objects for the same trainer match.
    // Without a default trainer, or before updateUIForTrainer has stored one, the card counts as
    // not selected.
    const bool selected = defaultTrainer && m_trainer && defaultTrainer->type() == m_trainer->type();
    showSelectedWireFrame(selected, defaultTrainer);
    setupSettingActionBtnWithSelectState(selected);
    // With videos on, the Select button keeps alpha 0 here although it is shown;
    // showVideoAnimation or the fade after the video makes it visible.
    if (!VideoPlayer::enbleTrainerVideo()) {
        ViewLayer::setAlpha(m_settingActionBtn, 1);
        ViewLayer::setAlpha(m_actionBtn, 0);
    }
}

void TrainerSelectorCollectionViewCell::setupSettingActionBtnWithSelectState(bool selected)
{
    Button *button = m_settingActionBtn;
    if (!button)
        return;
    // A selected card's button serves as a plain label: it lets clicks through, so the current
    // trainer cannot be chosen again, and it loses its border and fill.
    button->setAttribute(Qt::WA_TransparentForMouseEvents, selected);
    button->setTitle(selected ? QStringLiteral("Selected") : QStringLiteral("Select"));
    if (selected) {
        button->setBorder(0, Qt::transparent);
        button->setBackgroundImage(platform::ui::Image(), platform::ui::ControlStateNormal);
        button->setBackgroundColor(Qt::transparent);
    } else {
        // Restores all that the selected look removed, since the same card can go from selected to
        // unselected when the default trainer changes.
        button->setBorder(2.0 / ImageGlobal::screenScale(), Qt::white);
        ButtonBadge::setBackgroundImageWithColor(button, QColor(255, 255, 255, 26), platform::ui::ControlStateNormal);
    }
}

void TrainerSelectorCollectionViewCell::showSelectedWireFrame(bool show, const std::shared_ptr<TrainerData> &trainer)
{
    // The frame has to exist before its visibility is set; it is created even when it is to stay
    // hidden.
    initSelectedWireFrameForTrainer(trainer);
    if (m_gradientLayer)
        m_gradientLayer->setVisible(show);
}

void TrainerSelectorCollectionViewCell::initSelectedWireFrameForTrainer(const std::shared_ptr<TrainerData> &trainer)
{
    if (!m_gradientLayer) {
        m_gradientLayer = new TrainerSelectionFrameView(this);
        m_gradientLayer->setObjectName(QStringLiteral("gradientLayer"));
        m_gradientLayer->setGeometry(rect());
        m_gradientLayer->hide();
    }
    if (!trainer)
        return;
    const QList<QColor> colors = trainer->controlGradientColors();
    // The first colour stands for the whole list: if it is unchanged, the gradients are kept and
    // no repaint is asked for. An empty new list does not stop here; it clears both halves, and
    // paintEvent then draws nothing.
    if (!m_gradientLayer->gradientLayer2.colors.isEmpty() && !colors.isEmpty()
        && m_gradientLayer->gradientLayer2.colors.first() == colors.first())
        return;
    // Right half top to bottom through the colours reversed, left half bottom
    // to top through them in order: both run from the last colour at the top
    // to the first at the bottom.
    QList<QColor> reversed(colors.crbegin(), colors.crend());
    m_gradientLayer->gradientLayer1 = {reversed, true};
    m_gradientLayer->gradientLayer2 = {colors, false};
    m_gradientLayer->raise();
    m_gradientLayer->update();
}

void TrainerSelectorCollectionViewCell::showTrainerAnimation()
{
    if (!VideoPlayer::enbleTrainerVideo())
        return;
    // Has to run before the generation is read, because it raises the number. If the count is 4,
    // the stop makes it 5 and the queued start remembers 5; another stop or start before its turn
    // makes it 6, and the queued one does nothing. Two calls in a row thus start one video.
    stopTrainerAnimation();
    const int generation = m_animationGeneration;
    QPointer<TrainerSelectorCollectionViewCell> self(this);
    platform::Dispatch::runOnMainThread([self, generation] {
        // A card stopped (scrolled away, reused, left behind) before its
        // turn came starts nothing.
        if (self && self->m_animationGeneration == generation)
            self->showVideoAnimation();
    });
    // Stays this way until videoEnded fades the views in, or until showVideoAnimation finds
    // nothing to play.
    setControlsAlpha(0);
}

void TrainerSelectorCollectionViewCell::showVideoAnimation()
{
    // Expects an earlier player to have been released, as showTrainerAnimation does through
    // stopTrainerAnimation: one still held would count as playing below, even with an empty URL.
    if (!m_trainer)
        return;
    const QUrl url = m_trainer->videoUrlWithType(TrainerContentTypes::VideoIntroduction);
    if (!url.isEmpty() && m_videoStage) {
        m_videoStage->show();
        m_videoPlayer = VideoPlayer::playVideo(url, m_videoStage, m_videoEnd, true);
    }
    // An empty URL, no stage and a player that could not be made all end up here as a null
    // pointer, and the stage is hidden again.
    m_isPlaying = m_videoPlayer != nullptr;
    if (!m_isPlaying && m_videoStage)
        m_videoStage->hide();
    if (!m_isPlaying) {
        // No introduction to wait for: the card is usable at once.
        ViewLayer::setAlpha(m_trainerImgView, 1);
        ViewLayer::setAlpha(m_isForSettings ? m_settingActionBtn.data() : m_actionBtn.data(), 1);
    }
}

void TrainerSelectorCollectionViewCell::stopTrainerAnimation()
{
    // Raised even when no video plays, because a start may still be waiting in the queue. The
    // alphas are left alone, so a card stopped in mid-video keeps its picture and button invisible
    // until another method shows them.
    ++m_animationGeneration;
    m_isPlaying = false;
    if (m_videoPlayer) {
        m_videoPlayer->stopPlay();
        m_videoPlayer.reset();
    }
    if (m_videoStage)
        m_videoStage->hide();
}

void TrainerSelectorCollectionViewCell::videoEnded(VideoPlayer &player)
{
    // Only the player's view is taken off the stage. The call comes from the player itself, and
    // m_videoPlayer goes on holding it until stopTrainerAnimation.
    if (QWidget *view = player.view())
        ViewGlobal::removeFromSuperview(view);
    if (m_videoStage)
        m_videoStage->hide();
    showStaticTrainerImage();
}

void TrainerSelectorCollectionViewCell::showStaticTrainerImage()
{
    platform::ui::AnimationTargets opaque;
    opaque.alpha = 1.0;
    // Only the button of the current mode fades in; the other keeps its alpha.
    QWidget *button = m_isForSettings ? static_cast<QWidget *>(m_settingActionBtn) : static_cast<QWidget *>(m_actionBtn);
    for (QWidget *view : {static_cast<QWidget *>(m_trainerImgView), button}) {
        if (view)
            platform::ui::ViewAnimation::animate(view, kFadeDuration, opaque);
    }
}

void TrainerSelectorCollectionViewCell::startWorkoutButtonClicked()
{
    if (m_delegate)
        m_delegate->startWorkout();
}

void TrainerSelectorCollectionViewCell::settingActionBtnClicked()
{
    // The card does not mark itself as selected. Its look changes when
    // updateTrainerSelectStateWithDefaultTrainer is called with the new default trainer.
    if (m_trainerSettingDelegate)
        m_trainerSettingDelegate->defaultTrainerChanged(m_trainer);
}
