/*
 * Keeps the objects of one SQLite store in step with their rows. open() creates or migrates the
 * tables, and prepareTables() builds statements, held per entity, that later calls reuse. Fetches
 * and relationship reads turn rows into objects through materialize(), which hands out the object
 * already in memory for a row, so unsaved changes survive a second read. Changes collect in the
 * inserted, updated and deleted lists until save() writes them in one transaction. Inserting,
 * deleting, fetching and saving check that they run on the thread that opened the context.
 */
#include "platform/store/ObjectContext.h"
#include "platform/store/StoreReadCounter.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Logging.h"
#include "platform/store/StoreErrors.h"
#include "platform/store/internal/Migration.h"
#include "platform/store/internal/SchemaSql.h"
#include "platform/store/internal/SqliteStatement.h"

#include <QFile>
#include <QSet>
#include <QThread>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

// The cached SQL of one entity. m_tables holds these in the model's entity order, so an object's
// m_entity is also the index of its table. prepareTables() fixes the column order, and code that
// reads or binds by position relies on it.
struct ObjectContext::Table
{
    QByteArray name;          // quoted table name
    QByteArray selectColumns; // pk, the attributes read at fetch time, the keys
    // Indexes of the attributes that are not Binary; loadAttribute() can read a Binary one on its
    // own.
    QList<int> eagerAttributes;
    QList<int> keyRelationships;
    std::unique_ptr<sqlite::Statement> insert;
    // Inserts insertBatchRows rows at once (none when a row has too many
    // columns for it to pay). A table with AUTOINCREMENT updates its
    // sqlite_sequence row once per statement run, not once per row.
    std::unique_ptr<sqlite::Statement> insertBatch;
    int insertBatchRows = 0;
    std::unique_ptr<sqlite::Statement> update;
    std::unique_ptr<sqlite::Statement> remove;
    std::unique_ptr<sqlite::Statement> byKey;
    // Shared pointers, so a running statement can be taken out of the hash while its rows are
    // read.
    QHash<int, std::shared_ptr<sqlite::Statement>> byRelationship; // rows whose key column points at a row
    QHash<int, std::shared_ptr<sqlite::Statement>> byRelationshipBatch; // ... at any of kToManyBatch rows
    // The entity's objects in memory by primary key: one object per row.
    // Entries of objects gone are dropped when the table has doubled.
    QHash<qint64, std::weak_ptr<ManagedObject>> registered;
    // The number of entries at which pruneRegistered() next sweeps.
    qsizetype pruneAt = 1024;
};

