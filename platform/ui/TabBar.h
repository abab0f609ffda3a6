#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <optional>

namespace platform::ui {

class TabBarItem;

// Look of tab bars. Unset fields fall back: a bar's own value, then the
// default every bar shares, then the built-in look.
struct TabBarStyle
{
    std::optional<QColor> tintColor;              // selected template images and titles
    std::optional<QColor> unselectedItemTintColor; // normal template images and titles
    std::optional<QColor> backgroundColor;
    std::optional<QPixmap> backgroundImage;
    // The hairline over the bar; an empty pixmap hides it.
    std::optional<QPixmap> shadowImage;
    // A translucent bar lets the screen run under it; an opaque one ends the
    // screen above it.
    std::optional<bool> translucent;
};

// The 49-point bar of a tab bar controller: one button per item with image,
// title and badge, which screen readers know as a page tab named by the
// item's title, selected while chosen. Subclasses may add widgets (lower() puts them behind the
// buttons) and override layoutSubviews() to place them.
//
// A bar may reach above its top edge (a raised centre behind the middle
// item, say): with a top overhang the widget is that much taller than the
// bar, barRect() is the bar itself, and of the strip above it only
// overhangShape() is drawn and takes clicks, as the item beneath it (the
// raised centre is the middle item's); the rest shows the screen beneath
// and leaves its clicks to it. The tab bar controller ends the screen at the bar's top edge,
// not at the overhang.
class TabBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 49;

    explicit TabBar(QWidget *parent = nullptr);
    ~TabBar() override;

    static TabBarStyle defaultStyle();
    // Also repaints the bars on screen.
    static void setDefaultStyle(const TabBarStyle &style);
    static void refreshAllBars();

    QColor tintColor() const;
    void setTintColor(const QColor &color);
    QColor unselectedItemTintColor() const;
    void setUnselectedItemTintColor(const QColor &color);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);
    QPixmap backgroundImage() const;
    void setBackgroundImage(const QPixmap &image);
    QPixmap shadowImage() const;
    bool hasDefaultShadow() const;
    void setShadowImage(const QPixmap &image);
    bool isTranslucent() const;
    void setTranslucent(bool translucent);

    // Set by the tab bar controller.
    void setItems(const QList<TabBarItem *> &items);
    QList<TabBarItem *> items() const;
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    // Called when the user taps the item at an index.
    void setTapHandler(std::function<void(int)> handler) { m_tapHandler = std::move(handler); }

    // The button of an item, for tests and for subclasses' layout.
    QWidget *buttonAt(int index) const;

    int topOverhang() const { return m_topOverhang; }
    // The owner (the tab bar controller) lays the widget out this much
    // taller, reaching above the bar.
    void setTopOverhang(int points);
    // The bar itself, below the overhang, in the widget's coordinates.
    QRect barRect() const;

signals:
    void translucencyChanged();

protected:
    virtual void layoutSubviews() {}
    // What of the overhang strip the subclass draws on, in the widget's
    // coordinates; nothing by default.
    virtual QRegion overhangShape() const { return {}; }
    // Re-reads overhangShape(); call it when that shape changes.
    void updateOverhangMask();
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    class ItemButton;
    friend class ItemButton;
    TabBarStyle effective() const;
    void rebuildButtons();
    void layoutButtons();

    TabBarStyle m_own;
    QList<QPointer<TabBarItem>> m_items;
    QList<ItemButton *> m_buttons;
    int m_selected = -1;
    int m_topOverhang = 0;
    std::function<void(int)> m_tapHandler;
};

} // namespace platform::ui
