#pragma once

#include "platform/foundation/Error.h"
#include "platform/store/AttributeValues.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/MigrationStep.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

class ManagedObject;

// The set of entities a store holds, each with the factory that makes objects
// of its record class, and the schema version kept in the store file. Owned
// by a shared_ptr (objects keep their model alive).
//
// The model also carries the steps from each earlier version to the next, so
// a store of an older version is brought up to this one when it opens
// (ObjectContext::open).
class ObjectModel : public std::enable_shared_from_this<ObjectModel>
{
public:
    using Factory = std::function<std::shared_ptr<ManagedObject>()>;

    explicit ObjectModel(int version = 1);

    // Adds an entity; `factory` makes an empty object of its record class
    // (a plain ManagedObject when not given).
    void addEntity(EntityDescription entity, Factory factory = {});

    // Adds the step from step.fromVersion to the version after it; steps
    // may be added in any order.
    void addMigrationStep(MigrationStep step);

    // Checks names, destinations and inverses and works out which side of
    // each relationship keeps the link in its row; checks that every step
    // leads from an earlier version to the next, one per version, and names
    // plain identifiers. Call once after adding every entity and step; an
    // error names the first fault.
    std::optional<Error> finalize();
    bool isFinalized() const { return m_finalized; }

    int version() const { return m_version; }
    int entityCount() const { return m_entities.size(); }
    const EntityDescription &entity(int index) const { return m_entities[index].description; }
    int entityIndex(const QString &name) const { return m_byName.value(name, -1); }
    // The steps, oldest first.
    const QList<MigrationStep> &migrationSteps() const { return m_steps; }
    // The step from `fromVersion`, or nullptr when there is none.
    const MigrationStep *migrationStep(int fromVersion) const;

    // A new object of the entity's record class, not in any context; nullptr
    // for an unknown entity or a model not owned by a shared_ptr.
    std::shared_ptr<ManagedObject> newObject(const QString &entityName) const;
    // The same for the entity at `entityIndex`; nullptr for an index out of
    // range.
    std::shared_ptr<ManagedObject> newObject(int entityIndex) const;

    // What finalize() worked out for relationship `relationship` of `entity`.
    struct Link
    {
        int destination = -1; // entity index
        int inverse = -1;     // relationship index on the destination
        bool storesKey = false; // true: this side's row keeps the destination's primary key
    };
    const Link &link(int entity, int relationship) const { return m_entities[entity].links[relationship]; }

private:
    friend class ManagedObject;
    friend class ObjectContext;

    // Where an object of the entity keeps its attribute values. Held by
    // pointer so it stays put when entities are added; every object keeps
    // its model, and so its layout, alive.
    const AttributeLayout *layout(int entity) const { return m_entities[entity].layout.get(); }

    struct Entry
    {
        EntityDescription description;
        Factory factory;
        QList<Link> links;
        std::shared_ptr<const AttributeLayout> layout;
    };
    int m_version;
    bool m_finalized = false;
    QList<Entry> m_entities;
    QHash<QString, int> m_byName;
    QList<MigrationStep> m_steps;
};

} // namespace platform
