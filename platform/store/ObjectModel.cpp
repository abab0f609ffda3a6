/*
 * Holds the entities and migration steps of a store's model, checks them and makes objects from
 * them. Entities and steps are added first, in any order; finalize() then checks their names and
 * resolves each relationship to a Link with the destination's index, the inverse's index and
 * whether this side stores the key. Adding anything later clears m_finalized, so finalize() has to
 * run again. newObject() needs the model to be owned by a shared_ptr, because it hands that
 * ownership on to the objects it prepares.
 */
#include "platform/store/ObjectModel.h"

#include "platform/store/ManagedObject.h"
#include "platform/store/StoreErrors.h"

#include <QRegularExpression>

#include <algorithm>

namespace platform {

namespace {

// Accepts ASCII letters, digits and underscores after a leading letter: "note_2" passes, while
// "2note", "_note" and an empty name fail.
bool isIdentifier(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

Error modelError(const QString &what)
{
    return StoreErrors::make(StoreErrors::IncompatibleStore, QStringLiteral("invalid model: ") + what);
}

std::optional<Error> checkStep(const MigrationStep &step, int version)
{
    // In a model of version 3, steps from 1 and 2 pass and a step from 3 is refused.
    if (step.fromVersion < 1 || step.fromVersion >= version)
        return modelError(QStringLiteral("a step from version %1 of a model of version %2")
                              .arg(step.fromVersion)
                              .arg(version));
    for (const ModelChange &change : step.changes) {
        const bool renamed = change.kind == ModelChange::Kind::RenameAttribute;
        // The names go into the step's SQL as they are.
        if (!isIdentifier(change.entity) || !isIdentifier(change.attribute) || change.attribute == QLatin1String("pk")
            || (renamed && (!isIdentifier(change.newName) || change.newName == QLatin1String("pk"))))
            return modelError(QStringLiteral("the step from version %1 changes %2.%3")
                                  .arg(step.fromVersion)
                                  .arg(change.entity, change.attribute));
    }
    return std::nullopt;
}

} // namespace

ObjectModel::ObjectModel(int version)
    : m_version(version)
{
}

void ObjectModel::addEntity(EntityDescription entity, Factory factory)
{
    // The size before the append is the index the new entry gets, so this has to come first.
    m_byName.insert(entity.name, m_entities.size());
    // Computed before the next line moves entity away.
    auto layout = AttributeLayout::of(entity);
    m_entities.append(Entry{std::move(entity), std::move(factory), {}, std::move(layout)});
    m_finalized = false;
}

void ObjectModel::addMigrationStep(MigrationStep step)
{
    // Inserting before the first step with a higher fromVersion keeps the list ascending: adding 2
    // to 1, 3 gives 1, 2, 3.
    const auto later = std::find_if(m_steps.begin(), m_steps.end(),
                                    [&](const MigrationStep &added) { return added.fromVersion > step.fromVersion; });
    m_steps.insert(later, std::move(step));
    m_finalized = false;
}

const MigrationStep *ObjectModel::migrationStep(int fromVersion) const
{
    for (const MigrationStep &step : m_steps) {
        if (step.fromVersion == fromVersion)
            return &step;
    }
    return nullptr;
}

std::optional<Error> ObjectModel::finalize()
{
    for (int s = 0; s < m_steps.size(); ++s) {
        if (auto fault = checkStep(m_steps[s], m_version))
            return fault;
        // Equal versions are neighbours because the steps are sorted. A gap, such as steps from 1
        // and 3 only, passes here.
        if (s > 0 && m_steps[s - 1].fromVersion == m_steps[s].fromVersion)
            return modelError(QStringLiteral("two steps from version %1").arg(m_steps[s].fromVersion));
    }
    for (int e = 0; e < m_entities.size(); ++e) {
        Entry &entry = m_entities[e];
        const EntityDescription &entity = entry.description;
        if (!isIdentifier(entity.name))
            return modelError(QStringLiteral("entity name \"%1\"").arg(entity.name));
        // Attributes and relationships share one set of names, so neither may repeat a name of the
        // other within an entity.
        QStringList names;
        for (const AttributeDescription &attribute : entity.attributes)
            names << attribute.name;
        for (const RelationshipDescription &relationship : entity.relationships)
            names << relationship.name;
        for (const QString &name : names) {
            // "pk" is the primary key column of every table.
            if (!isIdentifier(name) || name == QLatin1String("pk") || names.count(name) != 1)
                return modelError(QStringLiteral("%1.%2").arg(entity.name, name));
        }
        // Cleared so that a repeated finalize() does not append twice; each link has the same
        // position as its relationship.
        entry.links.clear();
        for (const RelationshipDescription &relationship : entity.relationships) {
            Link link;
            link.destination = entityIndex(relationship.destination);
            if (link.destination < 0)
                return modelError(QStringLiteral("%1.%2 has no destination").arg(entity.name, relationship.name));
            const EntityDescription &destination = m_entities[link.destination].description;
            link.inverse = destination.relationshipIndex(relationship.inverse);
            if (link.inverse < 0)
                return modelError(QStringLiteral("%1.%2 has no inverse").arg(entity.name, relationship.name));
            const RelationshipDescription &inverse = destination.relationships[link.inverse];
            // Both sides have to name each other, otherwise following the inverse would not lead
            // back here.
            if (inverse.destination != entity.name || inverse.inverse != relationship.name)
                return modelError(QStringLiteral("%1.%2 and its inverse disagree").arg(entity.name, relationship.name));
            if (relationship.toMany && inverse.toMany)
                return modelError(QStringLiteral("%1.%2 is many-to-many").arg(entity.name, relationship.name));
            if (!relationship.toMany) {
                if (inverse.toMany) {
                    // In a one-to-many pair the key is on the to-one side, as each of its rows
                    // refers to at most one object.
                    link.storesKey = true;
                } else if (inverse.deleteRule != relationship.deleteRule) {
                    // One-to-one: the owned side (whose owner cascades to it)
                    // keeps the key.
                    link.storesKey = inverse.deleteRule == DeleteRule::Cascade;
                } else {
                    // With equal delete rules the greater name decides, so both sides reach the
                    // same answer: between "Author" and "Note", "Note" keeps the key.
                    link.storesKey = entity.name > destination.name
                        || (entity.name == destination.name && relationship.name > inverse.name);
                }
            }
            entry.links.append(link);
        }
    }
    m_finalized = true;
    return std::nullopt;
}

std::shared_ptr<ManagedObject> ObjectModel::newObject(const QString &entityName) const
{
    return newObject(entityIndex(entityName));
}

std::shared_ptr<ManagedObject> ObjectModel::newObject(int index) const
{
    // An unknown entity name arrives as a negative index and gives nullptr. The expired() test is
    // needed because shared_from_this() below throws when no shared_ptr owns the model.
    if (index < 0 || index >= m_entities.size() || weak_from_this().expired())
        return nullptr;
    const Entry &entry = m_entities[index];
    std::shared_ptr<ManagedObject> object = entry.factory ? entry.factory() : std::make_shared<ManagedObject>();
    // A record class prepares itself for its model's entity.
    if (object && (object->m_model.get() != this || object->m_entity != index))
        object->prepare(shared_from_this(), index);
    return object;
}

} // namespace platform
