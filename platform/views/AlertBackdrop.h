#pragma once

#include <QWidget>

namespace platform::ui {

// The dimmed window behind the app's alerts: a see-through black cover over
// the whole window, one a window however many alerts show over it, kept
// until the last of them goes. It follows the window's size and draws
// over every view of the window.
class AlertBackdrop : public QWidget
{
    Q_OBJECT
public:
    // The black's alpha: the window behind shows at 60 % of its light.
    static constexpr int kAlpha = 102;

    // Dims `window` for one more alert (makes the cover when it has none).
    static void cover(QWidget *window);
    // One alert fewer over `window`; the cover goes with the last one.
    static void uncover(QWidget *window);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit AlertBackdrop(QWidget *window);
    static AlertBackdrop *of(QWidget *window);

    int m_alerts = 0;
};

} // namespace platform::ui
