/*
 * Draws a row of tabs and reports taps on them to a handler. The bar has one button per item; a
 * button reads its item, the selection and the colours when it paints, so most changes need just a
 * repaint, while a new item list rebuilds the buttons. Style fields resolve from the bar's own
 * value, then the shared one, then a built-in, and a list of live bars lets a shared change reach
 * them. Mouse, keyboard and screen reader all end in the tap handler; a tap alone doesn't move the
 * selection, which takes a call to setSelectedIndex().
 */
#include "platform/ui/TabBar.h"

#include "platform/ui/TabBarItem.h"
#include "platform/views/KeyboardControl.h"
#include "platform/views/KeyRepeat.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform::ui {

namespace {

TabBarStyle &sharedStyle()
{
    static TabBarStyle style;
    return style;
}

// The constructor adds a bar and the destructor removes it, so the raw pointers refer to existing
// bars. Main thread use is assumed: nothing locks the list.
std::vector<TabBar *> &liveBars()
{
    static std::vector<TabBar *> bars;
    return bars;
}

// An optional that holds a value wins even when that value is a null pixmap, so a bar can set "no
// image" over a shared image.
template <typename T>
T pick(const std::optional<T> &own, const std::optional<T> &shared, const T &builtIn)
{
    return own ? *own : shared ? *shared : builtIn;
}

// Recolours a template image: its shape in `color`.
QPixmap tinted(const QPixmap &image, const QColor &color)
{
    QPixmap out(image.size());
    // Copying the ratio keeps the drawing one to one: a 60-pixel image at ratio 2 measures 30
    // painter units in both pixmaps.
    out.setDevicePixelRatio(image.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.drawPixmap(0, 0, image);
    // SourceIn takes the fill's colour and the alpha already drawn, so the colour lands only on
    // the image's shape and soft edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(out.rect(), color);
    return out;
}

constexpr int kImageSide = 30;

const QString kItemButtonName = QStringLiteral("tabBarItem");

// What a screen reader learns of an item's button: a page tab named by the
// item's title, selected while its item is the chosen one; pressing it
// chooses it.
class TabItemAccessible : public QAccessibleWidget
{
public:
    TabItemAccessible(QWidget *button, TabBar *bar) : QAccessibleWidget(button, QAccessible::PageTab), m_bar(bar) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        // With no selection buttonAt() gives null, which matches no widget, so no tab reads as
        // selected.
        s.selected = m_bar && m_bar->buttonAt(m_bar->selectedIndex()) == widget();
        return s;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // As a press of Return on it: the button chooses its item.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent() delivers before it returns, as an event on the stack requires; a posted
        // event would have to be on the heap.
        QCoreApplication::sendEvent(widget(), &press);
    }

private:
    QPointer<TabBar> m_bar;
};

// Returning null lets Qt try its other factories. ItemButton declares no Q_OBJECT, so its class
// name can't single it out; the parent's type and the object name do.
QAccessibleInterface *tabItemFactory(const QString &, QObject *object)
{
    // Asked for as soon as the button is named, before the bar lists it.
    auto *bar = object ? qobject_cast<TabBar *>(object->parent()) : nullptr;
    if (!bar || !object->isWidgetType() || object->objectName() != kItemButtonName)
        return nullptr;
    return new TabItemAccessible(static_cast<QWidget *>(object), bar);
}

} // namespace

// One tab, which stores an index and looks its item up in the bar at each use. The lookup can
// yield null, and then the name is empty and nothing is painted.
class TabBar::ItemButton : public QWidget
{
public:
    ItemButton(TabBar *bar, int index) : QWidget(bar), m_bar(bar), m_index(index)
    {
        // Must come before nameAfterItem(): setting the accessible name can make Qt ask
        // tabItemFactory() for this button, and the factory recognises it by this object name.
        setObjectName(kItemButtonName);
        setCursor(Qt::PointingHandCursor);
        // Tab reaches the item (a click leaves the focus where it is);
        // Return, Enter and space choose it.
        setFocusPolicy(Qt::TabFocus);
        KeyboardControl::trackKeyboardFocus(this);
        nameAfterItem();
    }

