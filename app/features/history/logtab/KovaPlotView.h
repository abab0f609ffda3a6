#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class WorkoutLogRecord;
QT_BEGIN_NAMESPACE
class QBarSeries;
class QBarSet;
class QCategoryAxis;
class QChart;
class QChartView;
class QValueAxis;
QT_END_NAMESPACE

// One bar chart of the user's progress through the 27 plan days: the
// distance (plotType 0) or the average pace (1) of each day's last
// completed run, three bars a week with a gap after each week and "w1".."w9"
// under the weeks. The distance chart also shows the "5K" reference line at
// the height of 5 km on the value axis. Free runs are never charted.
//
// drawPlot() reads everything afresh: the runs, the unit preference
// (isUseMeters) and the current trainer's colours. The line is placed where
// the chart itself maps 5 km, so it stays on the axis whatever margins the
// chart takes. Main thread only.
class KovaPlotView : public QWidget
{
    Q_OBJECT
public:
    using LogPtr = std::shared_ptr<WorkoutLogRecord>;
    // The completed run of a plan day (0 to 26) that ended last, or nothing.
    using DayLogSource = std::function<LogPtr(quint32 day)>;

    static constexpr int kPlotTypeDistance = 0;
    static constexpr int kPlotTypePace = 1;
    // 36 bar positions: 27 days and 9 week gaps.
    static constexpr int kBarCount = 36;
    // Plot area inside the host view: left, top, right and bottom margins.
    static constexpr int kPlotLeft = 40;
    static constexpr int kPlotTop = 20;
    static constexpr int kPlotRight = 25;
    static constexpr int kPlotBottom = 19;

    explicit KovaPlotView(const QRect &frame, QWidget *parent = nullptr);
    ~KovaPlotView() override;

    int plotType() const { return m_plotType; }
    void setPlotType(int type) { m_plotType = type; }

    // By default the runs come from the log store; the Log tab may hand in
    // values it has read already.
    void setDayLogSource(DayLogSource source);

    // Values, then ranges, labels, colours, the reference line and the bars.
    void drawPlot();
    void configurePlotByWorkout();
    void configureGraph();

    // Where the chart draws a value of the value axis, as y in this view.
    double yForValue(double value) const;

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *unitLabel() const { return m_unitLabel; }
    QChartView *hostView() const { return m_hostView; }
    QBarSeries *dataPlot() const { return m_dataPlot; }
    QCategoryAxis *categoryAxis() const { return m_xAxis; }
    QValueAxis *valueAxis() const { return m_yAxis; }
    const QList<double> &plotArray() const { return m_plotArray; }
    double maxValue() const { return m_maxValue; }
    const QString &titleForYAxis() const { return m_titleForYAxis; }
    QWidget *fiveKline() const { return m_fiveKline; }
    QLabel *fiveKmarker() const { return m_fiveKmarker; }
    // 5 km in the unit of the last redraw (5, or 3.1069 miles).
    double fiveKValue() const;

    // White, system font 12 of medium weight: value labels and week labels.
    static QFont axisTitleFont();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutHost();
    void placeFiveKLine();

    int m_plotType = kPlotTypeDistance;
    bool m_metric = false;
    DayLogSource m_dayLogSource;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_unitLabel = nullptr;
    QChartView *m_hostView = nullptr;
    QChart *m_graph = nullptr;
    QBarSeries *m_dataPlot = nullptr;
    QBarSet *m_bars = nullptr;
    QCategoryAxis *m_xAxis = nullptr;
    QValueAxis *m_yAxis = nullptr;
    QList<double> m_plotArray;
    double m_maxValue = 0;
    QString m_titleForYAxis;
    QWidget *m_fiveKline = nullptr;
    QLabel *m_fiveKmarker = nullptr;
};
