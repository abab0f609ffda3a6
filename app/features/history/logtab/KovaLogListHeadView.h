#pragma once

#include "platform/tables/ScrollViewDelegate.h"
#include "platform/views/View.h"

#include <QPointer>

class KovaLogListHeadOverView;
class KovaPlotView;
namespace platform::ui {
class PageControl;
class ScrollView;
}

// The paged header of the Log tab: the overview, the distance chart and the
// pace chart side by side, with page dots that ignore taps. The pages are
// made on first use and kept; drawLogPlot() refreshes all three from the
// store and the preferences.
class KovaLogListHeadView : public platform::ui::View, public platform::ui::ScrollViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kHeight = 210;
    static constexpr int kOverviewHeight = 201;

    explicit KovaLogListHeadView(const QRect &frame, QWidget *parent = nullptr);

    platform::ui::ScrollView *scrollView();
    platform::ui::PageControl *pageControl();
    KovaLogListHeadOverView *overView();
    KovaPlotView *distancePlotView();
    KovaPlotView *pacePlotView();

    void drawLogPlot();

    void scrollViewDidScroll(platform::ui::ScrollView *scrollView) override;

protected:
    // The pages keep one view width each when the header is resized.
    void resizeEvent(QResizeEvent *event) override;

private:
    // What page `page` shows, as read out: "Overview", "Distance chart",
    // "Pace chart".
    static QString pageName(int page);
    void layoutPages();

    QPointer<platform::ui::ScrollView> m_scrollView;
    QPointer<platform::ui::PageControl> m_pageControl;
    QPointer<KovaLogListHeadOverView> m_overView;
    QPointer<KovaPlotView> m_distancePlotView;
    QPointer<KovaPlotView> m_pacePlotView;
};