    // Screen readers know the button by its item's title.
    void nameAfterItem()
    {
        // setItems() swaps the item list before it replaces the buttons, so an old button's index
        // can briefly lie past the end.
        TabBarItem *item = m_index < m_bar->m_items.size() ? m_bar->m_items.at(m_index).data() : nullptr;
        setAccessibleName(item ? item->title() : QString());
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release goes to the widget that was pressed, wherever the pointer is by then, so the
        // bounds check lets the user slide off to cancel.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_bar->m_tapHandler)
            m_bar->m_tapHandler(m_index);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) {
            QWidget::keyPressEvent(event);
            return;
        }
        // A held key chooses once, not again at every repeat.
        if (!KeyRepeat::isRepeat(*event) && m_bar->m_tapHandler)
            m_bar->m_tapHandler(m_index);
    }

    void paintEvent(QPaintEvent *) override
    {
        TabBarItem *item = m_index < m_bar->m_items.size() ? m_bar->m_items.at(m_index).data() : nullptr;
        if (!item)
            return;
        const bool selected = m_bar->m_selected == m_index;
        const auto state = selected ? TabBarItem::State::Selected : TabBarItem::State::Normal;
        const QColor barColor = selected ? m_bar->tintColor() : m_bar->unselectedItemTintColor();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);

        QPixmap image = selected ? item->selectedImage() : item->image();
        const auto rendering = selected ? item->selectedImageRendering() : item->imageRendering();
        QRect imageRect;
        if (!image.isNull()) {
            if (rendering == TabBarItem::Rendering::Template)
                image = tinted(image, barColor);
            // Fits the image into the 30-unit square but never enlarges it: 60x40 becomes 30x20,
            // while 20x20 scales up to 30x30 and is bounded back to 20x20. Dividing by the pixel
            // ratio first compares sizes in painter units.
            const QSize size = (image.size() / image.devicePixelRatio())
                                   .scaled(QSize(kImageSide, kImageSide), Qt::KeepAspectRatio)
                                   .boundedTo(image.size() / image.devicePixelRatio());
            imageRect = QRect(QPoint((width() - size.width()) / 2, 4 + (kImageSide - size.height()) / 2), size);
            painter.drawPixmap(imageRect, image);
        }

        QFont font = this->font();
        font.setPixelSize(10);
        painter.setFont(font);
        // The item's own title colour for this state wins over the bar's tint.
        painter.setPen(item->titleColor(state).value_or(barColor));
        painter.drawText(QRect(0, height() - 16, width(), 14), Qt::AlignHCenter | Qt::AlignTop, item->title());

        const QString badge = item->badgeValue();
        if (!badge.isEmpty()) {
            QFont badgeFont = font;
            badgeFont.setPixelSize(12);
            const int textWidth = QFontMetrics(badgeFont).horizontalAdvance(badge);
            // The minimum width equals the height of 18, so with the corner radius of 9 a short
            // badge is a circle; a text 20 wide gives a pill of 30.
            const int w = std::max(18, textWidth + 10);
            // Overlaps the image's right edge: in a 90-wide tab a 30-wide image spans 30 to 59, so
            // the badge starts at 53. Without an image it starts 6 right of the centre, at 51.
            const int anchor = imageRect.isNull() ? width() / 2 + 6 : imageRect.right() - 6;
            const QRect pill(anchor, 2, w, 18);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 59, 48));
            painter.drawRoundedRect(pill, 9, 9);
            painter.setFont(badgeFont);
            painter.setPen(Qt::white);
            painter.drawText(pill, Qt::AlignCenter, badge);
        }
    }

private:
    // The bar is this widget's parent and deletes it, so the pointer holds for the button's
    // lifetime.
    TabBar *m_bar;
    int m_index;
};

TabBar::TabBar(QWidget *parent) : QWidget(parent)
{
    static std::once_flag accessible;
    // Accessibility factories serve the whole process, so the first bar installs this one for all
    // later bars.
    std::call_once(accessible, [] { QAccessible::installFactory(tabItemFactory); });
    liveBars().push_back(this);
    resize(320, kHeight);
}

TabBar::~TabBar()
{
    auto &bars = liveBars();
    bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
}

