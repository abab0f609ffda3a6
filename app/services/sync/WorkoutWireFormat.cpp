#include "app/services/sync/WorkoutWireFormat.h"

#include "app/services/Global.h"
#include "app/services/plan/AppData.h"
#include "app/services/plan/WorkoutData.h"
#include "app/services/plan/WorkoutItem.h"
#include "app/base/foundation/DateFormatter.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/sync/WorkoutLogCopies.h"
#include "platform/foundation/Bundle.h"

#include <QHash>
#include <QRegularExpression>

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

// Zone abbreviations a server may write that ICU does not read in
// en_US_POSIX, by their usual meaning. The US zones, UTC and GMT are left to
// ICU, which reads them already. Names that stand for two zones are not in
// the table (kAmbiguousZones).
const struct
{
    const char *name;
    int offsetMinutes;
} kZoneAbbreviations[] = {
    {"WET", 0},         {"WEST", 60},       {"BST", 60},        {"CET", 60},
    {"CEST", 120},      {"MET", 60},        {"MEST", 120},      {"EET", 120},      {"EEST", 180},
    {"MSK", 180},       {"TRT", 180},       {"WAT", 60},        {"CAT", 120},      {"SAST", 120},
    {"EAT", 180},       {"GST", 240},       {"PKT", 300},       {"NPT", 345},      {"ICT", 420},
    {"WIB", 420},       {"HKT", 480},       {"SGT", 480},       {"PHT", 480},      {"AWST", 480},
    {"JST", 540},       {"KST", 540},       {"ACST", 570},      {"ACDT", 630},     {"AEST", 600},
    {"AEDT", 660},      {"ChST", 600},      {"NZST", 720},      {"NZDT", 780},     {"NST", -210},
    {"NDT", -150},      {"BRT", -180},      {"ART", -180},      {"CLT", -240},     {"CLST", -180},
    {"COT", -300},      {"PET", -300},      {"SST", -660},
};

// Names that mean two zones (IST: India's, Ireland's or Israel's; CST: the
// US Central or China's): a date in one of them is not guessed at, and does
// not read.
const char *const kAmbiguousZones[] = {"IST", "CST"};

// A zone's offset from UTC in seconds: "+05:30", "-0300", "+1", with or
// without "GMT" or "UTC" before it, or an abbreviation of the table.
std::optional<int> zoneOffsetSeconds(const QString &zone)
{
    for (const auto &known : kZoneAbbreviations) {
        if (zone == QLatin1String(known.name))
            return known.offsetMinutes * 60;
    }
    static const QRegularExpression numeric(
        QStringLiteral("^(?:GMT|UTC)?([+-])(\\d{1,2})(?::?(\\d{2}))?$"));
    const auto match = numeric.match(zone);
    if (!match.hasMatch())
        return std::nullopt;
    const int hours = match.captured(2).toInt();
    const int minutes = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    if (hours > 14 || minutes > 59)
        return std::nullopt;
    const int offset = (hours * 60 + minutes) * 60;
    return match.captured(1) == QLatin1String("-") ? -offset : offset;
}

} // namespace

qint64 WorkoutWireFormat::endSecond(double workoutEndTime)
{
    const qint64 milliseconds = qint64(std::llround(workoutEndTime * 1000.0));
    return milliseconds >= 0 ? milliseconds / 1000 : -((-milliseconds + 999) / 1000);
}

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
    if (qint64(std::trunc(number(listed, "elapsedTime") / 1000.0)) != log.workoutTime())
        return false;
    const auto end = completionDateFromText(text(listed, "completionDate"));
    if (!end) {
        // No date to tell: the run under the log's own id is its copy (the
        // log may have been imported from that very entry), and so is the
        // one the log was imported from, under whatever id the log holds now.
        const QString guid = text(listed, "guid");
        return !guid.isEmpty()
               && (guid == log.workoutGuid() || WorkoutLogCopies::idsWithoutDate(log).contains(guid));
    }
    return end->toSecsSinceEpoch() == endSecond(log.workoutEndTime());
}

namespace {

std::optional<QDateTime> readCompletionDate(const QString &text)
{
    // One reader a thread. The text names its zone: the device's plays no
    // part.
    thread_local const std::unique_ptr<DateFormatter::Parser> reader =
        posixFormatter(QStringLiteral("eee MMM dd HH:mm:ss zzz yyyy")).makeParser();
    if (!reader)
        return std::nullopt;
    static const QRegularExpression withZone(
        QStringLiteral("^(\\S+ \\S+ \\d{1,2} \\d{1,2}:\\d{2}:\\d{2}) (\\S+) (\\d{4})$"));
    const auto match = withZone.match(text);
    if (match.hasMatch()) {
        for (const char *ambiguous : kAmbiguousZones) {
            if (match.captured(2) == QLatin1String(ambiguous))
                return std::nullopt;
        }
    }
    if (const auto date = reader->dateFromString(text))
        return date;
    // A zone ICU does not read: its offset, written as ICU reads it.
    if (!match.hasMatch())
        return std::nullopt;
    const auto offset = zoneOffsetSeconds(match.captured(2));
    if (!offset)
        return std::nullopt;
    const int minutes = std::abs(*offset) / 60;
    const QString zone = QString::asprintf("GMT%c%02d:%02d", *offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return reader->dateFromString(match.captured(1) + QLatin1Char(' ') + zone + QLatin1Char(' ') + match.captured(3));
}

} // namespace

std::optional<QDateTime> WorkoutWireFormat::completionDateFromText(const QString &text)
{
    // A pass compares the list's dates again and again (runs with their
    // neighbours, listed runs with the device's): each text is read once a
    // thread, and the reading kept while the texts stay few.
    thread_local QHash<QString, std::optional<QDateTime>> readings;
    if (const auto found = readings.constFind(text); found != readings.cend())
        return *found;
    const auto date = readCompletionDate(text);
    if (readings.size() >= 100000)
        readings.clear();
    readings.insert(text, date);
    return date;
}

QVariantMap WorkoutWireFormat::uploadFields(const WorkoutLogRecord &log, qint64 iteration, const QString &workoutName)
{
    const auto metres = [](float miles) { return QString::asprintf("%1.2f", double(miles / kMilesPerMetre)); };
    const auto perMetre = [](float perMile) { return QString::asprintf("%1.6f", double(perMile * kMilesPerMetre)); };
    // Whole seconds go up (the text has no fraction): the one conversion the
    // comparisons with listed copies use too.
    const QDateTime end = QDateTime::fromSecsSinceEpoch(endSecond(log.workoutEndTime()));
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
