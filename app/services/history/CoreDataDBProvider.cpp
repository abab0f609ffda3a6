/*
 * Opens the log database and runs creates, fetches, deletes and saves through one object context.
 * setupDB() has to succeed first: until then m_context is null, and each operation checks it
 * before doing anything else. Deletes and saves also check which context an object belongs to, and
 * both end in saveContext(), which writes the pending changes of the whole context, not just those
 * of the object passed in.
 */
#include "app/services/history/CoreDataDBProvider.h"

#include "app/services/history/KovaModel.h"
#include "platform/foundation/Logging.h"
#include "platform/store/StoreErrors.h"
#include "platform/store/StoreFolders.h"

namespace {

// Returned by reference so that centralDbProvider() can fill the slot and resetCentralDbProvider()
// can empty it. A caller still holding the old provider keeps it alive after a reset.
std::shared_ptr<CoreDataDBProvider> &centralSlot()
{
    static std::shared_ptr<CoreDataDBProvider> provider;
    return provider;
}

platform::Error foreignObjectError()
{
    return platform::StoreErrors::make(platform::StoreErrors::ForeignObject,
                                       QStringLiteral("the object belongs to another store context"));
}

} // namespace

CoreDataDBProvider::CoreDataDBProvider(QString storeDirectory)
    : m_storeDirectory(std::move(storeDirectory))
    , m_setupError(platform::StoreErrors::make(platform::StoreErrors::StoreNotOpen,
                                               QStringLiteral("the store has not been set up")))
{
}

std::shared_ptr<CoreDataDBProvider> CoreDataDBProvider::centralDbProvider()
{
    std::shared_ptr<CoreDataDBProvider> &provider = centralSlot();
    if (!provider) {
        // The slot is filled before the setup runs and stays filled if it fails, so later calls
        // return the same provider without another attempt.
        provider = std::make_shared<CoreDataDBProvider>();
        std::optional<platform::Error> error;
        // The lambda writes to a local by reference, which relies on sync() returning only after
        // the block has run.
        centralDbSerialQueue().sync([&] { error = provider->setupDB(); });
        if (error) {
            qCCritical(lcPlatform).noquote()
                << QStringLiteral("log database unavailable: %1 %2").arg(error->domain, error->description);
        }
    }
    return provider;
}

DbSerialQueue &CoreDataDBProvider::centralDbSerialQueue()
{
    static DbSerialQueue queue;
    return queue;
}

void CoreDataDBProvider::resetCentralDbProvider()
{
    centralSlot().reset();
}

std::optional<platform::Error> CoreDataDBProvider::setupDB()
{
    // An open store is left alone, so repeated calls do no harm; after a failure the context is
    // still null and a new call tries again.
    if (m_context)
        return std::nullopt;
    m_setupError = seuptCoreData();
    return m_setupError;
}

std::optional<platform::Error> CoreDataDBProvider::seuptCoreData()
{
    const QString directory =
        m_storeDirectory.isEmpty() ? platform::StoreFolders::documentationDirectory() : m_storeDirectory;
    // Holds the answer for an empty folder path; when open() is reached and fails, it puts its own
    // reason here.
    platform::Error error = platform::StoreErrors::make(platform::StoreErrors::StoreNotOpen,
                                                        QStringLiteral("no folder for the log database"));
    if (!directory.isEmpty()) {
        const std::shared_ptr<const platform::ObjectModel> model = KovaModel::model();
        if (model->isFinalized())
            m_context = platform::ObjectContext::open(directory + QLatin1Char('/') + storeFileName(), model, &error);
    }
    if (m_context)
        return std::nullopt;
    qCWarning(lcPlatform).noquote() << QStringLiteral("Failed to initalize persistent store: %1\n%2")
                                           .arg(error.description, QStringLiteral("{domain = %1; code = %2}")
                                                                       .arg(error.domain)
                                                                       .arg(error.code));
    return error;
}

