#pragma once

#include "platform/foundation/Error.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/Predicate.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The generic store interface the log and badge layers are written against.
// Operations answer the error, or nothing on success; fetches answer nullopt
// and fill *error on failure.
class DbProvider
{
public:
    using ObjectPtr = std::shared_ptr<platform::ManagedObject>;

    virtual ~DbProvider() = default;

    // Opens the store; the error, or nothing on success.
    virtual std::optional<platform::Error> setupDB() = 0;
    // A new object of the entity's record class, not yet in the context;
    // nullptr without an open store.
    virtual ObjectPtr createObjectWithEntityName(const QString &entityName) = 0;
    // A new object inserted into the context and NOT saved (the name
    // notwithstanding); the next save writes it. nullptr without a store.
    virtual ObjectPtr createObjectWithEntityNameAndSave(const QString &entityName) = 0;
    // Matching objects, sorted; every object of the entity without a
    // condition, in the store's order without sorts.
    virtual std::optional<QList<ObjectPtr>> fetchObjectsWithEntityName(const QString &entityName,
                                                                      const std::optional<platform::Predicate> &condition,
                                                                      const QList<platform::SortDescriptor> &sorts,
                                                                      platform::Error *error) = 0;
    // The first object of the same fetch, or nullptr.
    virtual ObjectPtr fetchObjectWithEntityName(const QString &entityName,
                                                const std::optional<platform::Predicate> &condition,
                                                const QList<platform::SortDescriptor> &sorts,
                                                platform::Error *error) = 0;
    // Deletes the object (and what it cascades to) and saves.
    virtual std::optional<platform::Error> deleteObject(const ObjectPtr &object) = 0;
    // Inserts the object when it is in no context yet, then saves every
    // pending change of the context.
    virtual std::optional<platform::Error> saveObject(const ObjectPtr &object) = 0;
    // Saves when there are changes.
    virtual std::optional<platform::Error> saveContext() = 0;
};
