#pragma once

#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"

#include <QList>

#include <memory>

class Badge;
class WorkoutLogRecord;

// The base of the screens after a workout. It holds the finished log and
// runs the closing chain: one congratulation per badge the workout earned,
// each shown once the previous one has gone, then at most one prompt (the
// sibling edition, the race sign-up, the rate prompt), else back to the
// tabs. Main thread only.
class KovaWorkoutBasePopModalViewController : public KovaTrainerBackgroundViewController
{
    Q_OBJECT

public:
    using LogPtr = std::shared_ptr<WorkoutLogRecord>;
    using BadgePtr = std::shared_ptr<Badge>;

    // Where the race sign-up prompt is registered (StoryboardRegistry).
    static inline const QString kSignUpEventStoryboard = QStringLiteral("EventStoryboard");
    static inline const QString kSignUpEventIdentifier = QStringLiteral("KovaSignUpEventViewController");

    LogPtr workoutLog() const { return m_workoutLog; }
    void setWorkoutLog(LogPtr log) { m_workoutLog = std::move(log); }

    // Starts the closing chain with the badges the workout newly earned.
    void showBadgesForPopUp();
    // Presents the congratulation on badges[index] (animated only for the
    // first); its dismissal shows the next, and after the last the prompt
    // step runs.
    void presentBadgeCongratulationViewControllerAtIndex(int index, const QList<BadgePtr> &badges);
    // The prompt step: pushes the prompt the log's workout calls for, or
    // dismisses the whole modal stack; when online, the tabs behind switch
    // to the community tab.
    void dismissModalView();

private:
    LogPtr m_workoutLog;
};