platform::Error CoreDataDBProvider::notOpenError() const
{
    // The code is StoreNotOpen whatever the cause; the cause survives in the text, as in "the
    // store is not open: the store has not been set up".
    if (m_setupError)
        return platform::StoreErrors::make(platform::StoreErrors::StoreNotOpen,
                                           QStringLiteral("the store is not open: ") + m_setupError->description);
    return platform::StoreErrors::make(platform::StoreErrors::StoreNotOpen, QStringLiteral("the store is not open"));
}

DbProvider::ObjectPtr CoreDataDBProvider::createObjectWithEntityName(const QString &entityName)
{
    if (!m_context)
        return nullptr;
    // Made from the model alone, so it has no context yet; saveObject() inserts it.
    return m_context->model().newObject(entityName);
}

DbProvider::ObjectPtr CoreDataDBProvider::createObjectWithEntityNameAndSave(const QString &entityName)
{
    if (!m_context)
        return nullptr;
    return m_context->insertNewObject(entityName);
}

std::optional<QList<DbProvider::ObjectPtr>>
CoreDataDBProvider::fetchObjectsWithEntityName(const QString &entityName,
                                               const std::optional<platform::Predicate> &condition,
                                               const QList<platform::SortDescriptor> &sorts, platform::Error *error)
{
    // No value means the fetch failed, which callers can tell from an empty list, meaning no
    // match.
    if (!m_context) {
        if (error)
            *error = notOpenError();
        return std::nullopt;
    }
    platform::FetchRequest request = platform::FetchRequest::fetchRequestWithEntityName(entityName);
    request.predicate = condition;
    request.sortDescriptors = sorts;
    return m_context->executeFetchRequest(request, error);
}

DbProvider::ObjectPtr CoreDataDBProvider::fetchObjectWithEntityName(const QString &entityName,
                                                                    const std::optional<platform::Predicate> &condition,
                                                                    const QList<platform::SortDescriptor> &sorts,
                                                                    platform::Error *error)
{
    if (!m_context) {
        if (error)
            *error = notOpenError();
        return nullptr;
    }
    platform::FetchRequest request = platform::FetchRequest::fetchRequestWithEntityName(entityName);
    request.predicate = condition;
    request.sortDescriptors = sorts;
    request.fetchLimit = 1; // the store reads one row, not all of them
    const auto objects = m_context->executeFetchRequest(request, error);
    // nullptr covers both a failed fetch and one without a match.
    return objects && !objects->isEmpty() ? objects->first() : nullptr;
}

std::optional<platform::Error> CoreDataDBProvider::deleteObject(const ObjectPtr &object)
{
    if (!m_context)
        return notOpenError();
    // A null object counts as already deleted, and nothing is saved.
    if (!object)
        return std::nullopt;
    const auto owner = object->managedObjectContext();
    if (!owner)
        return std::nullopt; // never stored: there is nothing to delete
    // Checked before the context is touched, so an object from another store is refused without
    // side effects.
    if (owner != m_context)
        return foreignObjectError();
    m_context->deleteObject(object);
    return saveContext();
}

std::optional<platform::Error> CoreDataDBProvider::saveObject(const ObjectPtr &object)
{
    if (!m_context)
        return notOpenError();
    // A null object skips the insert and just saves what is pending.
    if (object) {
        const auto owner = object->managedObjectContext();
        if (owner && owner != m_context)
            return foreignObjectError();
        // An object without a context is adopted first; a refused insert is reported as a foreign
        // object, and no save follows.
        if (!owner && !m_context->insertObject(object))
            return foreignObjectError();
    }
    return saveContext();
}

std::optional<platform::Error> CoreDataDBProvider::saveContext()
{
    if (!m_context)
        return notOpenError();
    // With nothing pending, the save is skipped and counts as success.
    if (!m_context->hasChanges())
        return std::nullopt;
    return m_context->save();
}
