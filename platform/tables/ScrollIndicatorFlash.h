#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace platform {
class Timer;
}

namespace platform::ui {

class ScrollView;

// A moment's sight of a scroll view's vertical indicator, as a phone shows
// it to tell that a list scrolls: a thin dark bar at the view's right edge,
// as long as the shown share of the content, following the offset, gone
// after kDuration seconds on the platform clock. Where a list gives no other
// sign that it scrolls, the bar can be kept instead. Otherwise the desktop
// draws no indicators. Main thread only.
class ScrollIndicatorFlash : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kDuration = 1.0;
    static constexpr int kThickness = 3;
    static constexpr int kEdgeInset = 2;

    // Shows the bar on `view` (made on first use and kept as its child);
    // nothing when the content fits the view or the view hides its vertical
    // indicator.
    static void flash(ScrollView *view);
    // Shows the bar on `view` and keeps it while the content overflows the
    // view, following its size and offset; with `kept` false, takes a kept
    // bar away.
    static void keep(ScrollView *view, bool kept = true);
    // The bar of `view`, if one was ever made.
    static ScrollIndicatorFlash *of(const ScrollView *view);

    ~ScrollIndicatorFlash() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit ScrollIndicatorFlash(ScrollView *view);
    bool place();

    QPointer<ScrollView> m_view;
    std::shared_ptr<platform::Timer> m_timer;
    bool m_kept = false;
};

} // namespace platform::ui
