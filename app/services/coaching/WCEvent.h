#pragma once

#include "platform/archive/ArchivableObject.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace platform {
class KeyedArchiver;
class KeyedUnarchiver;
}

class WCExercise;

// The workout snapshot the phone mirrors on the watch. WCEvent holds what a
// workout and a step have in common; WCWorkout and WCExercise travel as a
// keyed archive whose root is the WCWorkout (see archivedData()). Dates are
// absent (invalid QDateTime) when none; times are seconds.
//
// Derived values are computed on reading against the current clock and are
// never archived.
class WCEvent : public platform::ArchivableObject
{
public:
    static inline const QString kClassName = QStringLiteral("WCEvent");

    // Seconds spent paused that the left time does not yet reflect.
    double pausedTime = 0;
    QDateTime startDate;
    QDateTime endDate;      // the workout's end; a step never has one
    QDateTime updateDate;   // when the workout's leftTime was last set

    double totalTime() const { return m_totalTime; }
    // Also refreshes totalTimeString().
    void setTotalTime(double seconds);
    const QString &totalTimeString() const { return m_totalTimeString; }

    // Seconds since startDate; 0 without one.
    double currentRunTime() const;
    // Seconds still to go, whole and never below 0: the planned time plus the
    // pauses, less the whole seconds run so far.
    virtual quint64 realLeftTime() const;
    // "00:00" when there is nothing to count down (no start, no planned time
    // or nothing left), else minutesSecondsString of realLeftTime().
    virtual QString realLeftTimeString() const;
    // "00:00" without a start; the whole seconds run as "mm:ss", or "h:mm:ss"
    // above an hour.
    QString realRunTimeString() const;

    // "%02ld:%02ld" of minutes and seconds; minutes go past 59 (3725 -> "62:05").
    static QString minutesSecondsString(qint64 seconds);
    // "%ld:%02ld:%02ld" (3725 -> "1:02:05").
    static QString hoursMinutesSecondsString(qint64 seconds);

    QStringList archiveClassNames() const override;
    void encode(platform::KeyedArchiver &archiver) const override;

    // Reads the fields above; for the decoders of the subclasses.
    void decodeEvent(platform::KeyedUnarchiver &coder);

private:
    double m_totalTime = 0;
    QString m_totalTimeString = QStringLiteral("00:00");
};

// The current step of the workout.
class WCExercise : public WCEvent
{
public:
    static inline const QString kClassName = QStringLiteral("WCExercise");

    QString exerciseId;   // null: the phone never sets one
    qint64 type = 0;      // ExerciseType
    quint64 index = 0;    // step index in the plan
    QString name;

    QStringList archiveClassNames() const override;
    void encode(platform::KeyedArchiver &archiver) const override;
};

// The running workout as the watch sees it.
class WCWorkout : public WCEvent
{
public:
    static inline const QString kClassName = QStringLiteral("WCWorkout");
    // The top-level key of the archive's root object.
    static inline const QString kRootKey = QStringLiteral("root");

    enum Status : qint32 { NotStarted = 0, Running = 1, Paused = 2, Stopped = 4 };

    QString workoutId;    // null: the phone never sets one
    quint64 workoutIndex = 0;
    qint32 status = NotStarted;
    // Never null: a fresh step exists from creation.
    std::shared_ptr<WCExercise> currentExercise = std::make_shared<WCExercise>();
    bool isMetric = false;
    double distance = 0;  // miles
    double pace = 0;
    quint64 leftTime = 0; // seconds left, counted from the start of the current step

    // With an update date: leftTime plus the pauses since, less the whole
    // seconds since the update. Without one (a snapshot sent before the
    // first step set a left time): the planned total counted down from the
    // workout's start, as for a step.
    quint64 realLeftTime() const override;
    QString realLeftTimeString() const override;

    QStringList archiveClassNames() const override;
    void encode(platform::KeyedArchiver &archiver) const override;

    // The keyed archive with this workout as its root; nullopt when it could
    // not be written.
    std::optional<QByteArray> archivedData() const;
    // Reads an archive written by archivedData(); nullptr when the bytes are
    // not one. Only WCWorkout and WCExercise objects are built.
    static std::shared_ptr<WCWorkout> fromArchivedData(const QByteArray &bytes);

    // Registers the decoders of WCWorkout and WCExercise with `coder`.
    static void registerWith(platform::KeyedUnarchiver &coder);
};
