#pragma once

#include "platform/views/View.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class GradientProgressView;
class QLabel;
class WorkoutLogRecord;

// The first page of the Log tab's header: the plan progress (days done of
// 27), and the totals of distance, time and calories over the runs that
// count: the newest run of each plan day and every free run. Units follow
// the metric preference, read on every calculateStats().
class KovaLogListHeadOverView : public platform::ui::View
{
    Q_OBJECT
public:
    using LogPtr = std::shared_ptr<WorkoutLogRecord>;
    // The completed runs of a day (0 to 27), oldest end time first.
    using DayRunsSource = std::function<QList<LogPtr>(quint32 day)>;

    explicit KovaLogListHeadOverView(QWidget *parent = nullptr);

    // By default the runs come from the log store; the Log tab hands in the
    // runs its list has just read.
    void setDayRunsSource(DayRunsSource source);

    // Reads the store and the preferences and refills the labels.
    void calculateStats();

    // "%02ld:%02ld:%02ld" of a total of seconds; hours uncapped.
    static QString totalTimeText(double seconds);

    QLabel *totalDistanceDescLabel() const { return m_totalDistanceDescLabel; }
    QLabel *totalDistanceLabel() const { return m_totalDistanceLabel; }
    QLabel *totalDistanceUnitLabel() const { return m_totalDistanceUnitLabel; }
    QLabel *totalTimeDescLabel() const { return m_totalTimeDescLabel; }
    QLabel *totalTimeLabel() const { return m_totalTimeLabel; }
    QLabel *caloriesDescLabel() const { return m_caloriesDescLabel; }
    QLabel *caloriesLabel() const { return m_caloriesLabel; }
    QLabel *caloriesUnitLabel() const { return m_caloriesUnitLabel; }
    QLabel *progressLabel() const { return m_progressLabel; }
    QLabel *maxDistanceLabel() const { return m_maxDistanceLabel; }
    QLabel *minDistanceLabel() const { return m_minDistanceLabel; }
    GradientProgressView *progressView() const { return m_progressView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_totalDistanceDescLabel = nullptr;
    QLabel *m_totalDistanceLabel = nullptr;
    QLabel *m_totalDistanceUnitLabel = nullptr;
    QLabel *m_totalTimeDescLabel = nullptr;
    QLabel *m_totalTimeLabel = nullptr;
    QLabel *m_caloriesDescLabel = nullptr;
    QLabel *m_caloriesLabel = nullptr;
    QLabel *m_caloriesUnitLabel = nullptr;
    QLabel *m_progressLabel = nullptr;
    QLabel *m_maxDistanceLabel = nullptr;
    QLabel *m_minDistanceLabel = nullptr;
    GradientProgressView *m_progressView = nullptr;
    DayRunsSource m_dayRunsSource;
};
