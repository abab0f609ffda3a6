#pragma once

#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "platform/dispatch/ManualClock.h"
#include "tests/support/TempHome.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kova::test {

// A fresh log store in a folder of its own, installed as the shared log
// manager (which the record operations and the progress queries use), with
// the manual clock as the time of the app and fresh preferences.
class LogStoreFixture
{
protected:
    void openStore()
    {
        resetAppData();
        reopen();
    }
    // Drops the provider and opens the same store file again, so what is
    // read next comes from the file.
    void reopen()
    {
        m_manager.reset();
        WorkoutLogDBManager::setSharedManager(nullptr);
        m_provider.reset();
        m_provider = std::make_shared<CoreDataDBProvider>(m_dir.path());
        ASSERT_FALSE(m_provider->setupDB());
        installManager(m_provider);
    }
    void installManager(const std::shared_ptr<DbProvider> &provider)
    {
        m_manager = WorkoutLogDBManager::initWithProvider(provider);
        WorkoutLogDBManager::setSharedManager(m_manager);
    }
    void closeStore()
    {
        WorkoutLogDBManager::setSharedManager(nullptr);
        m_manager.reset();
        m_provider.reset();
    }

    // Every object of the entity as it stands in the context.
    qsizetype countOf(const QString &entity)
    {
        platform::Error error;
        const auto objects = m_provider->fetchObjectsWithEntityName(entity, std::nullopt, {}, &error);
        return objects ? objects->size() : -1;
    }

    std::shared_ptr<WorkoutLogRecord> addLog(qint32 index, qint32 status, const QString &tag = {})
    {
        auto log = m_manager->newAndSaveWorkoutLogByIndex(index);
        if (log) {
            log->setWorkoutStatus(status);
            log->setMessage(tag);
        }
        return log;
    }

    static QStringList tags(const QList<std::shared_ptr<WorkoutLogRecord>> &logs)
    {
        QStringList result;
        for (const auto &log : logs)
            result << (log ? log->message() : QStringLiteral("<null>"));
        return result;
    }

    platform::ScopedManualClock m_clock;
    QTemporaryDir m_dir;
    std::shared_ptr<CoreDataDBProvider> m_provider;
    std::shared_ptr<WorkoutLogDBManager> m_manager;
};

// For plain tests; TEST_P suites mix LogStoreFixture in themselves.
class LogStoreTest : public ::testing::Test, public LogStoreFixture
{
protected:
    void SetUp() override { openStore(); }
    void TearDown() override { closeStore(); }
};

} // namespace kova::test
