/*
 * Shows the last item of its stack as title, side buttons and badges, with a back button captioned
 * from the item below. New items or a changed item lead to refresh(), which copies the item's
 * state into the bar's own child widgets and then calls layoutParts(); a resize repeats only the
 * layout. Taps run the other way, from a button to the top item's trigger() or to the back action.
 * What a bar does not set itself comes from a look shared by the bars. Custom views are borrowed,
 * and handed back at each refresh and on destruction.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/views/KeyboardControl.h"
#include "platform/views/TruncatingLabel.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::ui {

namespace {

struct GlobalLook
{
    NavigationBarAppearance standard;
    NavigationBarAppearance scrollEdge;
    QColor tint = QColor(0, 122, 255);
};

GlobalLook &globalLook()
{
    static GlobalLook look;
    return look;
}

// Bars enter this list in their constructor and leave it in their destructor, so refreshAll()
// meets no dangling pointer.
std::vector<NavigationBar *> &liveBars()
{
    static std::vector<NavigationBar *> bars;
    return bars;
}

constexpr int kSideMargin = 8;
constexpr int kMaxButtonWidth = 110;
constexpr int kTitleGap = 4;
// The size a screen gave its title view, kept on the view when a bar first
// takes it: a narrower fit on one bar does not shrink it for the next.
constexpr char kTitleViewSize[] = "kovaTitleViewSize";

// No outline: the bar's buttons show the keyboard's focus by the ring
// KeyboardControl draws; the style's own focus frame would tint the bar
// under the title.
QString buttonStyle(const QColor &color, bool bold)
{
    // The two-argument arg() fills %1 and %2 together; each later call fills the lowest marker
    // left, so red, green and blue must follow in this order. The disabled colour has alpha 90 of
    // 255, whatever alpha the colour itself carries.
    return QStringLiteral("QPushButton { border: none; outline: none; background: transparent; color: %1; %2 }"
                          "QPushButton:disabled { color: rgba(%3, %4, %5, 90); }")
               .arg(color.name(QColor::HexArgb), bold ? QStringLiteral("font-weight: bold;") : QString())
               .arg(color.red())
               .arg(color.green())
               .arg(color.blue());
}

int buttonWidth(const QPushButton *button)
{
    // isHidden() tells whether the button itself was hidden. isVisible() would also be false while
    // the bar is not on screen yet, and the button would then get no width.
    if (button->isHidden())
        return 0;
    // A caption 36 wide without an icon gives 36 + 8 = 44; with an icon 24 wide it gives 36 + 28 +
    // 8 = 72. A caption 150 wide is held to 110.
    const int textWidth = QFontMetrics(button->font()).horizontalAdvance(button->text());
    const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    return std::min(kMaxButtonWidth, textWidth + iconWidth + 8);
}

} // namespace

NavigationBar::NavigationBar(QWidget *parent) : QWidget(parent)
{
    liveBars().push_back(this);
    m_titleLabel = new TruncatingLabel(this);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_backButton = new QPushButton(this);
    // Its caption is the screen below's title, or only the arrow.
    m_backButton->setAccessibleName(QStringLiteral("Back"));
    m_leftButton = new QPushButton(this);
    m_rightButton = new QPushButton(this);
    for (QPushButton *button : {m_backButton, m_leftButton, m_rightButton}) {
        KeyboardControl::makeTabPressable(button);
        button->setCursor(Qt::PointingHandCursor);
        button->hide();
    }
    m_leftBadge = new QLabel(this);
    m_rightBadge = new QLabel(this);
    for (QLabel *badge : {m_leftBadge, m_rightBadge}) {
        badge->setTextFormat(Qt::PlainText);
        badge->setAlignment(Qt::AlignCenter);
        // The badge lies over its button, so clicks have to pass through it to the button.
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont font = badge->font();
        font.setPixelSize(12);
        badge->setFont(font);
        badge->hide();
    }
    connect(m_backButton, &QPushButton::clicked, this, [this] {
        if (m_backAction)
            m_backAction();
    });
    connect(m_leftButton, &QPushButton::clicked, this, [this] {
        // The item is looked up at the click and not captured, so the button acts for whichever
        // item is on top by then.
        if (!m_items.isEmpty() && m_items.last() && m_items.last()->leftBarButtonItem())
            m_items.last()->leftBarButtonItem()->trigger();
    });
    connect(m_rightButton, &QPushButton::clicked, this, [this] {
        if (!m_items.isEmpty() && m_items.last() && m_items.last()->rightBarButtonItem())
            m_items.last()->rightBarButtonItem()->trigger();
    });
    resize(320, kHeight);
    // Comes last because it touches all the child widgets made above.
    refresh();
}

NavigationBar::~NavigationBar()
{
    auto &bars = liveBars();
    bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
    // Must happen here: the QWidget destructor, which runs next, deletes every child still
    // attached, and borrowed views would go with them.
    releaseCustomViews();
}

NavigationBarAppearance NavigationBar::globalStandardAppearance() { return globalLook().standard; }

void NavigationBar::setGlobalStandardAppearance(const NavigationBarAppearance &appearance)
{
    globalLook().standard = appearance;
    refreshAll();
}

NavigationBarAppearance NavigationBar::globalScrollEdgeAppearance() { return globalLook().scrollEdge; }

void NavigationBar::setGlobalScrollEdgeAppearance(const NavigationBarAppearance &appearance)
{
    globalLook().scrollEdge = appearance;
    refreshAll();
}

QColor NavigationBar::globalTintColor() { return globalLook().tint; }

void NavigationBar::setGlobalTintColor(const QColor &color)
{
    globalLook().tint = color;
    refreshAll();
}

void NavigationBar::refreshAll()
{
    for (NavigationBar *bar : liveBars())
        bar->refresh();
}

void NavigationBar::setStandardAppearance(std::optional<NavigationBarAppearance> appearance)
{
    m_standard = std::move(appearance);
    refresh();
}

NavigationBarAppearance NavigationBar::standardAppearance() const
{
    // A bar's own appearance replaces the shared one as a whole; single fields are not mixed.
    return m_standard.value_or(globalLook().standard);
}

void NavigationBar::setScrollEdgeAppearance(std::optional<NavigationBarAppearance> appearance)
{
    m_scrollEdge = std::move(appearance);
}

NavigationBarAppearance NavigationBar::scrollEdgeAppearance() const
{
    return m_scrollEdge.value_or(globalLook().scrollEdge);
}

void NavigationBar::setTintColor(const QColor &color)
{
    m_tintColor = color;
    refresh();
}

QColor NavigationBar::tintColor() const
{
    // Setting an invalid colour therefore returns the bar to the shared tint.
    return m_tintColor.isValid() ? m_tintColor : globalLook().tint;
}

void NavigationBar::setTranslucent(bool translucent)
{
    if (m_translucent == translucent)
        return;
    m_translucent = translucent;
    emit translucencyChanged();
}

void NavigationBar::setItems(const QList<NavigationItem *> &items)
{
    // Old connections are cut first. An item in both the old and the new list would otherwise be
    // connected twice and refresh the bar twice for each change.
    for (const auto &item : m_items) {
        if (item)
            disconnect(item, nullptr, this, nullptr);
    }
    m_items.clear();
    for (NavigationItem *item : items) {
        m_items.append(item);
        // Items under the top one are listened to as well, because the back button's caption comes
        // from one of them.
        connect(item, &NavigationItem::changed, this, &NavigationBar::refresh);
    }
    refresh();
}

void NavigationBar::releaseCustomViews()
{
    // Custom widgets belong to their items; hand them back so the bar never
    // deletes them.
    for (QPointer<QWidget> *custom : {&m_leftCustom, &m_rightCustom, &m_titleCustom}) {
        // The parent check spares a view that another bar has taken over in the meantime;
        // detaching it here would pull it off that bar.
        if (*custom && (*custom)->parentWidget() == this) {
            (*custom)->hide();
            (*custom)->setParent(nullptr);
        }
        *custom = nullptr;
    }
}

void NavigationBar::applyItem(QPushButton *button, const std::shared_ptr<BarButtonItem> &item)
{
    // A custom view stands in for the button; refresh() attaches it after this call.
    if (!item || item->customView()) {
        button->hide();
        return;
    }
    button->setText(item->title());
    // A picture item carries the name it is read by in its "accessibleName"
    // property; a titled one is read by its title unless that is glyphs.
    button->setAccessibleName(KeyboardControl::nameFor(*item, item->title()));
    button->setIcon(item->image().isNull() ? QIcon() : QIcon(item->image()));
    // Each side is capped by itself, so a 60 by 20 picture gets an icon box of 30 by 20.
    if (!item->image().isNull())
        button->setIconSize(item->image().size().boundedTo(QSize(30, 30)));
    button->setEnabled(item->isEnabled());
    // The item's own tint wins, then the bar's, then the shared one.
    const QColor color = item->tintColor().isValid() ? item->tintColor() : tintColor();
    button->setStyleSheet(buttonStyle(color, item->style() == BarButtonItem::Style::Done));
    button->show();
}

void NavigationBar::applyBadge(QLabel *badge, const std::shared_ptr<BarButtonItem> &item)
{
    if (!item || item->customView() || !item->isBadgeShown()) {
        badge->hide();
        return;
    }
    badge->setText(item->badgeValue());
    const int padding = item->badgePadding();
    const QFontMetrics metrics(badge->font());
    // A pill at least as wide as it is high.
    const int height = metrics.height() + padding;
    // With a font height of 14 and padding 6 the height is 20. A text 7 wide needs 7 + 12 = 19 and
    // is widened to 20, a circle; one 21 wide gets 33.
    const int width = std::max(height, metrics.horizontalAdvance(item->badgeValue()) + 2 * padding);
    badge->resize(width, height);
    // Kept on the label because a resize places the badge again without looking at the item.
    badge->setProperty("badgeOrigin", item->badgeOrigin());
    const QColor fill = item->badgeBackgroundColor();
    badge->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; border-radius: %2px; }")
                             .arg(fill.name(QColor::HexArgb))
                             .arg(height / 2));
    badge->show();
    badge->raise();
}

void NavigationBar::placeBadge(QLabel *badge, const QWidget *button)
{
    if (badge->isHidden())
        return;
    // The origin counts from the button's corner, so the button must have its geometry first: a
    // button at (250, 0) with origin (20, 4) puts the badge at (270, 4).
    badge->move(button->pos() + badge->property("badgeOrigin").toPoint());
}

void NavigationBar::refresh()
{
    // The former top item's views have to leave before new ones are taken; those still in use are
    // attached again below.
    releaseCustomViews();
    const NavigationBarAppearance look = standardAppearance();
    NavigationItem *top = m_items.isEmpty() ? nullptr : m_items.last().data();
    // With items A, B and C, `top` is C and `below` is B.
    NavigationItem *below = m_items.size() > 1 ? m_items.at(m_items.size() - 2).data() : nullptr;

    m_titleLabel->setFont(look.titleFont);
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, look.titleColor);
    m_titleLabel->setPalette(palette);
    m_titleLabel->setText(top ? top->title() : QString());
    m_titleLabel->setVisible(!(top && top->titleView()));
    if (top && top->titleView()) {
        m_titleCustom = top->titleView();
        if (!m_titleCustom->property(kTitleViewSize).isValid())
            m_titleCustom->setProperty(kTitleViewSize, m_titleCustom->size());
        // setParent() hides a widget, so show() has to come after it.
        m_titleCustom->setParent(this);
        m_titleCustom->show();
    }

    applyItem(m_leftButton, top ? top->leftBarButtonItem() : nullptr);
    applyItem(m_rightButton, top ? top->rightBarButtonItem() : nullptr);
    applyBadge(m_leftBadge, top ? top->leftBarButtonItem() : nullptr);
    applyBadge(m_rightBadge, top ? top->rightBarButtonItem() : nullptr);
    for (auto [item, slot] : {std::pair{top ? top->leftBarButtonItem() : nullptr, &m_leftCustom},
                              std::pair{top ? top->rightBarButtonItem() : nullptr, &m_rightCustom}}) {
        if (item && item->customView()) {
            *slot = item->customView();
            (*slot)->setParent(this);
            (*slot)->show();
        }
    }

    // A left item on the top screen displaces the back button, even when it is a custom view. The
    // two therefore never compete for the left edge, where layoutParts() places just one of them.
    const bool showBack = below && top && !top->leftBarButtonItem() && !top->hidesBackButton();
    if (showBack) {
        const QString caption = below->backButtonTitle().isEmpty() ? below->title() : below->backButtonTitle();
        if (look.backIndicatorImage.isNull()) {
            m_backButton->setIcon(QIcon());
            m_backButton->setText(QStringLiteral("\u2039 ") + caption);
        } else {
            m_backButton->setIcon(QIcon(look.backIndicatorImage));
            // The size is taken in device-independent pixels: a 48-pixel image with a pixel ratio
            // of 2 counts as 24.
            m_backButton->setIconSize(look.backIndicatorImage.deviceIndependentSize().toSize().boundedTo(QSize(30, 30)));
            m_backButton->setText(caption);
        }
        m_backButton->setStyleSheet(buttonStyle(tintColor(), false));
    }
    // Must precede layoutParts(), which picks the left button by whether this one is hidden.
    m_backButton->setVisible(showBack);
    layoutParts();
    update();
}

void NavigationBar::layoutParts()
{
    const int h = height();
    QWidget *left = m_leftCustom ? m_leftCustom.data() : nullptr;
    QWidget *right = m_rightCustom ? m_rightCustom.data() : nullptr;

    int leftWidth = 0;
    if (left) {
        leftWidth = left->width();
        // Custom views keep their own size and are centred in height: 30 high in a bar of 44 gives
        // y = 7.
        left->move(kSideMargin, (h - left->height()) / 2);
    } else {
        QPushButton *leftButton = m_backButton->isHidden() ? m_leftButton : m_backButton;
        leftWidth = buttonWidth(leftButton);
        leftButton->setGeometry(kSideMargin, 0, leftWidth, h);
    }
    int rightWidth = 0;
    if (right) {
        rightWidth = right->width();
        right->move(width() - kSideMargin - rightWidth, (h - right->height()) / 2);
    } else {
        rightWidth = buttonWidth(m_rightButton);
        m_rightButton->setGeometry(width() - kSideMargin - rightWidth, 0, rightWidth, h);
    }
    placeBadge(m_leftBadge, m_leftButton);
    placeBadge(m_rightBadge, m_rightButton);
    // The title is laid out in the room between the two sides' items:
    // centred on the bar where it fits there, moved aside to clear the wider
    // item where it does not, and cut with "…" only when the room is too
    // narrow for it.
    const int roomLeft = kSideMargin + (leftWidth > 0 ? leftWidth + kTitleGap : 0);
    // In a bar 320 wide with items of 60 and 40, the room runs from 8 + 60 + 4 = 72 to 320 - 8 -
    // 44 = 268, so it is 196 wide. A side without an item gives up only its margin.
    const int roomRight = width() - kSideMargin - (rightWidth > 0 ? rightWidth + kTitleGap : 0);
    const int room = std::max(0, roomRight - roomLeft);
    // Rounded up with 2 pixels to spare, as a label narrower than its text would cut a title that
    // fits.
    const int textWidth =
        int(std::ceil(QFontMetricsF(m_titleLabel->font()).horizontalAdvance(m_titleLabel->text()))) + 2;
    const int titleWidth = std::min(room, textWidth);
    // In that bar a title 180 wide would be centred at 70 and moves to 72, ending at 252. The
    // inner max keeps the upper bound from dropping below the lower one when there is no room,
    // which std::clamp does not allow.
    const int titleX = std::clamp((width() - titleWidth) / 2, roomLeft, std::max(roomLeft, roomRight - titleWidth));
    m_titleLabel->setGeometry(titleX, 0, titleWidth, h);
    if (m_titleCustom) {
        // A title view is centred on the bar where it fits; a wider one moves
        // into the room between the side buttons and, when wider still,
        // takes all of that room.
        const QRect titleRoom(roomLeft, 0, room, h);
        // Starting from the stored size, not the current one, lets a view that was squeezed grow
        // back when the bar widens.
        const QSize size = m_titleCustom->property(kTitleViewSize).toSize().boundedTo(titleRoom.size());
        QRect frame(QPoint(0, 0), size);
        frame.moveCenter(rect().center());
        if (frame.left() < titleRoom.left())
            frame.moveLeft(titleRoom.left());
        // The size is already bounded to the room, so moving the frame to one edge does not push
        // it past the other.
        if (frame.right() > titleRoom.right())
            frame.moveRight(titleRoom.right());
        m_titleCustom->setGeometry(frame);
    }
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only positions and widths depend on the bar's size, so texts and styles are not applied
    // again.
    layoutParts();
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    const NavigationBarAppearance look = standardAppearance();
    QPainter painter(this);
    // The colour goes down first, so it shows through wherever the background image is
    // transparent.
    painter.fillRect(rect(), look.backgroundColor);
    if (!look.backgroundImage.isNull())
        painter.drawPixmap(rect(), look.backgroundImage);
    // The bottom pixel row, y = 43 in a bar 44 high. A shadow image takes precedence over the
    // shadow colour, and a fully transparent colour draws no line.
    const QRect hairline(0, height() - 1, width(), 1);
    if (!look.shadowImage.isNull())
        painter.drawPixmap(hairline, look.shadowImage);
    else if (look.shadowColor.alpha() > 0)
        painter.fillRect(hairline, look.shadowColor);
}

} // namespace platform::ui