TabBarStyle TabBar::defaultStyle() { return sharedStyle(); }

void TabBar::setDefaultStyle(const TabBarStyle &style)
{
    // Compared before the new style is stored. These are the raw optionals, so going from unset to
    // true counts as a move although the built-in value is true as well.
    const bool translucencyMoved = style.translucent != sharedStyle().translucent;
    sharedStyle() = style;
    // Bars with their own translucency signal too, so a listener should read isTranslucent()
    // again. The loop walks the live list itself, so a slot must not create or destroy a bar.
    for (TabBar *bar : liveBars()) {
        if (translucencyMoved)
            emit bar->translucencyChanged();
    }
    refreshAllBars();
}

void TabBar::refreshAllBars()
{
    for (TabBar *bar : liveBars()) {
        bar->update();
        for (ItemButton *button : bar->m_buttons)
            button->update();
    }
}

// Fields fall back one by one, so a bar that sets just its tint still follows the shared
// background. All fields but shadowImage come out holding a value, and the getters dereference
// them on that promise.
TabBarStyle TabBar::effective() const
{
    const TabBarStyle &shared = sharedStyle();
    TabBarStyle out;
    out.tintColor = pick(m_own.tintColor, shared.tintColor, QColor(0, 122, 255));
    out.unselectedItemTintColor = pick(m_own.unselectedItemTintColor, shared.unselectedItemTintColor,
                                       QColor(146, 146, 146));
    out.backgroundColor = pick(m_own.backgroundColor, shared.backgroundColor, QColor(247, 247, 247));
    out.backgroundImage = pick(m_own.backgroundImage, shared.backgroundImage, QPixmap());
    // Stays unset when neither side chose one, because unset and null differ: unset draws the
    // default hairline, a null pixmap draws none.
    out.shadowImage = m_own.shadowImage ? m_own.shadowImage : shared.shadowImage;
    out.translucent = pick(m_own.translucent, shared.translucent, true);
    return out;
}

QColor TabBar::tintColor() const { return *effective().tintColor; }
void TabBar::setTintColor(const QColor &color) { m_own.tintColor = color; refreshAllBars(); }
QColor TabBar::unselectedItemTintColor() const { return *effective().unselectedItemTintColor; }
void TabBar::setUnselectedItemTintColor(const QColor &color) { m_own.unselectedItemTintColor = color; refreshAllBars(); }
QColor TabBar::backgroundColor() const { return *effective().backgroundColor; }
void TabBar::setBackgroundColor(const QColor &color) { m_own.backgroundColor = color; update(); }
QPixmap TabBar::backgroundImage() const { return *effective().backgroundImage; }
void TabBar::setBackgroundImage(const QPixmap &image) { m_own.backgroundImage = image; update(); }
QPixmap TabBar::shadowImage() const { return effective().shadowImage.value_or(QPixmap()); }
bool TabBar::hasDefaultShadow() const { return !effective().shadowImage.has_value(); }
void TabBar::setShadowImage(const QPixmap &image) { m_own.shadowImage = image; update(); }
bool TabBar::isTranslucent() const { return *effective().translucent; }

void TabBar::setTranslucent(bool translucent)
{
    // The effective value decides, so setting true on a bar that already resolves to true stores
    // it without a signal.
    const bool before = isTranslucent();
    m_own.translucent = translucent;
    if (before != translucent)
        emit translucencyChanged();
}

void TabBar::setItems(const QList<TabBarItem *> &items)
{
    // Dropping the old connections first keeps an item that appears in both lists from being
    // connected twice.
    for (const auto &item : m_items) {
        if (item)
            disconnect(item, nullptr, this, nullptr);
    }
    m_items.clear();
    for (TabBarItem *item : items) {
        m_items.append(item);
        connect(item, &TabBarItem::changed, this, [this] {
            for (ItemButton *button : m_buttons) {
                button->nameAfterItem();
                button->update();
            }
        });
    }
    // An index past the new end falls back to the first item: with index 2, a list of two gives 0
    // and an empty list gives -1. An index still in range stays, even if another item now sits
    // there.
    if (m_selected >= m_items.size())
        m_selected = m_items.isEmpty() ? -1 : 0;
    rebuildButtons();
}

