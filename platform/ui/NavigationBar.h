#pragma once

#include "platform/ui/NavigationBarAppearance.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace platform::ui {

class BarButtonItem;
class NavigationItem;

// The 44-point bar at the top of a navigation controller: the top screen's
// title and buttons, and a back button when a screen lies beneath (unless
// the top screen has a left button or hides the back button). Titles are
// always plain text.
class NavigationBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 44;

    explicit NavigationBar(QWidget *parent = nullptr);
    ~NavigationBar() override;

    // Defaults of every bar that has no look of its own; changing them
    // repaints the bars on screen.
    static NavigationBarAppearance globalStandardAppearance();
    static void setGlobalStandardAppearance(const NavigationBarAppearance &appearance);
    static NavigationBarAppearance globalScrollEdgeAppearance();
    static void setGlobalScrollEdgeAppearance(const NavigationBarAppearance &appearance);
    static QColor globalTintColor();
    static void setGlobalTintColor(const QColor &color);

    // This bar's own look; nullopt follows the global one.
    void setStandardAppearance(std::optional<NavigationBarAppearance> appearance);
    NavigationBarAppearance standardAppearance() const;
    // Stored for screens that set both; the desktop bar always draws the
    // standard appearance (there is no scrolled-to-edge state to follow).
    void setScrollEdgeAppearance(std::optional<NavigationBarAppearance> appearance);
    NavigationBarAppearance scrollEdgeAppearance() const;
    // Colour of the bar's buttons; invalid follows the global tint.
    void setTintColor(const QColor &color);
    QColor tintColor() const;
    // A translucent bar lets the screen run under it; an opaque one puts
    // the screen below it.
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);

    // Set by the navigation controller: the stack's items, bottom first.
    void setItems(const QList<NavigationItem *> &items);
    void setBackAction(std::function<void()> action) { m_backAction = std::move(action); }

    // The parts, for screens that need to reach them and for tests.
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *backButton() const { return m_backButton; }
    QPushButton *leftButton() const { return m_leftButton; }
    QPushButton *rightButton() const { return m_rightButton; }
    // The badges of the left and right buttons (hidden while their item
    // shows none); they let taps through to the buttons.
    QLabel *leftBadgeLabel() const { return m_leftBadge; }
    QLabel *rightBadgeLabel() const { return m_rightBadge; }

signals:
    // Emitted when the bar's translucency changes (the container re-lays out).
    void translucencyChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static void refreshAll();
    void refresh();
    void layoutParts();
    void applyItem(QPushButton *button, const std::shared_ptr<BarButtonItem> &item);
    void releaseCustomViews();
    void applyBadge(QLabel *badge, const std::shared_ptr<BarButtonItem> &item);
    void placeBadge(QLabel *badge, const QWidget *button);

    QList<QPointer<NavigationItem>> m_items;
    std::optional<NavigationBarAppearance> m_standard;
    std::optional<NavigationBarAppearance> m_scrollEdge;
    QColor m_tintColor;
    bool m_translucent = true;
    std::function<void()> m_backAction;

    QLabel *m_titleLabel = nullptr;
    QPushButton *m_backButton = nullptr;
    QPushButton *m_leftButton = nullptr;
    QPushButton *m_rightButton = nullptr;
    QLabel *m_leftBadge = nullptr;
    QLabel *m_rightBadge = nullptr;
    QPointer<QWidget> m_leftCustom;
    QPointer<QWidget> m_rightCustom;
    QPointer<QWidget> m_titleCustom;
};

} // namespace platform::ui
