#include "app/services/sync/WorkoutWireFormat.h"

#include "app/services/Global.h"
#include "app/services/plan/AppData.h"
#include "app/services/plan/WorkoutData.h"
#include "app/services/plan/WorkoutItem.h"
#include "app/base/foundation/DateFormatter.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "platform/foundation/Bundle.h"

#include <cmath>

namespace {

const QString kPosixLocale = QStringLiteral("en_US_POSIX");

DateFormatter posixFormatter(const QString &pattern)
{
    DateFormatter formatter;
    formatter.setLocale(kPosixLocale);
    formatter.setDateFormat(pattern);
    return formatter;
}

QString text(const QVariantMap &dictionary, const char *key, const QString &fallback = QString())
{
    const QVariant value = dictionary.value(QLatin1String(key));
    return value.isNull() ? fallback : value.toString();
}

double number(const QVariantMap &dictionary, const char *key, double fallback = 0)
{
    const QVariant value = dictionary.value(QLatin1String(key));
    if (value.isNull())
        return fallback;
    bool ok = false;
    const double result = value.toDouble(&ok);
    return ok && std::isfinite(result) ? result : fallback;
}

} // namespace

bool WorkoutWireFormat::listedCopyMatches(const QVariantMap &listed, const QVariantMap &uploadFields)
{
    for (const char *key : {"message", "visibility"}) {
        if (text(listed, key) != text(uploadFields, key))
            return false;
    }
    // Half the last digit each number is sent with.
    static const struct
    {
        const char *key;
        double tolerance;
    } numbers[] = {
        {"distance", 0.005},           {"walkDistance", 0.005},      {"jogDistance", 0.005},
        {"averagePace", 0.0000005},    {"averageWalkPace", 0.0000005}, {"averageJogPace", 0.0000005},
        {"feeling", 0.5},              {"calories", 0.5},
    };
    const double nan = std::nan("");
    for (const auto &field : numbers) {
        const double theirs = number(listed, field.key, nan);
        const double mine = number(uploadFields, field.key, nan);
        if (!(std::fabs(theirs - mine) <= field.tolerance * 1.0001))
            return false;
    }
    // The store keeps whole seconds.
    return std::trunc(number(listed, "elapsedTime", nan) / 1000.0)
           == std::trunc(number(uploadFields, "elapsedTime", nan) / 1000.0);
}

QString WorkoutWireFormat::completionDateText(const QDateTime &date)
{
    return posixFormatter(QStringLiteral("yyyy-MM-dd HH:mm:ssZ")).stringFromDate(date);
}

QVariantList WorkoutWireFormat::listedWorkoutsOf(const QVariant &answer)
{
    const QVariantList users = answer.toMap()
                                   .value(QStringLiteral("results")).toMap()
                                   .value(QStringLiteral("enduranceWorkoutsForUsers")).toMap()
                                   .value(QStringLiteral("enduranceWorkoutsForUsers")).toList();
    if (users.isEmpty())
        return {};
    return users.first().toMap().value(QStringLiteral("enduranceWorkouts")).toList();
}

bool WorkoutWireFormat::isListedCopyOf(const AppData &appData, const QVariantMap &listed, const WorkoutLogRecord &log)
{
    if (workoutIndexForName(appData, text(listed, "workoutName")) != log.workoutIndex())
        return false;
    const auto end = completionDateFromText(text(listed, "completionDate"));
    return end && end->toSecsSinceEpoch() == qint64(std::floor(log.workoutEndTime()))
           && qint64(std::trunc(number(listed, "elapsedTime") / 1000.0)) == log.workoutTime();
}

std::optional<QDateTime> WorkoutWireFormat::completionDateFromText(const QString &text)
{
    return posixFormatter(QStringLiteral("eee MMM dd HH:mm:ss zzz yyyy")).dateFromString(text);
}

