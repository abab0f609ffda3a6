#pragma once

#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/badges/Badge.h"
#include "app/services/badges/BadgeDBManager.h"
#include "app/services/badges/BadgeResourceManager.h"
#include "platform/codec/Json.h"
#include "platform/foundation/UserDefaults.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <unicode/locid.h>

#include <gtest/gtest.h>

#include <ctime>

namespace kova::test {

// The user id of the user record the stand-in service answers.
inline const QString kUser = QStringLiteral("12");
// The catalogue's weekly badge.
inline const QString kWeekly = QStringLiteral("badge-frequency-weekly-3-workouts");

inline QDateTime utcAt(int y, int mo, int d, int h = 12, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc());
}

inline double secondsOf(const QDateTime &date)
{
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
}

// A badge as "id", or "id@week/year" for a frequency badge.
inline QString describe(const BadgePtr &badge)
{
    if (const auto *frequency = dynamic_cast<const FrequencyBadge *>(badge.get()))
        return QStringLiteral("%1@%2/%3").arg(badge->badgeId()).arg(frequency->weekOfYear()).arg(frequency->year());
    return badge->badgeId();
}

inline QStringList describe(const BadgeList &badges)
{
    QStringList result;
    for (const BadgePtr &badge : badges)
        result << describe(badge);
    return result;
}

// Switches the device's time zone for one test; Qt and ICU read it afresh.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const QByteArray &zone) : m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        qputenv("TZ", m_previous);
        tzset();
    }

private:
    QByteArray m_previous;
};

// Makes `locale` the user's locale (its week rules) for one test.
class ScopedIcuLocale
{
public:
    explicit ScopedIcuLocale(const char *locale) : m_saved(icu::Locale::getDefault())
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(locale), status);
    }
    ~ScopedIcuLocale()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_saved, status);
    }

private:
    icu::Locale m_saved;
};

// A catalogue of the test's own in place of the package's, for one test.
class ScopedCatalogue
{
public:
    explicit ScopedCatalogue(const QByteArray &json)
    {
        const QString path = m_dir.filePath(QStringLiteral("badge_resource.json"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(json);
        file.close();
        BadgeResourceManager::reloadFromPathForTesting(path);
    }
    explicit ScopedCatalogue(const QVariantList &groups)
        : ScopedCatalogue(platform::Json::serialize(groups).value_or(QByteArray()))
    {
    }
    ~ScopedCatalogue() { BadgeResourceManager::reloadFromPathForTesting(QString()); }

private:
    QTemporaryDir m_dir;
};

// The log and badge stores in a folder of their own, installed as the
// shared managers. reinstall() is a fresh install's empty store.
class BadgeStoreFixture
{
protected:
    void openStore()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_provider = std::make_shared<CoreDataDBProvider>(m_dir->path());
        ASSERT_FALSE(m_provider->setupDB());
        m_logs = WorkoutLogDBManager::initWithProvider(m_provider);
        WorkoutLogDBManager::setSharedManager(m_logs);
        m_badges = BadgeDBManager::initWithProvider(m_provider);
        BadgeDBManager::setSharedManager(m_badges);
    }
    void closeStore()
    {
        WorkoutLogDBManager::setSharedManager(nullptr);
        BadgeDBManager::setSharedManager(nullptr);
        m_logs.reset();
        m_badges.reset();
        m_provider.reset();
        m_dir.reset();
    }
    // A new device: empty stores and no yearly counts.
    void reinstall()
    {
        closeStore();
        platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("BadgeAnnualCount"));
        openStore();
    }

    std::shared_ptr<WorkoutLogRecord> addLog(const QDateTime &end, float miles, float calories, qint32 status = 2)
    {
        auto log = m_logs->newAndSaveWorkoutLogByIndex(0);
        log->setWorkoutStatus(status);
        log->setWorkoutEndTime(secondsOf(end));
        log->setDistance(miles);
        log->setCalories(calories);
        m_logs->saveWorkoutLog(log);
        return log;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<CoreDataDBProvider> m_provider;
    std::shared_ptr<WorkoutLogDBManager> m_logs;
    std::shared_ptr<BadgeDBManager> m_badges;
};

} // namespace kova::test