QList<TabBarItem *> TabBar::items() const
{
    QList<TabBarItem *> list;
    for (const auto &item : m_items)
        list.append(item.data());
    return list;
}

// Stores the index without a range check; one that matches no button leaves all tabs unselected.
// The tap handler isn't called.
void TabBar::setSelectedIndex(int index)
{
    m_selected = index;
    for (ItemButton *button : m_buttons) {
        button->update();
        QAccessible::State changed;
        // Says which flag may have changed, not its new value, so it is set for tabs that lose the
        // selection as well.
        changed.selected = true;
        QAccessibleStateChangeEvent event(button, changed);
        QAccessible::updateAccessibility(&event);
    }
}

QWidget *TabBar::buttonAt(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

// The overhang is taken from the widget's own height, which stays as it is: 69 high with an
// overhang of 20 leaves a bar of 49. Negative values count as 0.
void TabBar::setTopOverhang(int points)
{
    m_topOverhang = std::max(0, points);
    layoutButtons();
    updateOverhangMask();
    update();
}

QRect TabBar::barRect() const
{
    return QRect(0, m_topOverhang, width(), height() - m_topOverhang);
}

void TabBar::updateOverhangMask()
{
    if (m_topOverhang == 0) {
        clearMask();
        return;
    }
    const QRegion strip(0, 0, width(), m_topOverhang);
    // The whole bar stays visible; above it, just the part of the shape that lies inside the strip
    // does.
    setMask(QRegion(barRect()) + (overhangShape() & strip));
}

void TabBar::rebuildButtons()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < m_items.size(); ++i) {
        auto *button = new ItemButton(this, i);
        // A child added to a parent that is already visible stays hidden until shown.
        button->show();
        m_buttons.append(button);
    }
    layoutButtons();
}

void TabBar::layoutButtons()
{
    const int count = int(m_buttons.size());
    for (int i = 0; i < count; ++i) {
        // Computing both edges from the full width spreads the rounding without gaps: 320 over
        // three tabs gives edges 0, 106, 213 and 320. With no buttons the loop doesn't run, so
        // nothing divides by zero.
        const int left = width() * i / count;
        const int right = width() * (i + 1) / count;
        m_buttons.at(i)->setGeometry(left, m_topOverhang, right - left, height() - m_topOverhang);
        m_buttons.at(i)->raise();
    }
}

void TabBar::mousePressEvent(QMouseEvent *event)
{
    // Only the drawn part of the overhang gets here (the mask lets the rest
    // through); it answers as the item beneath it.
    if (event->position().y() < m_topOverhang) {
        // Accepting the press keeps it from going on to the parent widget.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TabBar::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || at.y() >= m_topOverhang || !m_tapHandler) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (!overhangShape().contains(at))
        return; // released off the drawing
    // Columns are matched by x alone, since the point lies above the buttons. QRect::right() is
    // the last pixel inside, so both ends are inclusive and neighbours don't overlap.
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QRect column = m_buttons.at(i)->geometry();
        if (at.x() >= column.left() && at.x() <= column.right()) {
            m_tapHandler(i);
            // Leaves at once, because the handler may have replaced the buttons this loop walks.
            return;
        }
    }
}

void TabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Buttons are placed before layoutSubviews() runs, so it finds them at their new positions.
    // The mask depends on the widget's size and is rebuilt at each resize.
    layoutButtons();
    layoutSubviews();
    updateOverhangMask();
}

void TabBar::paintEvent(QPaintEvent *)
{
    const TabBarStyle look = effective();
    const QRect bar = barRect();
    QPainter painter(this);
    painter.fillRect(bar, *look.backgroundColor);
    if (!look.backgroundImage->isNull())
        painter.drawPixmap(bar, *look.backgroundImage);
    // The line sits at the top of the bar proper, below any overhang, and a shadow image is
    // stretched into its height of 1.
    const QRect hairline(0, bar.top(), width(), 1);
    if (!look.shadowImage)
        painter.fillRect(hairline, QColor(0, 0, 0, 77));
    else if (!look.shadowImage->isNull())
        painter.drawPixmap(hairline, *look.shadowImage);
}

} // namespace platform::ui