QVariantMap WorkoutWireFormat::uploadFields(const WorkoutLogRecord &log, qint64 iteration, const QString &workoutName)
{
    const auto metres = [](float miles) { return QString::asprintf("%1.2f", double(miles / kMilesPerMetre)); };
    const auto perMetre = [](float perMile) { return QString::asprintf("%1.6f", double(perMile * kMilesPerMetre)); };
    const QDateTime end = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(log.workoutEndTime() * 1000.0)));
    const float calories = log.calories();

    QVariantMap fields{
        {QStringLiteral("appName"), Global::appName()},
        {QStringLiteral("apiVersion"), 3},
        {QStringLiteral("appVersion"), platform::Bundle::main().shortVersion()},
        {QStringLiteral("deviceOs"), QStringLiteral("ios")},
        {QStringLiteral("trainingPlan"), QStringLiteral("0")},
        {QStringLiteral("workoutName"), workoutName},
        {QStringLiteral("iteration"), QString::number(iteration)},
        {QStringLiteral("completionDate"), completionDateText(end)},
        {QStringLiteral("elapsedTime"), QString::number(qint64(log.workoutTime()) * 1000)},
        {QStringLiteral("distance"), metres(log.distance())},
        {QStringLiteral("walkDistance"), metres(log.walkDistance())},
        {QStringLiteral("jogDistance"), metres(log.jogDistance())},
        {QStringLiteral("averagePace"), perMetre(log.pace())},
        {QStringLiteral("averageWalkPace"), perMetre(log.walkPace())},
        {QStringLiteral("averageJogPace"), perMetre(log.jogPace())},
        {QStringLiteral("feeling"), QString::number(log.feeling())},
        // Rounded, as every screen shows a run's calories, so the service
        // and another device show the figure this one does.
        {QStringLiteral("calories"), std::isfinite(calories) ? qint64(std::llround(calories)) : qint64(-1)},
        {QStringLiteral("visibility"),
         log.visibility().isEmpty() ? QStringLiteral("FRIENDS") : log.visibility()},
    };
    if (!log.message().isEmpty())
        fields.insert(QStringLiteral("message"), log.message());
    return fields;
}

void WorkoutWireFormat::fillLogFromDownload(WorkoutLogRecord &log, const QVariantMap &dictionary)
{
    log.setWorkoutStatus(2);
    log.setDistance(float(number(dictionary, "distance")) * kMilesPerMetre);
    log.setWalkDistance(float(number(dictionary, "walkDistance")) * kMilesPerMetre);
    log.setJogDistance(float(number(dictionary, "jogDistance")) * kMilesPerMetre);
    log.setWorkoutTime(qint32(std::trunc(number(dictionary, "elapsedTime") / 1000.0)));
    log.setFeeling(qint32(number(dictionary, "feeling")));
    log.setMessage(text(dictionary, "message"));
    log.setPace(float(number(dictionary, "averagePace")) / kMilesPerMetre);
    log.setWalkPace(float(number(dictionary, "averageWalkPace")) / kMilesPerMetre);
    log.setJogPace(float(number(dictionary, "averageJogPace")) / kMilesPerMetre);
    if (const auto end = completionDateFromText(text(dictionary, "completionDate")))
        log.setWorkoutEndTime(double(end->toMSecsSinceEpoch()) / 1000.0);
    log.setWorkoutGuid(text(dictionary, "guid"));
    log.setUploaded(true);
    log.setCalories(float(number(dictionary, "calories", -1)));
    log.setVisibility(text(dictionary, "visibility", QStringLiteral("FRIENDS")));
}

qint32 WorkoutWireFormat::workoutIndexForName(const AppData &appData, const QString &name)
{
    const auto plan = appData.workoutData();
    if (!plan)
        return -1;
    const auto items = plan->workoutItems();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i) && items.at(i)->name() == name)
            return qint32(i);
    }
    return -1;
}

QString WorkoutWireFormat::workoutNameForIndex(const AppData &appData, qint32 index)
{
    const auto plan = appData.workoutData();
    if (!plan || index < 0 || index >= plan->getWorkoutItemCount())
        return {};
    const auto item = plan->workoutItems().at(index);
    return item ? item->name() : QString();
}
