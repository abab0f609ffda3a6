/*
 * Lays out and fills one page of totals over the stored runs: distance, time, calories and the
 * progress through the plan. The constructor makes the labels with placeholder texts,
 * resizeEvent() places them, and calculateStats() overwrites the texts that depend on runs or
 * preferences. The runs come through a replaceable source that is asked once per day index, while
 * the progress count comes straight from DBDataHelperManager. Nothing here refreshes itself: a new
 * source or a changed unit shows only after the next calculateStats().
 */
#include "app/features/history/logtab/KovaLogListHeadOverView.h"

#include "app/services/history/DBDataHelperManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/base/preferences/kovaUserDefaultStorage.h"
#include "app/screenkit/shell/GradientProgressView.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "platform/ui/Window.h"
#include "platform/views/FontMetrics.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

using platform::ui::BundledFont;

namespace {
// The plan days are indexes 0 to 26. The two constants are equal only because the free-run slot
// follows straight after the last plan day.
constexpr quint32 kPlanDays = 27;
constexpr quint32 kFreeRunIndex = 27;
} // namespace

KovaLogListHeadOverView::KovaLogListHeadOverView(QWidget *parent) : platform::ui::View(parent)
{
    // The default asks the store anew for each day, so one calculateStats() makes 28 such queries
    // unless setDayRunsSource() has put in a cheaper source.
    m_dayRunsSource = [](quint32 day) { return DBDataHelperManager::sharedManager().workoutDayArrayWithIndex(day); };
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    const auto centre = Qt::AlignCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    m_totalDistanceDescLabel = ScreenLabel::make(this, {.font = BundledFont::systemFont(12), .alignment = centre},
                                                 QStringLiteral("Total Distance"));
    m_totalDistanceLabel = ScreenLabel::make(
        this, {.font = BundledFont::systemFont(40, QFont::Light), .alignment = right}, QStringLiteral("0.0"));
    m_totalDistanceUnitLabel =
        ScreenLabel::make(this, {.font = BundledFont::systemFont(16), .alignment = left}, QStringLiteral("mi"));
    m_totalTimeDescLabel = ScreenLabel::make(this, {.font = BundledFont::systemFont(11), .alignment = centre},
                                             QStringLiteral("Total Time"));
    m_totalTimeLabel = ScreenLabel::make(
        this, {.font = BundledFont::systemFont(16, QFont::Medium), .alignment = centre}, QStringLiteral("00:00:00"));
    m_caloriesDescLabel = ScreenLabel::make(this, {.font = BundledFont::systemFont(11), .alignment = centre},
                                            QStringLiteral("Calories Burned"));
    m_caloriesLabel = ScreenLabel::make(this, {.font = BundledFont::systemFont(16, QFont::Medium), .alignment = right},
                                        QStringLiteral("--"));
    m_caloriesUnitLabel =
        ScreenLabel::make(this, {.font = BundledFont::systemFont(12), .alignment = left}, QStringLiteral("kcal"));
    m_progressLabel = ScreenLabel::make(this, {.font = BundledFont::systemFont(11), .alignment = left});
    m_maxDistanceLabel =
        ScreenLabel::make(this, {.font = BundledFont::systemFont(11), .alignment = right}, QStringLiteral("5K"));
    m_minDistanceLabel =
        ScreenLabel::make(this, {.font = BundledFont::systemFont(11), .alignment = left}, QStringLiteral("0M"));
    m_progressView = new GradientProgressView(this);
    m_progressView->setCornerRadius(2); // half the bar's height of 4
    m_progressView->setClipsToBounds(true);
    // Tested once, here; a later resize moves the labels but keeps their fonts. The new fonts
    // replace the weight too: the time and calorie values lose the Medium they were made with.
    if (platform::ui::Window::designSize().width() > 320) { // larger phones
        m_totalDistanceDescLabel->setFont(BundledFont::systemFont(14));
        m_totalDistanceUnitLabel->setFont(BundledFont::systemFont(18));
        m_totalTimeDescLabel->setFont(BundledFont::systemFont(12));
        m_totalTimeLabel->setFont(BundledFont::systemFont(18));
        m_caloriesDescLabel->setFont(BundledFont::systemFont(12));
        m_caloriesLabel->setFont(BundledFont::systemFont(18));
        m_caloriesUnitLabel->setFont(BundledFont::systemFont(14));
        for (QLabel *label : {m_progressLabel, m_maxDistanceLabel, m_minDistanceLabel})
            label->setFont(BundledFont::systemFont(12));
    }
}

