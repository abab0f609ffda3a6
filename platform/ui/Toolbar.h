#pragma once

#include "platform/ui/BarButtonItem.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QWidget>

#include <memory>

class QPushButton;

namespace platform::ui {

// One place on a toolbar: a button item, or a fixed gap.
struct ToolbarItem
{
    std::shared_ptr<BarButtonItem> item; // null for a fixed space
    int fixedSpaceWidth = 0;

    static ToolbarItem button(std::shared_ptr<BarButtonItem> item) { return ToolbarItem{std::move(item), 0}; }
    static ToolbarItem fixedSpace(int width) { return ToolbarItem{nullptr, width}; }
};

// A bar of buttons along the bottom of a screen: the items from the left
// edge, 16 points in, each as wide as its title plus 16 points, in the
// bar's tint (or the item's own). A disabled item is drawn in grey and does
// nothing on tap. Titles are plain text in the item's title font for its
// state.
class Toolbar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMargin = 16;
    static constexpr int kItemPadding = 16;

    explicit Toolbar(QWidget *parent = nullptr);
    ~Toolbar() override;

    QList<ToolbarItem> items() const { return m_items; }
    void setItems(const QList<ToolbarItem> &items);

    // Invalid: the system blue.
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);

    // The button that shows `item`; nullptr when the item is not on the bar.
    QPushButton *buttonForItem(const BarButtonItem *item) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void refresh();

    QList<ToolbarItem> m_items;
    QList<QPushButton *> m_buttons; // one per item; null for spaces
    QColor m_tint;
};

} // namespace platform::ui