namespace {

using sqlite::columnType;
using sqlite::quoted;

// Creates the file with owner-only access before SQLite sees it, so the
// database and its -wal and -shm companions (which SQLite creates with the
// database file's mode) are never readable by others.
std::optional<Error> createProtectedFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes creation and the test for an existing file one step, so the 0600 mode holds
    // from the file's first moment. A new file stays empty here, and prepareSchema() later sees it
    // as version 0 without tables.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::close(fd);
        return std::nullopt;
    }
    // A file that was already there is neither emptied nor replaced, and opening goes on. Other
    // errors, such as a missing folder, end it with the text of errno.
    if (errno == EEXIST) {
        FileProtection::protect(path);
        return std::nullopt;
    }
    return StoreErrors::make(SQLITE_CANTOPEN, QStringLiteral("cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

// Rows written by one run of a table's batch insert.
constexpr int kInsertBatchRows = 32;

// How many objects of one fetch have a to-many relationship read in one
// query: a query of its own per object costs a read transaction each.
constexpr qsizetype kToManyBatch = 64;

Error wrongThread()
{
    return StoreErrors::make(StoreErrors::WrongThread, QStringLiteral("the store was used off its own thread"));
}

template <class T>
void removeObject(std::vector<std::shared_ptr<T>> &list, const T *object)
{
    list.erase(std::remove_if(list.begin(), list.end(), [object](const auto &item) { return item.get() == object; }),
               list.end());
}

} // namespace

// Creates or protects the file, connects, then lets prepareSchema() bring the tables in line with
// the model. On failure the half-built context is released, its destructor closes the connection,
// and the reason goes to *error when the caller passed one.
std::shared_ptr<ObjectContext> ObjectContext::open(const QString &path, std::shared_ptr<const ObjectModel> model,
                                                   Error *error)
{
    auto fail = [error](const Error &reason) -> std::shared_ptr<ObjectContext> {
        if (error)
            *error = reason;
        return nullptr;
    };
    if (!model || !model->isFinalized())
        return fail(StoreErrors::make(StoreErrors::IncompatibleStore, QStringLiteral("the model is not finalized")));
    if (auto reason = createProtectedFile(path))
        return fail(*reason);

    std::shared_ptr<ObjectContext> context(new ObjectContext);
    context->m_path = path;
    context->m_model = std::move(model);
    context->m_thread = QThread::currentThread();
    // The connection is used only on the context's own thread, so SQLite's
    // own locking would be pure overhead.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
    // SQLite usually hands back a handle even when opening fails, which gives lastError() its
    // message and is closed by the destructor. Without SQLITE_OPEN_CREATE the file must exist by
    // now, made by createProtectedFile() with its owner-only mode.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &context->m_db, flags, nullptr) != SQLITE_OK)
        return fail(sqlite::lastError(context->m_db, QStringLiteral("open")));
    sqlite3_extended_result_codes(context->m_db, 1);
    // Another connection (a tool, a test) may hold the write lock briefly.
    sqlite3_busy_timeout(context->m_db, 5000);
    if (auto reason = context->prepareSchema())
        return fail(*reason);
    return context;
}

// Objects may outlive the context: they refer to it weakly, so their lock() on it fails from here
// on. Unsaved changes are dropped, not written.
ObjectContext::~ObjectContext()
{
    m_tables.clear(); // statements before the connection
    if (m_db)
        sqlite3_close_v2(m_db);
}

bool ObjectContext::onOwnThread() const
{
    return QThread::currentThread() == m_thread;
}

// Sets the journal modes, then uses user_version and the number of schema entries to tell a fresh
// file from an older, current or newer store. With a model at version 3, a file at 1 or 2 is
// migrated, one at 3 is opened as it is and one at 4 is refused.
std::optional<Error> ObjectContext::prepareSchema()
{
    {
        // Also the first read of the file: a file that is not a database
        // fails here.
        sqlite::Statement wal(m_db, "PRAGMA journal_mode=WAL");
        if (!wal.isValid() || wal.step() != SQLITE_ROW)
            return sqlite::lastError(m_db, QStringLiteral("journal mode"));
        if (wal.columnText(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            return StoreErrors::make(SQLITE_CANTOPEN, QStringLiteral("the store cannot use WAL mode"));
    }
    // A save reported done is on disk, also after a power loss.
    if (auto reason = sqlite::exec(m_db, "PRAGMA synchronous=FULL"))
        return reason;

    int version = 0;
    int objects = 0;
    {
        sqlite::Statement read(m_db, "PRAGMA user_version");
        if (!read.isValid() || read.step() != SQLITE_ROW)
            return sqlite::lastError(m_db, QStringLiteral("user_version"));
        version = int(read.columnInt64(0));
        sqlite::Statement count(m_db, "SELECT count(*) FROM sqlite_master");
        if (!count.isValid() || count.step() != SQLITE_ROW)
            return sqlite::lastError(m_db, QStringLiteral("schema"));
        objects = int(count.columnInt64(0));
    }
    // Version 0 alone does not prove a fresh file, since it is SQLite's default. A file with
    // tables but no version reaches the last branch and is refused.
    if (version == 0 && objects == 0) {
        if (auto reason = createSchema())
            return reason;
    } else if (version >= 1 && version < m_model->version()) {
        // An older store is brought up to the model in one transaction,
        // which also holds the check that its tables now match: a step that
        // fails, or tables the steps leave unlike the model, leave the file
        // as it was.
        if (auto reason = sqlite::exec(m_db, "BEGIN IMMEDIATE"))
            return reason;
        std::optional<Error> reason = sqlite::migrate(m_db, *m_model, version);
        if (!reason)
            reason = prepareTables();
        if (!reason)
            reason = sqlite::exec(m_db, "COMMIT");
        // This covers a failed COMMIT as well. Statements prepared on the migrated tables are
        // finalized before the rollback undoes those tables.
        if (reason) {
            m_tables.clear();
            sqlite::exec(m_db, "ROLLBACK");
        }
        // Returns on success too: prepareTables() has run, and a second run below would append a
        // second set of tables to m_tables.
        return reason;
    } else if (version != m_model->version()) {
        // A newer store (or not one of ours) is not touched.
        return StoreErrors::make(StoreErrors::IncompatibleStore,
                                 QStringLiteral("the store has layout version %1, this app reads version %2")
                                     .arg(version)
                                     .arg(m_model->version()));
    }
    return prepareTables();
}

// Reads the store's identifier and builds a Table per entity. Preparing a statement makes SQLite
// resolve its table and columns, so a missing column shows here, before an object is read or
// written. On failure m_tables may be partly filled; the migration path clears it, and otherwise
// the failed open() drops the context.
std::optional<Error> ObjectContext::prepareTables()
{
    {
        sqlite::Statement uuid(m_db, "SELECT value FROM store_metadata WHERE key = 'uuid'");
        if (!uuid.isValid() || uuid.step() != SQLITE_ROW)
            return StoreErrors::make(StoreErrors::IncompatibleStore, QStringLiteral("the store has no identifier"));
        m_uuid = uuid.columnText(0);
        auto name = new ManagedObject::StoreName;
        name->identifier = m_uuid;
        m_storeName.reset(name);
    }

    // Statements of every entity; one that does not prepare means the file's
    // tables do not match the model.
    for (int e = 0; e < m_model->entityCount(); ++e) {
        const EntityDescription &entity = m_model->entity(e);
        auto table = std::make_unique<Table>();
        table->name = quoted(entity.name);
        // A fetch reads the columns in select, a save writes those in written; Binary attributes
        // are in written alone. Both put attributes ahead of keys, the order in which
        // materialize() reads and writeChanges() binds. The insert has the pk in front of them,
        // the update has it last, in its WHERE clause.
        QByteArrayList select{"pk"};
        QByteArrayList written;
        for (int a = 0; a < entity.attributes.size(); ++a) {
            written << quoted(entity.attributes[a].name);
            if (entity.attributes[a].type != AttributeType::Binary) {
                table->eagerAttributes << a;
                select << quoted(entity.attributes[a].name);
            }
        }
        for (int r = 0; r < entity.relationships.size(); ++r) {
            if (m_model->link(e, r).storesKey) {
                table->keyRelationships << r;
                select << quoted(entity.relationships[r].name);
                written << quoted(entity.relationships[r].name);
            }
        }
        table->selectColumns = select.join(", ");
        QByteArrayList placeholders(written.size() + 1, "?");
        table->insert = std::make_unique<sqlite::Statement>(
            m_db, "INSERT INTO " + table->name + " (pk, " + written.join(", ") + ") VALUES ("
                      + placeholders.join(", ") + ")");
        QByteArrayList assignments;
        for (const QByteArray &column : written)
            assignments << column + " = ?";
        // Batches stay well within the parameter limit of any SQLite build
        // (999).
        const qsizetype rowParameters = written.size() + 1;
        // A row of 10 parameters gives 999 / 10 = 99, capped to 32 rows. A row of 40 gives 24.
        // From 500 parameters on the result is 1 or less, and the table gets no batch statement.
        const int batchRows = int(std::min<qsizetype>(kInsertBatchRows, 999 / rowParameters));
        if (batchRows > 1) {
            const QByteArray row = '(' + placeholders.join(", ") + ')';
            table->insertBatch = std::make_unique<sqlite::Statement>(
                m_db, "INSERT INTO " + table->name + " (pk, " + written.join(", ") + ") VALUES "
                          + QByteArrayList(batchRows, row).join(", "));
            table->insertBatchRows = batchRows;
        }
        table->update = std::make_unique<sqlite::Statement>(
            m_db, "UPDATE " + table->name + " SET " + assignments.join(", ") + " WHERE pk = ?");
        table->remove = std::make_unique<sqlite::Statement>(m_db, "DELETE FROM " + table->name + " WHERE pk = ?");
        table->byKey = std::make_unique<sqlite::Statement>(
            m_db, "SELECT " + table->selectColumns + " FROM " + table->name + " WHERE pk = ?");
        if (!table->insert->isValid() || !table->update->isValid() || !table->remove->isValid()
            || !table->byKey->isValid() || (table->insertBatch && !table->insertBatch->isValid())) {
            return StoreErrors::make(StoreErrors::IncompatibleStore,
                                     QStringLiteral("the store's table %1 does not match the model").arg(entity.name));
        }
        m_tables.push_back(std::move(table));
    }
    return std::nullopt;
}

// Runs the metadata table, the entity tables and their indexes as one script in one transaction.
// The version is set inside it too, so an interrupted creation leaves a file at version 0 without
// tables, which the next open() fills again.
std::optional<Error> ObjectContext::createSchema()
{
    QByteArray sql = "BEGIN IMMEDIATE;"
                     "CREATE TABLE store_metadata (key TEXT PRIMARY KEY, value TEXT NOT NULL);";
    for (int e = 0; e < m_model->entityCount(); ++e) {
        const EntityDescription &entity = m_model->entity(e);
        // AUTOINCREMENT makes SQLite remember the highest key given out in sqlite_sequence, even
        // after that row is deleted; writeChanges() numbers new rows from there.
        QByteArrayList columns{"pk INTEGER PRIMARY KEY AUTOINCREMENT"};
        for (const AttributeDescription &attribute : entity.attributes)
            columns << quoted(attribute.name) + ' ' + columnType(attribute.type);
        // Indexes on the key columns serve objectsReferencing() and loadToMany(), which would
        // otherwise scan the whole table.
        QByteArray indexes;
        for (int r = 0; r < entity.relationships.size(); ++r) {
            if (!m_model->link(e, r).storesKey)
                continue;
            const QString &name = entity.relationships[r].name;
            columns << quoted(name) + " INTEGER";
            indexes += "CREATE INDEX " + quoted(entity.name + QLatin1Char('_') + name) + " ON " + quoted(entity.name)
                + " (" + quoted(name) + ");";
        }
        sql += "CREATE TABLE " + quoted(entity.name) + " (" + columns.join(", ") + ");" + indexes;
    }
    const QByteArray uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
    sql += "INSERT INTO store_metadata VALUES ('uuid', '" + uuid + "');";
    sql += "PRAGMA user_version = " + QByteArray::number(m_model->version()) + ";COMMIT;";
    // A script that stops midway leaves its transaction open, hence the ROLLBACK. The first reason
    // is the one reported.
    if (auto reason = sqlite::exec(m_db, sql)) {
        sqlite::exec(m_db, "ROLLBACK");
        return reason;
    }
    return std::nullopt;
}

std::shared_ptr<ManagedObject> ObjectContext::insertNewObject(const QString &entityName)
{
    auto object = m_model->newObject(entityName);
    if (!object || !insertObject(object))
        return nullptr;
    return object;
}

// The object must be of this very model instance, not of an equal one. One that is already in this
// context gives true without a second entry, and one in another live context gives false.
bool ObjectContext::insertObject(const std::shared_ptr<ManagedObject> &object)
{
    if (!object || object->m_model.get() != m_model.get() || !onOwnThread())
        return false;
    if (auto owner = object->m_context.lock())
        return owner.get() == this;
    if (object->m_row > 0 || object->m_deleted)
        return false; // belonged to a context that is gone
    object->m_context = weak_from_this();
    object->m_inserted = true;
    // The list holds a strong reference, so a new object lives until the save even when the caller
    // lets go of it.
    m_inserted.push_back(object);
    return true;
}

// Appends without looking for a duplicate and without setting m_updated, so both are up to the
// caller; an object listed twice would be written twice.
void ObjectContext::markUpdated(const std::shared_ptr<ManagedObject> &object)
{
    m_updated.push_back(object);
}

// Moves the object out of the inserted or updated list, then applies the delete rules of its
// relationships. A second call for the same object gives true and does nothing more.
bool ObjectContext::deleteObject(const std::shared_ptr<ManagedObject> &object)
{
    if (!object || object->m_context.lock().get() != this || !onOwnThread())
        return false;
    if (object->m_deleted)
        return true;
    // Set before the delete rules run: a cascade that leads back to this object finds the flag and
    // stops, where two objects cascading to each other would otherwise recurse without end.
    object->m_deleted = true;
    // An object not yet saved has no row, so it is just forgotten and the save has nothing to
    // delete for it.
    if (object->m_inserted) {
        object->m_inserted = false;
        removeObject(m_inserted, object.get());
    } else {
        if (object->m_updated) {
            object->m_updated = false;
            removeObject(m_updated, object.get());
        }
        m_deleted.push_back(object);
    }
    applyDeleteRules(object);
    return true;
}

// Cascade deletes the targets through deleteObject(), which applies their own rules in turn;
// otherwise the target's side of the link is cleared.
void ObjectContext::applyDeleteRules(const std::shared_ptr<ManagedObject> &object)
{
    const EntityDescription &entity = object->entity();
    for (int r = 0; r < entity.relationships.size(); ++r) {
        const RelationshipDescription &relationship = entity.relationships[r];
        const ObjectModel::Link &link = m_model->link(object->m_entity, r);
        // A list of its own, because deleting or detaching a target may change the slot it came
        // from.
        QList<std::shared_ptr<ManagedObject>> targets;
        if (relationship.toMany) {
            // An unread list has to be read first, or targets known just to the store would miss
            // the delete rule.
            object->loadSlot(r);
            targets = object->manySlot(r).objects;
        } else if (auto target = object->slotTarget(r)) {
            targets << target;
        }
        const bool inverseToMany = m_model->entity(link.destination).relationships[link.inverse].toMany;
        for (const auto &target : targets) {
            // Among these is the object a cascade came from.
            if (target->m_deleted)
                continue;
            if (relationship.deleteRule == DeleteRule::Cascade) {
                deleteObject(target);
            } else if (inverseToMany) {
                // The key of such a link lies in the row of the object being deleted, so the
                // target's row needs no write and dropping the object from the list in memory is
                // enough.
                target->loadSlot(link.inverse);
                target->manySlot(link.inverse).objects.removeAll(object);
            } else {
                target->setSlot(link.inverse, nullptr);
            }
        }
    }
}

bool ObjectContext::hasChanges() const
{
    return !m_inserted.empty() || !m_updated.empty() || !m_deleted.empty();
}

// Runs inside save()'s transaction: numbers the new rows, then inserts, updates and deletes. The
// numbers come first so that a row can refer to a new row written after it. Of the objects' own
// state it changes just m_newRow, which save() turns into m_row on success and clears on failure,
// so a failed save can be repeated.
std::optional<Error> ObjectContext::writeChanges()
{
    // Primary keys for the new rows, continuing the table's AUTOINCREMENT
    // sequence so a key is never given out twice.
    {
        // Holds the last key per entity, read when the first new object of that entity turns up.
        // With a stored seq of 7, two new objects get 8 and 9; a table without an entry in the
        // sequence starts at 1.
        std::vector<qint64> next(m_tables.size(), -1); // -1: not read yet
        sqlite::Statement sequence(m_db, "SELECT seq FROM sqlite_sequence WHERE name = ?");
        if (!sequence.isValid())
            return sqlite::lastError(m_db, QStringLiteral("sequence"));
        for (const auto &object : m_inserted) {
            qint64 &last = next[size_t(object->m_entity)];
            if (last < 0) {
                sequence.reset();
                sequence.bind(1, object->entityName());
                const int step = sequence.step();
                if (step != SQLITE_ROW && step != SQLITE_DONE)
                    return sqlite::lastError(m_db, QStringLiteral("sequence"));
                last = step == SQLITE_ROW ? sequence.columnInt64(0) : 0;
            }
            // The write lock of BEGIN IMMEDIATE keeps another connection from giving out the same
            // keys before the commit.
            object->m_newRow = ++last;
        }
    }

    // Finds the key to store for a relationship. Without a target in memory the key kept in the
    // slot stands, with 0 written as NULL. A target in memory decides instead: NULL when it is
    // deleted, its row otherwise.
    auto keyOf = [&](const ManagedObject &object, int relationship, QVariant *key) -> std::optional<Error> {
        const KeySlot &slot = object.keySlot(relationship);
        const auto target = slot.target.lock();
        if (!target) {
            *key = slot.keyRow > 0 ? QVariant(slot.keyRow) : QVariant();
            return std::nullopt;
        }
        if (target->m_deleted) {
            *key = QVariant();
            return std::nullopt;
        }
        // A target inserted by this save has just its m_newRow so far. One with neither number was
        // not inserted, and a row number of another context could name an unrelated row here, so
        // both fail the save.
        const qint64 row = target->m_row > 0 ? target->m_row : target->m_newRow;
        if (row <= 0 || target->m_context.lock().get() != this) {
            return StoreErrors::make(StoreErrors::ForeignObject,
                                     QStringLiteral("%1.%2 refers to an object that is not in this store")
                                         .arg(object.entityName(), object.entity().relationships[relationship].name));
        }
        *key = QVariant(row);
        return std::nullopt;
    };

    // Binds the object's columns from `*parameter` on; leaves *parameter
    // after the last one bound.
    auto write = [&](const ManagedObject &object, sqlite::Statement &statement, int *nextParameter,
                     bool onlyLoaded) -> std::optional<Error> {
        int &parameter = *nextParameter;
        const AttributeValues &values = object.m_values;
        for (int a = 0; a < values.size(); ++a) {
            switch (values.type(a)) {
            case AttributeType::Float:
            case AttributeType::Double:
                statement.bindDouble(parameter++, values.real(a));
                break;
            case AttributeType::String:
            case AttributeType::Binary:
                // Skipping without moving the parameter on matches the partial UPDATE below, whose
                // assignments leave out the same attributes. Inserts pass false, since their
                // column list is fixed.
                if (!onlyLoaded || values.isLoaded(a))
                    statement.bind(parameter++, values.text(a));
                break;
            default:
                statement.bindInt64(parameter++, values.integer(a));
                break;
            }
        }
        for (int r : m_tables[object.m_entity]->keyRelationships) {
            QVariant key;
            if (auto reason = keyOf(object, r, &key))
                return reason;
            statement.bind(parameter++, key);
        }
        return std::nullopt;
    };

    // New rows table by table (the order of rows within one transaction
    // does not matter), as many at once as the table's batch insert takes.
    std::vector<const ManagedObject *> rows;
    for (size_t e = 0; e < m_tables.size(); ++e) {
        const Table &table = *m_tables[e];
        const size_t batchRows = size_t(std::max(table.insertBatchRows, 1));
        // Writes the gathered rows with one run of the given statement, whose row count has to
        // equal rows.size(). Parameters run on from row to row: at 5 per row, the first row takes
        // 1 to 5 and the second 6 to 10.
        auto flush = [&](sqlite::Statement &insert) -> std::optional<Error> {
            insert.reset();
            int parameter = 1;
            for (const ManagedObject *object : rows) {
                insert.bindInt64(parameter++, object->m_newRow);
                if (auto reason = write(*object, insert, &parameter, false))
                    return reason;
            }
            rows.clear();
            if (insert.step() != SQLITE_DONE)
                return sqlite::lastError(m_db, QStringLiteral("insert into %1").arg(m_model->entity(int(e)).name));
            return std::nullopt;
        };
        for (const auto &object : m_inserted) {
            if (size_t(object->m_entity) != e)
                continue;
            rows.push_back(object.get());
            if (rows.size() == batchRows) {
                if (auto reason = flush(batchRows > 1 ? *table.insertBatch : *table.insert))
                    return reason;
            }
        }
        // The batch statement has a fixed number of rows, so what did not fill one goes out
        // singly. Of 70 new objects at 32 per batch, 64 go in two runs and 6 one by one. They move
        // to a separate list because flush() reads and clears rows.
        const std::vector<const ManagedObject *> rest = std::exchange(rows, {});
        for (const ManagedObject *object : rest) {
            rows.assign(1, object);
            if (auto reason = flush(*table.insert))
                return reason;
        }
    }

    for (const auto &object : m_updated) {
        const Table &table = *m_tables[object->m_entity];
        const AttributeValues &values = object->m_values;
        // The prepared update sets the whole row and needs the Binary values in memory; without
        // them a statement is built for this one object.
        const bool allLoaded = values.loadedCount() == values.size();
        std::unique_ptr<sqlite::Statement> partial;
        if (!allLoaded) {
            // Binary values never read stay as they are in the store.
            QByteArrayList assignments;
            const EntityDescription &entity = object->entity();
            for (int a = 0; a < entity.attributes.size(); ++a) {
                if (values.isLoaded(a))
                    assignments << quoted(entity.attributes[a].name) + " = ?";
            }
            for (int r : table.keyRelationships)
                assignments << quoted(entity.relationships[r].name) + " = ?";
            partial = std::make_unique<sqlite::Statement>(
                m_db, "UPDATE " + table.name + " SET " + assignments.join(", ") + " WHERE pk = ?");
            if (!partial->isValid())
                return sqlite::lastError(m_db, QStringLiteral("update %1").arg(object->entityName()));
        }
        sqlite::Statement &update = allLoaded ? *table.update : *partial;
        update.reset();
        int parameter = 1;
        if (auto reason = write(*object, update, &parameter, !allLoaded))
            return reason;
        // write() left the parameter after the last assignment, which is the pk of the WHERE
        // clause.
        update.bindInt64(parameter, object->m_row);
        if (update.step() != SQLITE_DONE)
            return sqlite::lastError(m_db, QStringLiteral("update %1").arg(object->entityName()));
    }

    // A DELETE that matches no row still ends with SQLITE_DONE, so a row that is already gone does
    // not fail the save.
    for (const auto &object : m_deleted) {
        sqlite::Statement &remove = *m_tables[object->m_entity]->remove;
        remove.reset();
        remove.bind(1, object->m_row);
        if (remove.step() != SQLITE_DONE)
            return sqlite::lastError(m_db, QStringLiteral("delete from %1").arg(object->entityName()));
    }
    return std::nullopt;
}

// Writes the pending changes as one transaction and settles the objects' state after the COMMIT,
// so a failure leaves them still marked as changed. Without changes it reports success and does
// not touch the store.
std::optional<Error> ObjectContext::save()
{
    if (!onOwnThread())
        return wrongThread();
    if (!hasChanges())
        return std::nullopt;

    // IMMEDIATE takes the write lock up front, so waiting for another writer happens here and not
    // between the writes.
    if (auto reason = sqlite::exec(m_db, "BEGIN IMMEDIATE"))
        return reason;
    std::optional<Error> failure = writeChanges();
    if (!failure)
        failure = sqlite::exec(m_db, "COMMIT");
    for (const auto &table : m_tables) {
        table->insert->reset();
        if (table->insertBatch)
            table->insertBatch->reset();
        table->update->reset();
        table->remove->reset();
    }
    // SQLite rolls back by itself on some errors, such as a full disk. Autocommit is then on
    // again, and a ROLLBACK would find no transaction to end.
    if (failure) {
        // Nothing of this save is in the store; the objects still carry
        // their changes, so the next save writes them.
        if (!sqlite3_get_autocommit(m_db))
            sqlite::exec(m_db, "ROLLBACK");
        // The keys were never committed; the next save reads the sequence again, as another
        // connection may have moved it on.
        for (const auto &object : m_inserted)
            object->m_newRow = 0;
        qCWarning(lcPlatform) << "store save failed:" << failure->description;
        return failure;
    }

    // This loop has to finish before settleKeys() runs, because a new object may point at another
    // one that comes later in the list.
    for (const auto &object : m_inserted) {
        object->m_row = std::exchange(object->m_newRow, 0);
        object->m_store = m_storeName;
        object->m_inserted = false;
    }
    // Copies the row of a target in memory into keyRow, so the link can still be followed by key
    // once the target has left memory. A deleted target leaves 0, which means no link.
    auto settleKeys = [this](ManagedObject &object) {
        for (int r : m_tables[object.m_entity]->keyRelationships) {
            KeySlot &slot = object.keySlot(r);
            if (auto target = slot.target.lock())
                slot.keyRow = target->m_deleted ? 0 : target->m_row;
        }
    };
    for (const auto &object : m_inserted)
        settleKeys(*object);
    for (const auto &object : m_updated) {
        object->m_updated = false;
        settleKeys(*object);
    }
    for (const auto &object : m_deleted)
        m_tables[object->m_entity]->registered.remove(object->m_row);
    // Cleared before registerSaved() counts references: an object released here may have been the
    // last to hold one of the new objects.
    m_updated.clear();
    m_deleted.clear();
    registerSaved(std::exchange(m_inserted, {}));
    return std::nullopt;
}

// The list arrives by value and holds the save's own references, so a use_count of 1 means nobody
// else has the object. Say A and B are new, A holds B and nobody holds A: with the list in the
// order B, A, the first pass frees A and the second frees B.
void ObjectContext::registerSaved(std::vector<std::shared_ptr<ManagedObject>> saved)
{
    // Objects that only the save still held go first, with whatever only
    // they held: nothing can ask for them again, so they need no entry.
    // Links hold their objects strongly one way only (never in a cycle), so
    // each pass frees at least one level and the passes end.
    for (bool released = true; released;) {
        released = false;
        for (auto &object : saved) {
            if (object && object.use_count() == 1) {
                object.reset();
                released = true;
            }
        }
    }
    std::vector<qsizetype> savedOf(m_tables.size(), 0);
    for (const auto &object : saved) {
        if (object)
            ++savedOf[size_t(object->m_entity)];
    }
    for (size_t e = 0; e < m_tables.size(); ++e) {
        if (savedOf[e] > 0)
            m_tables[e]->registered.reserve(m_tables[e]->registered.size() + savedOf[e]);
    }
    for (const auto &object : saved) {
        // Held by the save until now: nothing to prune.
        if (object)
            m_tables[object->m_entity]->registered.insert(object->m_row, object);
    }
}

// Turns a result row, with its columns in selectColumns order, into the entity's object. When the
// row's object is in memory it is returned with its values untouched, even if the store holds
// others. Registration is weak, so an object nobody keeps is built anew at the next read.
std::shared_ptr<ManagedObject> ObjectContext::materialize(int entity, const sqlite::Statement &row)
{
    const qint64 key = row.columnInt64(0);
    Table &table = *m_tables[entity];
    // Has to come before the reference below is taken, since removing entries may invalidate it.
    pruneRegistered(table);
    // One look-up finds the object in memory or the place of the new one.
    std::weak_ptr<ManagedObject> &registered = table.registered[key];
    if (auto existing = registered.lock())
        return existing; // the object in memory, with any unsaved changes
    auto object = m_model->newObject(entity);
    if (!object)
        return nullptr; // the empty entry goes at the next pruning
    const EntityDescription &description = m_model->entity(entity);
    object->m_context = weak_from_this();
    object->m_row = key;
    object->m_store = m_storeName;
    // Binary values stay in the store until read; links are read on first
    // use.
    AttributeValues &values = object->m_values;
    values.unloadBinaries(); // the rest is at its defaults, as newObject() made it
    // KeySlots are passed over, as their keys come with this row and are set below.
    for (LinkSlot &slot : object->m_slots) {
        if (auto *one = std::get_if<OneSlot>(&slot))
            one->loaded = false;
        else if (auto *many = std::get_if<ManySlot>(&slot))
            many->loaded = false;
    }
    // Column 0 is the pk. Attributes and keys follow in the order prepareTables() listed them, so
    // the two loops share one counter.
    int column = 1;
    for (int a : table.eagerAttributes) {
        switch (description.attributes[a].type) {
        case AttributeType::Float:
        case AttributeType::Double:
            values.setReal(a, row.columnDouble(column));
            break;
        case AttributeType::Bool:
            values.setInteger(a, row.columnInt64(column) != 0 ? 1 : 0);
            break;
        case AttributeType::String:
        case AttributeType::Binary:
            values.setText(a, row.column(column, description.attributes[a].type));
            break;
        default:
            values.setInteger(a, row.columnInt64(column));
            break;
        }
        ++column;
    }
    // NULL becomes 0 for no link, which cannot clash with a key, as the keys given out start at 1.
    for (int r : table.keyRelationships) {
        object->keySlot(r).keyRow = row.columnIsNull(column) ? 0 : row.columnInt64(column);
        ++column;
    }

    registered = object;
    return object;
}

std::shared_ptr<ManagedObject> ObjectContext::registeredObject(int entity, qint64 row) const
{
    const auto &registered = m_tables[entity]->registered;
    const auto found = registered.constFind(row);
    return found != registered.cend() ? found->lock() : nullptr;
}

// Sweeping at a mark that grows with the survivors keeps the cost per read small. If 900 of 1024
// entries survive, the next sweep comes at 1800; if 300 do, it comes at 1024 again.
void ObjectContext::pruneRegistered(Table &table)
{
    if (table.registered.size() >= table.pruneAt) {
        table.registered.removeIf([](const auto &entry) { return entry.value().expired(); });
        table.pruneAt = std::max<qsizetype>(1024, table.registered.size() * 2);
    }
}

// Looks in memory first, so an object with unsaved changes, or one marked deleted, comes back as
// it is. Null when the store has no such row.
std::shared_ptr<ManagedObject> ObjectContext::objectForRow(int entity, qint64 row)
{
    if (auto existing = registeredObject(entity, row))
        return existing;
    sqlite::Statement &byKey = *m_tables[entity]->byKey;
    byKey.reset();
    byKey.bind(1, row);
    std::shared_ptr<ManagedObject> object;
    if (byKey.step() == SQLITE_ROW)
        object = materialize(entity, byKey);
    byKey.reset();
    return object;
}

// Finds the objects whose key column holds the given row, in pk order. The match is made on stored
// keys and takes no account of links changed in memory, which is why loadToMany() filters the
// answer.
QList<std::shared_ptr<ManagedObject>> ObjectContext::objectsReferencing(int entity, int keyRelationship, qint64 row)
{
    Table &table = *m_tables[entity];
    std::shared_ptr<sqlite::Statement> &select = table.byRelationship[keyRelationship];
    if (!select) {
        select = std::make_shared<sqlite::Statement>(
            m_db, "SELECT " + table.selectColumns + " FROM " + table.name + " WHERE "
                      + quoted(m_model->entity(entity).relationships[keyRelationship].name) + " = ? ORDER BY pk");
    }
    QList<std::shared_ptr<ManagedObject>> objects;
    if (!select->isValid())
        return objects;
    // Keeps the statement alive and unshared while rows are turned into
    // objects (which runs no other query).
    const std::shared_ptr<sqlite::Statement> running = std::exchange(select, nullptr);
    running->reset();
    running->bind(1, row);
    while (running->step() == SQLITE_ROW) {
        if (auto object = materialize(entity, *running))
            objects.append(object);
    }
    running->reset();
    table.byRelationship[keyRelationship] = running;
    return objects;
}

// Finds objects of the remembered fetch whose same relationship is still unread, so that one query
// can serve them together with the owner. It walks forward from the owner first and then backward,
// which suits code going through a result from front to back. Empty when the owner is not part of
// that fetch.
std::vector<std::shared_ptr<ManagedObject>> ObjectContext::unreadNeighbours(const ManagedObject &owner,
                                                                          int relationship, qsizetype count)
{
    std::vector<std::shared_ptr<ManagedObject>> neighbours;
    FetchGroup *group = m_lastFetch.get();
    if (!group || group->entity != owner.m_entity || count <= 0)
        return neighbours;
    // Built at the first relationship read, so a fetch whose to-many lists are not asked for does
    // not pay for it.
    if (group->positions.isEmpty()) {
        group->positions.reserve(qsizetype(group->objects.size()));
        for (size_t i = 0; i < group->objects.size(); ++i) {
            if (const auto object = group->objects[i].lock())
                group->positions.insert(object.get(), qsizetype(i));
        }
    }
    const auto found = group->positions.constFind(&owner);
    if (found == group->positions.cend())
        return neighbours;
    const qsizetype at = *found;
    const qsizetype size = qsizetype(group->objects.size());
    // A list that is already loaded is left alone, because reading it again would replace it.
    auto consider = [&](qsizetype index) {
        auto other = group->objects[size_t(index)].lock();
        if (!other || other->m_deleted || other->m_row <= 0 || other->m_context.lock().get() != this
            || std::as_const(*other).manySlot(relationship).loaded)
            return;
        neighbours.push_back(std::move(other));
    };
    for (qsizetype i = at + 1; i < size && qsizetype(neighbours.size()) < count; ++i)
        consider(i);
    for (qsizetype i = at - 1; i >= 0 && qsizetype(neighbours.size()) < count; --i)
        consider(i);
    return neighbours;
}

// Fills the owner's to-many slot and, with the same query, those of up to 63 neighbours. The links
// are read from the key column in the destination's table; isLinkedFrom() then drops objects that
// no longer point to the reader in memory.
void ObjectContext::loadToMany(const ManagedObject &owner, int relationship)
{
    const ObjectModel::Link &link = m_model->link(owner.m_entity, relationship);
    // Held while their rows are read: a neighbour only the fetch group knew
    // of would otherwise go before its slot is filled.
    const std::vector<std::shared_ptr<ManagedObject>> neighbours =
        unreadNeighbours(owner, relationship, kToManyBatch - 1);
    if (neighbours.empty()) {
        owner.manySlot(relationship).loaded = true;
        QList<std::shared_ptr<ManagedObject>> objects = objectsReferencing(link.destination, link.inverse, owner.m_row);
        objects.removeIf([&owner, &link](const auto &object) { return !owner.isLinkedFrom(*object, link.inverse); });
        owner.manySlot(relationship).objects = std::move(objects);
        return;
    }

    // The owner and the neighbours get their entries up front, so one without linked rows ends
    // with an empty list.
    QHash<qint64, QList<std::shared_ptr<ManagedObject>>> read; // by owner row
    read.reserve(qsizetype(neighbours.size()) + 1);
    read.insert(owner.m_row, {});
    for (const auto &neighbour : neighbours)
        read.insert(neighbour->m_row, {});

    Table &table = *m_tables[link.destination];
    const QByteArray keyColumn = quoted(m_model->entity(link.destination).relationships[link.inverse].name);
    std::shared_ptr<sqlite::Statement> &select = table.byRelationshipBatch[link.inverse];
    if (!select) {
        select = std::make_shared<sqlite::Statement>(
            m_db, "SELECT " + table.selectColumns + " FROM " + table.name + " WHERE " + keyColumn + " IN ("
                      + QByteArrayList(kToManyBatch, "?").join(", ") + ") ORDER BY " + keyColumn + ", pk");
    }
    if (select->isValid()) {
        // The key's place in the result row, after the pk and the eager attributes. With 3 eager
        // attributes and the second key it is 1 + 3 + 1 = 5.
        const int keyColumnIndex = 1 + int(table.eagerAttributes.size()) + int(table.keyRelationships.indexOf(link.inverse));
        // Keeps the statement alive and unshared while rows are turned into
        // objects (which runs no other query).
        const std::shared_ptr<sqlite::Statement> running = std::exchange(select, nullptr);
        running->reset();
        int parameter = 1;
        for (auto it = read.cbegin(); it != read.cend(); ++it)
            running->bindInt64(parameter++, it.key());
        // The statement has 64 placeholders whatever the size of the group. With 10 owners,
        // parameters 11 to 64 repeat the owner's row.
        while (parameter <= kToManyBatch)
            running->bindInt64(parameter++, owner.m_row); // a repeated key matches nothing more
        while (running->step() == SQLITE_ROW) {
            const auto found = read.find(running->columnInt64(keyColumnIndex));
            if (found == read.end())
                continue;
            if (auto object = materialize(link.destination, *running))
                found->append(std::move(object));
        }
        running->reset();
        table.byRelationshipBatch[link.inverse] = running;
    }

    // Takes the reader's objects out of the map and marks the slot as read, so unreadNeighbours()
    // passes over it from then on.
    auto fill = [&](const ManagedObject &reader) {
        QList<std::shared_ptr<ManagedObject>> objects = read.take(reader.m_row);
        objects.removeIf([&reader, &link](const auto &object) { return !reader.isLinkedFrom(*object, link.inverse); });
        ManySlot &slot = reader.manySlot(relationship);
        slot.objects = std::move(objects);
        slot.loaded = true;
    };
    fill(owner);
    for (const auto &neighbour : neighbours)
        fill(*neighbour);
}

// Reads one attribute of one row from the store. A row that is not there gives the type's default,
// while a failed query gives nullopt, so the caller can tell an error from an empty value.
std::optional<QVariant> ObjectContext::loadAttribute(int entity, qint64 row, int attribute)
{
    const AttributeDescription &description = m_model->entity(entity).attributes[attribute];
    if (description.type == AttributeType::Binary)
        StoreReadCounter::countBinaryRead(m_model->entity(entity).name, description.name);
    sqlite::Statement select(m_db, "SELECT " + quoted(description.name) + " FROM " + m_tables[entity]->name
                                       + " WHERE pk = ?");
    if (!select.isValid())
        return std::nullopt;
    select.bind(1, row);
    const int step = select.step();
    if (step == SQLITE_ROW)
        return select.column(0, description.type);
    if (step == SQLITE_DONE)
        return defaultValue(description.type);
    qCWarning(lcPlatform) << "cannot read" << description.name << sqlite3_errmsg(m_db);
    return std::nullopt;
}

// Asks the store, then takes unsaved changes into account: deleted objects drop out, updated ones
// are tested again and new ones that match are added. On failure it returns nullopt and fills
// *error when given; an empty list means that nothing matched.
std::optional<QList<std::shared_ptr<ManagedObject>>> ObjectContext::executeFetchRequest(const FetchRequest &request,
                                                                                        Error *error)
{
    auto fail = [error](const Error &reason) -> std::optional<QList<std::shared_ptr<ManagedObject>>> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (!onOwnThread())
        return fail(wrongThread());
    const int entity = m_model->entityIndex(request.entityName);
    if (entity < 0)
        return fail(StoreErrors::make(StoreErrors::UnknownEntity,
                                      QStringLiteral("no entity \"%1\"").arg(request.entityName)));
    const EntityDescription &description = m_model->entity(entity);
    const Table &table = *m_tables[entity];

    QByteArray sql = "SELECT " + table.selectColumns + " FROM " + table.name;
    QVariantList values;
    if (request.predicate) {
        sql += " WHERE ";
        if (auto reason = request.predicate->toSql(description, &sql, &values))
            return fail(*reason);
    }
    QByteArrayList order;
    for (const SortDescriptor &sort : request.sortDescriptors) {
        const int index = description.attributeIndex(sort.key);
        // Only the entity's own names reach the query.
        if (index < 0 || description.attributes[index].type == AttributeType::Binary) {
            return fail(StoreErrors::make(StoreErrors::UnknownAttribute,
                                          QStringLiteral("cannot sort %1 by \"%2\"").arg(description.name, sort.key)));
        }
        order << quoted(sort.key) + (sort.ascending ? " ASC" : " DESC");
    }
    // Settles ties and orders a fetch without sort descriptors, so the same rows come back in the
    // same order and LIMIT cuts at a fixed place.
    order << "pk ASC";
    sql += " ORDER BY " + order.join(", ");

    auto pendingOfEntity = [entity](const std::vector<std::shared_ptr<ManagedObject>> &list) {
        return std::any_of(list.begin(), list.end(), [entity](const auto &object) { return object->m_entity == entity; });
    };
    // Unsaved changes of this entity keep the limit out of the SQL. With a limit of 10, one
    // deleted object among the first 10 rows would leave 9 although an eleventh row may match, so
    // the cut is made at the end instead.
    const bool pending = pendingOfEntity(m_inserted) || pendingOfEntity(m_updated) || pendingOfEntity(m_deleted);
    if (request.fetchLimit > 0 && !pending)
        sql += " LIMIT " + QByteArray::number(request.fetchLimit);

    sqlite::Statement select(m_db, sql);
    if (!select.isValid())
        return fail(sqlite::lastError(m_db, QStringLiteral("fetch %1").arg(description.name)));
    for (int i = 0; i < values.size(); ++i)
        select.bind(i + 1, values[i]);

    QList<std::shared_ptr<ManagedObject>> results;
    QSet<const ManagedObject *> found;
    int step;
    while ((step = select.step()) == SQLITE_ROW) {
        auto object = materialize(entity, select);
        // The row of an object deleted but not yet saved is still in the store, so the query
        // returns it.
        if (!object || object->m_deleted)
            continue;
        // An unsaved change may make the stored row's answer stale.
        if (object->m_updated && request.predicate && !request.predicate->evaluate(*object))
            continue;
        results.append(object);
        if (pending)
            found.insert(object.get()); // only pending objects are looked up
    }
    // The loop ends on an error as well, and a partial result must not pass for a complete one.
    if (step != SQLITE_DONE)
        return fail(sqlite::lastError(m_db, QStringLiteral("fetch %1").arg(description.name)));

    if (pending) {
        // Objects may match in memory alone: updated ones whose stored row did not, and new ones
        // that have no row yet. The set keeps out those already in the results.
        bool added = false;
        auto addMatching = [&](const std::vector<std::shared_ptr<ManagedObject>> &list) {
            for (const auto &object : list) {
                if (object->m_entity != entity || object->m_deleted || found.contains(object.get()))
                    continue;
                if (request.predicate && !request.predicate->evaluate(*object))
                    continue;
                results.append(object);
                found.insert(object.get());
                added = true;
            }
        };
        addMatching(m_updated);
        addMatching(m_inserted);
        if (added && !request.sortDescriptors.isEmpty()) {
            // A stable sort leaves objects that tie in the order they were gathered, the query's
            // rows ahead of the ones appended.
            std::stable_sort(results.begin(), results.end(), [&request](const auto &left, const auto &right) {
                for (const SortDescriptor &sort : request.sortDescriptors) {
                    const int order = compareStoredValues(left->value(sort.key), right->value(sort.key));
                    if (order != 0)
                        return sort.ascending ? order < 0 : order > 0;
                }
                return false;
            });
        }
        if (request.fetchLimit > 0 && results.size() > request.fetchLimit)
            results.resize(request.fetchLimit);
    }
    const bool hasToMany = std::any_of(description.relationships.cbegin(), description.relationships.cend(),
                                       [](const RelationshipDescription &relationship) { return relationship.toMany; });
    // Remembers the result for unreadNeighbours() through weak references, so it does not keep the
    // objects alive. Fetches with fewer than two results, or of an entity without to-many
    // relationships, leave the previous group in place.
    if (hasToMany && results.size() > 1) {
        auto group = std::make_unique<FetchGroup>();
        group->entity = entity;
        group->objects.assign(results.cbegin(), results.cend());
        m_lastFetch = std::move(group);
    }
    return results;
}

// A temporary ID has no row to look up, and an ID of another store could name an unrelated row
// here, so both give null. So does an object deleted in memory, even while its row is still
// stored.
std::shared_ptr<ManagedObject> ObjectContext::existingObjectWithID(const ObjectID &id)
{
    if (!onOwnThread() || id.isTemporaryID() || id.storeIdentifier != m_uuid)
        return nullptr;
    const int entity = m_model->entityIndex(id.entityName);
    if (entity < 0)
        return nullptr;
    auto object = objectForRow(entity, id.primaryKey);
    return object && !object->m_deleted ? object : nullptr;
}

} // namespace platform
