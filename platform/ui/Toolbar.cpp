/*
 * Shows bar button items as a row of flat push buttons placed by hand. setItems() has rebuild()
 * make the buttons, and refresh() then gives them text, colour and position; item changes, a new
 * tint and resizes go through refresh() alone. m_buttons runs parallel to m_items, with null at
 * each fixed space, so one index serves both lists.
 */
#include "platform/ui/Toolbar.h"

#include "platform/views/KeyboardControl.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>

namespace platform::ui {

namespace {

const QColor kSystemBlue(0, 122, 255);
const QColor kDisabledGrey(0xC7, 0xC7, 0xCC);

} // namespace

Toolbar::Toolbar(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
}

Toolbar::~Toolbar() = default;

void Toolbar::setItems(const QList<ToolbarItem> &items)
{
    for (const ToolbarItem &old : m_items) {
        // Items are shared and may outlive their place here; without this they would go on calling
        // refresh(), and one that is set again would be connected twice.
        if (old.item)
            disconnect(old.item.get(), nullptr, this, nullptr);
    }
    m_items = items;
    rebuild();
}

void Toolbar::setTintColor(const QColor &color)
{
    m_tint = color;
    refresh();
}

QPushButton *Toolbar::buttonForItem(const BarButtonItem *item) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).item.get() == item)
            return m_buttons.at(i);
    }
    return nullptr;
}

void Toolbar::rebuild()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (const ToolbarItem &entry : m_items) {
        if (!entry.item) {
            m_buttons.append(nullptr);
            continue;
        }
        auto *button = new QPushButton(this);
        button->setFlat(true);
        KeyboardControl::makeTabPressable(button);
        BarButtonItem *item = entry.item.get();
        // With the item as context the connection ends when the item dies, so the captured pointer
        // is not used after that.
        connect(button, &QPushButton::clicked, item, [item] { item->trigger(); });
        connect(item, &BarButtonItem::changed, this, [this] { refresh(); });
        button->show();
        m_buttons.append(button);
    }
    refresh();
}

void Toolbar::refresh()
{
    // A first title 40 points wide gets a button at 16 that is 56 wide, so the next entry starts
    // at 72, or at 82 after a fixed space of 10.
    int x = kMargin;
    for (int i = 0; i < m_items.size(); ++i) {
        const ToolbarItem &entry = m_items.at(i);
        if (!entry.item) {
            x += entry.fixedSpaceWidth;
            continue;
        }
        QPushButton *button = m_buttons.at(i);
        const BarButtonItem &item = *entry.item;
        const bool enabled = item.isEnabled();
        const QFont font = item.titleFont(enabled ? BarButtonItem::State::Normal : BarButtonItem::State::Disabled);
        const QColor tint = item.tintColor().isValid() ? item.tintColor() : (m_tint.isValid() ? m_tint : kSystemBlue);
        const QColor color = enabled ? tint : kDisabledGrey;
        button->setFont(font);
        button->setText(item.title());
        button->setAccessibleName(KeyboardControl::nameFor(item, item.title()));
        button->setEnabled(enabled);
        // HexArgb keeps the tint's alpha, which the default form of name() leaves out.
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                                  .arg(color.name(QColor::HexArgb)));
        const int width = QFontMetrics(font).horizontalAdvance(item.title()) + kItemPadding;
        button->setGeometry(x, 0, width, height());
        x += width;
    }
}

void Toolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void Toolbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette::ColorRole role = backgroundRole();
    painter.fillRect(rect(), palette().color(role));
    // The hairline along the top edge.
    painter.fillRect(QRect(0, 0, width(), 1), QColor(0, 0, 0, 77));
}

} // namespace platform::ui
