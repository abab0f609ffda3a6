#pragma once

#include "app/services/history/DbProvider.h"
#include "app/services/history/DbSerialQueue.h"
#include "platform/store/ObjectContext.h"

#include <memory>

// The one provider of the log database: the model, the store file
// "KovaModel.sqlite" in the user's documentation folder and its one context.
// Used from the main thread only.
//
// When the store cannot be opened, the provider keeps the reason
// (setupError()) and every later operation fails with it: creates answer
// nullptr, fetches and saves an error. Nothing is reported done that was not.
class CoreDataDBProvider : public DbProvider
{
public:
    // `storeDirectory` empty: the documentation folder of the app's data.
    explicit CoreDataDBProvider(QString storeDirectory = {});

    // The provider of the process, created and set up on first call (the
    // setup runs on the serial queue). Never nullptr.
    static std::shared_ptr<CoreDataDBProvider> centralDbProvider();
    static DbSerialQueue &centralDbSerialQueue();
    // Drops the central provider so the next centralDbProvider() opens the
    // store afresh, e.g. after a test emptied the app's data folder.
    static void resetCentralDbProvider();

    static QString storeFileName() { return QStringLiteral("KovaModel.sqlite"); }

    std::shared_ptr<platform::ObjectContext> context() const { return m_context; }
    // Why the store is not open; nothing once setupDB() succeeded.
    std::optional<platform::Error> setupError() const { return m_setupError; }

    std::optional<platform::Error> setupDB() override;
    ObjectPtr createObjectWithEntityName(const QString &entityName) override;
    ObjectPtr createObjectWithEntityNameAndSave(const QString &entityName) override;
    std::optional<QList<ObjectPtr>> fetchObjectsWithEntityName(const QString &entityName,
                                                              const std::optional<platform::Predicate> &condition,
                                                              const QList<platform::SortDescriptor> &sorts,
                                                              platform::Error *error) override;
    ObjectPtr fetchObjectWithEntityName(const QString &entityName, const std::optional<platform::Predicate> &condition,
                                        const QList<platform::SortDescriptor> &sorts, platform::Error *error) override;
    std::optional<platform::Error> deleteObject(const ObjectPtr &object) override;
    std::optional<platform::Error> saveObject(const ObjectPtr &object) override;
    std::optional<platform::Error> saveContext() override;

private:
    std::optional<platform::Error> seuptCoreData();
    platform::Error notOpenError() const;

    QString m_storeDirectory;
    std::shared_ptr<platform::ObjectContext> m_context;
    std::optional<platform::Error> m_setupError;
};