void KovaLogListHeadOverView::resizeEvent(QResizeEvent *event)
{
    platform::ui::View::resizeEvent(event);
    const int w = width();
    const int half = w / 2;
    m_totalDistanceDescLabel->setGeometry(0, 14, w, 16);
    // The number ends 4 points before its unit starts, so the pair stays together however many
    // digits it has. At a width of 375, half is 187: the number is right-aligned up to 217 and the
    // unit starts at 221. The calories pair below works the same way, with 290 and 294.
    m_totalDistanceLabel->setGeometry(0, 32, half + 30, 48);
    m_totalDistanceUnitLabel->setGeometry(half + 34, 54, 60, 22);
    m_totalTimeDescLabel->setGeometry(0, 88, half, 14);
    m_totalTimeLabel->setGeometry(0, 104, half, 22);
    m_caloriesDescLabel->setGeometry(half, 88, half, 14);
    m_caloriesLabel->setGeometry(half, 104, half / 2 + 10, 22);
    m_caloriesUnitLabel->setGeometry(half + half / 2 + 14, 106, 50, 20);
    m_progressLabel->setGeometry(25, 138, w - 50, 16);
    m_progressView->setGeometry(25, 160, w - 50, 4);
    m_minDistanceLabel->setGeometry(25, 168, 60, 14);
    // Ends at w - 25, level with the right end of the bar.
    m_maxDistanceLabel->setGeometry(w - 85, 168, 60, 14);
}

// Takes whole hours off first, then whole minutes, and leaves the rest as seconds: 3725 gives 1
// hour, a rest of 125, 2 minutes and 5 seconds, so "01:02:05".
QString KovaLogListHeadOverView::totalTimeText(double seconds)
{
    const double hours = std::trunc(seconds / 3600);
    const double rest = seconds - 3600 * hours;
    const double minutes = std::trunc(rest / 60);
    const double secs = std::round(rest - 60 * minutes);
    return QString::asprintf("%02ld:%02ld:%02ld", long(hours), long(minutes), long(secs));
}

void KovaLogListHeadOverView::setDayRunsSource(DayRunsSource source)
{
    // Only stores the source. An empty function is allowed: calculateStats() then treats each day
    // as having no runs.
    m_dayRunsSource = std::move(source);
}

void KovaLogListHeadOverView::calculateStats()
{
    // This count does not go through m_dayRunsSource, so replacing the source changes the totals
    // but not the progress.
    const qint64 completed = DBDataHelperManager::sharedManager().getCompleteNoFreeWorkoutCount();
    m_progressView->setProgress(float(completed) / float(kPlanDays));
    // The 27 in the text repeats kPlanDays and must change with it.
    m_progressLabel->setText(QStringLiteral("%1/27 workouts completed").arg(completed));

    // The newest run of each plan day, and every free run.
    QList<std::shared_ptr<WorkoutLogRecord>> counted;
    bool caloriesPresent = false;
    for (quint32 index = 0; index <= kFreeRunIndex; ++index) {
        const QList<LogPtr> runs = m_dayRunsSource ? m_dayRunsSource(index) : QList<LogPtr>();
        // Relies on the source giving oldest first; in another order a different run of the day
        // would be counted.
        const LogPtr latest = runs.isEmpty() ? nullptr : runs.last();
        // Calories below 0 count as not recorded: they neither set this flag nor enter the sum
        // below.
        if (latest && latest->calories() >= 0)
            caloriesPresent = true;
        // A plan day run three times adds one run to the totals, while three free runs add three.
        if (index < kFreeRunIndex && latest)
            counted << latest;
        else if (index == kFreeRunIndex)
            counted << runs;
    }

    double distance = 0;
    double time = 0;
    double calories = 0;
    for (const auto &log : counted) {
        // The free runs are appended unfiltered, so a null entry can get this far.
        if (!log)
            continue;
        distance += log->distance();
        time += log->workoutTime();
        if (log->calories() >= 0)
            calories += log->calories();
    }

    const bool metric = UserDefaultsExtension::isUseMeters();
    m_minDistanceLabel->setText(metric ? QStringLiteral("0K") : QStringLiteral("0M"));
    m_totalDistanceUnitLabel->setText(metric ? QStringLiteral("km") : QStringLiteral("mi"));
    // Runs without a measured distance (no GPS) read "--", as their rows do;
    // an empty history reads 0.0.
    const bool unmeasured = distance <= 0 && std::any_of(counted.cbegin(), counted.cend(), [](const auto &log) { return log != nullptr; });
    // Distances are summed in miles and converted only for display: 3.1 becomes 4.989 and reads
    // "5.0" in km.
    m_totalDistanceLabel->setText(unmeasured ? QStringLiteral("--")
                                             : QString::asprintf("%.1f", metric ? distance * 1.609344 : distance));
    m_totalTimeLabel->setText(totalTimeText(time));
    // Dashes need both conditions. Once a weight has been set, a history without calories reads
    // "0" instead.
    if (!caloriesPresent && !kovaUserDefaultStorage::hasSetUserWeight())
        m_caloriesLabel->setText(QStringLiteral("--"));
    else
        m_caloriesLabel->setText(QString::asprintf("%.0f", calories));
}
