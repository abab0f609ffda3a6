/*
 * Implements a stored object whose attributes and relationships are reached by name and fetched
 * from its context when first needed. Attribute access resolves a name to an index, then reads or
 * writes m_values; writes also report the object to the context as changed. Relationship changes
 * go through link(), which updates both ends together so that the two sides never disagree in
 * memory. Only the side whose row keeps the key counts as changed by a new link. An object made
 * without a valid entity has an empty description, so lookups on it fail with a warning.
 */
#include "platform/store/ManagedObject.h"

#include "platform/foundation/Logging.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/ObjectModel.h"

#include <atomic>
#include <utility>

namespace platform {

namespace {
// Atomic, so objects made on different threads still get different ids.
std::atomic<quint64> g_nextTemporaryId{1};

const EntityDescription &emptyEntity()
{
    static const EntityDescription entity;
    return entity;
}
} // namespace

ManagedObject::ManagedObject() = default;

ManagedObject::ManagedObject(std::shared_ptr<const ObjectModel> model, const QString &entityName)
{
    const int index = model ? model->entityIndex(entityName) : -1;
    // With no model or an unknown entity the object stays unprepared: no attributes, no slots.
    if (index >= 0)
        prepare(std::move(model), index);
}
ManagedObject::ManagedObject(std::shared_ptr<const ObjectModel> model, int entityIndex)
{
    if (model && entityIndex >= 0 && entityIndex < model->entityCount())
        prepare(std::move(model), entityIndex);
}

ManagedObject::~ManagedObject() = default;

void ManagedObject::prepare(std::shared_ptr<const ObjectModel> model, int entityIndex)
{
    m_model = std::move(model);
    m_entity = entityIndex;
    m_temporaryId = g_nextTemporaryId++;
    // A new object has nothing in the store to wait for, so its binary values count as loaded.
    m_values.reset(m_model->layout(entityIndex), true);
    const EntityDescription &description = m_model->entity(entityIndex);
    m_slots.reset(int(description.relationships.size()));
    for (int r = 0; r < m_slots.size(); ++r) {
        // Exactly one form fits each relationship, and the accessors rely on it. The slots set
        // below start as loaded and empty, so a new object does not query the store for its links.
        if (m_model->link(entityIndex, r).storesKey)
            continue; // slots start as KeySlot
        if (description.relationships[r].toMany)
            m_slots[r] = ManySlot{};
        else
            m_slots[r] = OneSlot{};
    }
}

const EntityDescription &ManagedObject::entity() const
{
    return m_model ? m_model->entity(m_entity) : emptyEntity();
}

std::shared_ptr<ObjectContext> ManagedObject::managedObjectContext() const
{
    return m_context.lock();
}

ObjectID ManagedObject::objectID() const
{
    ObjectID id;
    if (m_store)
        id.storeIdentifier = m_store->identifier;
    id.entityName = entityName();
    id.primaryKey = m_row;
    id.temporaryId = m_temporaryId;
    return id;
}

int ManagedObject::attributeIndexOrWarn(const QString &attribute) const
{
    const int index = entity().attributeIndex(attribute);
    if (index < 0)
        qCWarning(lcPlatform) << "entity" << entityName() << "has no attribute" << attribute;
    return index;
}

int ManagedObject::relationshipIndexOrWarn(const QString &relationship, bool toMany) const
{
    const int index = entity().relationshipIndex(relationship);
    // A relationship of the wrong kind is refused like an unknown one, which keeps callers from
    // reading a list slot as a single one or the reverse.
    if (index < 0 || entity().relationships[index].toMany != toMany) {
        qCWarning(lcPlatform) << "entity" << entityName() << "has no" << (toMany ? "to-many" : "to-one")
                              << "relationship" << relationship;
        return -1;
    }
    return index;
}

int ManagedObject::attributeIndexAt(int index, const QString &attribute) const
{
    const EntityDescription &description = entity();
    // The index is only a hint that saves the search. It is used when the name at that place
    // matches; otherwise the attribute is looked up by name, so a wrong hint costs time but cannot
    // reach another attribute.
    if (index >= 0 && index < description.attributes.size() && description.attributes[index].name == attribute)
        return index;
    return attributeIndexOrWarn(attribute);
}

QVariant ManagedObject::storedValue(int index) const
{
    if (index < 0)
        return {};
    // Only a binary value can be unloaded. Without a context it reads as invalid and stays
    // unloaded.
    if (!m_values.isLoaded(index)) {
        auto context = m_context.lock();
        if (!context)
            return {};
        std::optional<QVariant> stored = context->loadAttribute(m_entity, m_row, index);
        if (!stored)
            return {}; // stays unloaded; the next read tries again
        // Written straight to m_values rather than through storeValue(), because fetching a value
        // must not mark the object as changed.
        m_values.setText(index, std::move(*stored));
    }
    return m_values.get(index);
}

void ManagedObject::storeValue(int index, const QVariant &value)
{
    if (index < 0)
        return;
    m_values.set(index, value);
    // Happens even when the new value equals the old one.
    markChanged();
}

QVariant ManagedObject::value(const QString &attribute) const
{
    return storedValue(attributeIndexOrWarn(attribute));
}

void ManagedObject::setValue(const QString &attribute, const QVariant &value)
{
    storeValue(attributeIndexOrWarn(attribute), value);
}

QVariant ManagedObject::valueAt(int index, const QString &attribute) const
{
    return storedValue(attributeIndexAt(index, attribute));
}

qint64 ManagedObject::integerValueAt(int index, const QString &attribute) const
{
    const int found = attributeIndexAt(index, attribute);
    // An unknown attribute is treated as Binary, which avoids asking for the type at -1. It ends
    // in the default branch, where storedValue() gives an invalid QVariant and the result is 0.
    // Integers and flags are read from their cell without making a QVariant.
    switch (found < 0 ? AttributeType::Binary : m_values.type(found)) {
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Int64:
    case AttributeType::Bool:
        return m_values.integer(found);
    default:
        return storedValue(found).toLongLong();
    }
}

double ManagedObject::doubleValueAt(int index, const QString &attribute) const
{
    const int found = attributeIndexAt(index, attribute);
    switch (found < 0 ? AttributeType::Binary : m_values.type(found)) {
    case AttributeType::Float:
    case AttributeType::Double:
        return m_values.real(found);
    default:
        return storedValue(found).toDouble();
    }
}

void ManagedObject::setValueAt(int index, const QString &attribute, const QVariant &value)
{
    storeValue(attributeIndexAt(index, attribute), value);
}

void ManagedObject::markChanged()
{
    // An object already inserted, deleted or updated is not reported again, so the context hears
    // of a run of changes once.
    if (m_inserted || m_deleted || m_updated)
        return;
    auto context = m_context.lock();
    if (!context)
        return;
    m_updated = true;
    // shared_from_this() requires that a shared_ptr owns the object, so one with a context must
    // not live on the stack.
    context->markUpdated(shared_from_this());
}

void ManagedObject::loadSlot(int relationship) const
{
    // Serves only the side that does not keep the key; a KeySlot has no loaded flag and is
    // resolved in slotTarget().
    const bool toMany = entity().relationships[relationship].toMany;
    bool &loaded = toMany ? manySlot(relationship).loaded : oneSlot(relationship).loaded;
    if (loaded)
        return;
    auto context = m_context.lock();
    if (!context || m_row <= 0)
        return; // stays unloaded until the object is in a store
    if (toMany) {
        context->loadToMany(*this, relationship);
        return;
    }
    // Set before the query, so finding nothing is remembered too and the next read does not ask
    // the store again.
    loaded = true;
    const ObjectModel::Link &link = m_model->link(m_entity, relationship);
    for (const auto &object : context->objectsReferencing(link.destination, link.inverse, m_row)) {
        // The context offers candidates by stored key, and the first that still points here is
        // taken. If row 7 names this object but was relinked in memory since, it is passed over.
        if (isLinkedFrom(*object, link.inverse)) {
            oneSlot(relationship).object = object;
            break;
        }
    }
}

bool ManagedObject::isLinkedFrom(const ManagedObject &object, int inverse) const
{
    // The row read may be stale: an unsaved change can have moved the
    // object. Whether it points here is read from its own slot, without
    // looking its destination up.
    if (object.m_deleted)
        return false;
    // A live target decides alone, even if keyRow says otherwise. loadSlot() calls this only with
    // m_row above 0, so there a keyRow of 0 never matches.
    const KeySlot &slot = object.keySlot(inverse);
    if (const auto target = slot.target.lock())
        return target.get() == this;
    // No destination in memory: the key names it, and this object is the one
    // object of its row.
    return slot.keyRow == m_row;
}

std::shared_ptr<ManagedObject> ManagedObject::slotTarget(int relationship) const
{
    const ObjectModel::Link &link = m_model->link(m_entity, relationship);
    if (link.storesKey) {
        // The weak target is tried first; once it has expired, the key finds the object again
        // through the context and the slot remembers it. A key of 0 with no live target means no
        // destination. The result may be an object marked deleted, which toOne() filters out.
        KeySlot &slot = keySlot(relationship);
        if (auto target = slot.target.lock())
            return target;
        if (slot.keyRow > 0) {
            if (auto context = m_context.lock()) {
                auto target = context->objectForRow(link.destination, slot.keyRow);
                slot.target = target;
                return target;
            }
        }
        return nullptr;
    }
    loadSlot(relationship);
    return oneSlot(relationship).object;
}

void ManagedObject::setSlot(int relationship, const std::shared_ptr<ManagedObject> &object)
{
    if (m_model->link(m_entity, relationship).storesKey) {
        KeySlot &slot = keySlot(relationship);
        slot.target = object;
        // Target and key change together, or an old key would bring back the former destination
        // once the weak target expired.
        slot.keyRow = object ? object->m_row : 0;
        // The key is part of this object's row, so the row has to be saved. The other branch has
        // no column of its own and marks nothing.
        markChanged();
    } else {
        OneSlot &slot = oneSlot(relationship);
        // The slot now holds the newest state, so a later loadSlot() must not replace it with what
        // the store says.
        slot.loaded = true;
        slot.object = object;
    }
}

void ManagedObject::link(int relationship, const std::shared_ptr<ManagedObject> &object)
{
    const ObjectModel::Link &link = m_model->link(m_entity, relationship);
    // The slot indexes used below belong to this model and destination entity; on any other object
    // they could address a wrong slot.
    if (object && (object->m_model != m_model || object->m_entity != link.destination)) {
        qCWarning(lcPlatform) << "wrong destination for" << entityName() << entity().relationships[relationship].name;
        return;
    }
    // Keeps this object alive throughout, as the strong reference removed from the old destination
    // may be the last one.
    auto self = shared_from_this();
    // The to-many side passes the work to the other end, which has a single destination to
    // replace. Adding a child to a parent thus becomes setting the child's parent, and it leaves
    // its former parent on the way.
    if (entity().relationships[relationship].toMany) {
        if (object)
            object->link(link.inverse, self);
        return;
    }
    const auto old = slotTarget(relationship);
    // Also covers clearing a link that is already empty, so nothing is marked changed for it.
    if (old == object)
        return;
    const bool inverseToMany = m_model->entity(link.destination).relationships[link.inverse].toMany;
    if (inverseToMany) {
        if (old) {
            // The list has to be read from the store before it is edited; otherwise the edit would
            // work on an incomplete list.
            old->loadSlot(link.inverse);
            old->manySlot(link.inverse).objects.removeAll(self);
        }
        if (object) {
            object->loadSlot(link.inverse);
            auto &many = object->manySlot(link.inverse).objects;
            // Loading may already have brought this object into the list, and it must appear there
            // once.
            if (!many.contains(self))
                many.append(self);
        }
    } else {
        if (old)
            old->setSlot(link.inverse, nullptr);
        if (object) {
            // In a one-to-one relationship the new destination may be taken. With A linked to X
            // and B to Y, linking A to Y clears X's slot, then B's, then joins Y and A, leaving X
            // and B without a partner.
            const auto previous = object->slotTarget(link.inverse);
            if (previous && previous != self)
                previous->setSlot(relationship, nullptr);
            object->setSlot(link.inverse, self);
        }
    }
    setSlot(relationship, object);
}

std::shared_ptr<ManagedObject> ManagedObject::toOne(const QString &relationship) const
{
    const int index = relationshipIndexOrWarn(relationship, false);
    if (index < 0)
        return nullptr;
    auto target = slotTarget(index);
    // A destination waiting to be deleted reads as none, though the slot itself still holds it.
    return target && !target->m_deleted ? target : nullptr;
}

void ManagedObject::setToOne(const QString &relationship, const std::shared_ptr<ManagedObject> &object)
{
    const int index = relationshipIndexOrWarn(relationship, false);
    if (index >= 0)
        link(index, object);
}

QList<std::shared_ptr<ManagedObject>> ManagedObject::toMany(const QString &relationship) const
{
    const int index = relationshipIndexOrWarn(relationship, true);
    if (index < 0)
        return {};
    loadSlot(index);
    // The slot's own list, shared, unless an object in it waits to be deleted.
    QList<std::shared_ptr<ManagedObject>> result = std::as_const(manySlot(index).objects);
    // Filters the returned copy only; the slot's list keeps the deleted objects.
    result.removeIf([](const std::shared_ptr<ManagedObject> &object) { return object->m_deleted; });
    return result;
}

void ManagedObject::addToMany(const QString &relationship, const std::shared_ptr<ManagedObject> &object)
{
    const int index = relationshipIndexOrWarn(relationship, true);
    if (index >= 0 && object)
        link(index, object);
}

void ManagedObject::removeFromMany(const QString &relationship, const std::shared_ptr<ManagedObject> &object)
{
    const int index = relationshipIndexOrWarn(relationship, true);
    if (index < 0 || !object)
        return;
    const int inverse = m_model->link(m_entity, index).inverse;
    // Checks that the object really points here before clearing its link. Without that, removing
    // an object from a list it is not in would cut it off from its actual owner. The model and
    // entity are compared first, because the inverse index means nothing on another kind of
    // object.
    if (object->m_model == m_model && object->m_entity == m_model->link(m_entity, index).destination
        && object->slotTarget(inverse).get() == this)
        object->link(inverse, nullptr);
}

} // namespace platform
