#pragma once

#include "platform/foundation/Error.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectModel.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
class QThread;

namespace platform {

namespace sqlite {
class Statement;
}

// The one context of a store file: it owns the connection, keeps exactly one
// object per row (as long as someone holds the object or it has unsaved
// changes) and collects inserts, changes and deletes until save(), which
// writes all of them in one transaction or none of them.
//
// The context belongs to the thread that opened it (the main thread in the
// app); calls from another thread are refused.
//
// The file is created with mode 0600, runs in WAL mode with full syncs, and
// records the model version in PRAGMA user_version so a later version of the
// app can tell which layout it holds. A store of an older version is brought
// up to the model by the model's migration steps when it opens.
class ObjectContext : public std::enable_shared_from_this<ObjectContext>
{
public:
    // Opens (creating when missing) the store at `path` for `model`, which
    // must be finalized. A store of an older version is migrated first, all
    // steps in one transaction. nullptr and *error when the file cannot be
    // used: not a database, a store of another model or of a newer version,
    // an older one the steps do not lead up to the model (a step missing or
    // failing), or no access. A file that cannot be used is left as it is.
    static std::shared_ptr<ObjectContext> open(const QString &path, std::shared_ptr<const ObjectModel> model,
                                               Error *error);
    ~ObjectContext();

    const ObjectModel &model() const { return *m_model; }
    std::shared_ptr<const ObjectModel> sharedModel() const { return m_model; }
    QString path() const { return m_path; }
    // The store's UUID, made when the file was created and kept in it.
    QString storeIdentifier() const { return m_uuid; }

    // A new object of the entity, inserted and unsaved; nullptr for an
    // unknown entity.
    std::shared_ptr<ManagedObject> insertNewObject(const QString &entityName);
    // Inserts an object made by model().newObject(). False when it belongs
    // to another context or model; true (and nothing done) when it is ours.
    bool insertObject(const std::shared_ptr<ManagedObject> &object);
    // Marks the object, and what its delete rules reach, for deletion at the
    // next save; an unsaved object is simply dropped. False when the object is
    // not this context's.
    bool deleteObject(const std::shared_ptr<ManagedObject> &object);

    bool hasChanges() const;
    // Writes every pending insert, change and delete in one transaction.
    // On failure nothing of it is in the store, the objects keep their
    // pending changes for the next save, and the error is returned.
    std::optional<Error> save();

    // The matching objects, or nullopt and *error (unknown entity, unknown
    // attribute in the condition or a sort, a store failure).
    std::optional<QList<std::shared_ptr<ManagedObject>>> executeFetchRequest(const FetchRequest &request,
                                                                             Error *error = nullptr);

    // The object with a permanent ID of this store, read from the store when
    // not in memory; nullptr when there is no such row.
    std::shared_ptr<ManagedObject> existingObjectWithID(const ObjectID &id);

private:
    friend class ManagedObject;
    struct Table;

    ObjectContext() = default;
    std::optional<Error> prepareSchema();
    // Reads the store's identifier and prepares every entity's statements;
    // an error when the tables do not match the model.
    std::optional<Error> prepareTables();
    std::optional<Error> createSchema();
    bool onOwnThread() const;

    std::shared_ptr<ManagedObject> materialize(int entity, const sqlite::Statement &row);
    std::shared_ptr<ManagedObject> objectForRow(int entity, qint64 row);
    std::shared_ptr<ManagedObject> registeredObject(int entity, qint64 row) const;
    // Drops the entries of objects gone once the table has doubled.
    static void pruneRegistered(Table &table);
    QList<std::shared_ptr<ManagedObject>> objectsReferencing(int entity, int keyRelationship, qint64 row);
    // Reads the to-many `relationship` of `owner` into its slot and, when
    // `owner` came from the last fetch, that of its unread neighbours in it,
    // in one query.
    void loadToMany(const ManagedObject &owner, int relationship);
    // Up to `count` objects fetched with `owner` (after it first, then before
    // it) whose `relationship` is still unread.
    std::vector<std::shared_ptr<ManagedObject>> unreadNeighbours(const ManagedObject &owner, int relationship,
                                                                 qsizetype count);
    std::optional<QVariant> loadAttribute(int entity, qint64 row, int attribute);
    void markUpdated(const std::shared_ptr<ManagedObject> &object);
    void applyDeleteRules(const std::shared_ptr<ManagedObject> &object);
    std::optional<Error> writeChanges();
    // Gives the objects of a save's new rows their entries in the row tables.
    void registerSaved(std::vector<std::shared_ptr<ManagedObject>> saved);

    sqlite3 *m_db = nullptr;
    QString m_path;
    QString m_uuid;
    QExplicitlySharedDataPointer<const ManagedObject::StoreName> m_storeName; // m_uuid, for the objects
    std::shared_ptr<const ObjectModel> m_model;
    QThread *m_thread = nullptr;
    std::vector<std::unique_ptr<Table>> m_tables;
    // The objects the last fetch returned, in its order, held weakly.
    struct FetchGroup
    {
        int entity = -1;
        std::vector<std::weak_ptr<ManagedObject>> objects;
        QHash<const ManagedObject *, qsizetype> positions; // made on first use
    };
    std::unique_ptr<FetchGroup> m_lastFetch;
    std::vector<std::shared_ptr<ManagedObject>> m_inserted;
    std::vector<std::shared_ptr<ManagedObject>> m_updated;
    std::vector<std::shared_ptr<ManagedObject>> m_deleted;
};

} // namespace platform
