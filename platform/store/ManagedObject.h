#pragma once

#include "platform/store/AttributeValues.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/LinkSlots.h"
#include "platform/store/ObjectID.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QExplicitlySharedDataPointer>
#include <QSharedData>

#include <memory>

namespace platform {

class ObjectContext;
class ObjectModel;

// One object of the store: a row of its entity's table while it lives in a
// context. Record classes derive from it and add typed accessors over
// value()/setValue() and the relationship calls.
//
// Values are read from the row when the object is fetched, except binary
// attributes, which are read from the store the first time they are asked
// for. Setting a value or a relationship marks the object changed; nothing
// reaches the store before the context is saved.
//
// Objects are used on the context's thread only.
class ManagedObject : public std::enable_shared_from_this<ManagedObject>
{
public:
    // An object of no entity; the model's factories prepare it.
    ManagedObject();
    // An object of `entityName` of `model`, in no context yet.
    ManagedObject(std::shared_ptr<const ObjectModel> model, const QString &entityName);
    // The same for the entity at `entityIndex` of `model`.
    ManagedObject(std::shared_ptr<const ObjectModel> model, int entityIndex);
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject &) = delete;
    ManagedObject &operator=(const ManagedObject &) = delete;

    const EntityDescription &entity() const;
    QString entityName() const { return entity().name; }

    // The context the object lives in; nullptr when it was never inserted,
    // or its context is gone.
    std::shared_ptr<ObjectContext> managedObjectContext() const;
    ObjectID objectID() const;

    bool isInserted() const { return m_inserted; } // waits to be written by a save
    bool isUpdated() const { return m_updated; }
    bool isDeleted() const { return m_deleted; }   // waits to be deleted by a save
    bool hasChanges() const { return m_inserted || m_updated || m_deleted; }

    // The attribute's value (defaults of EntityDescription when never set);
    // an invalid QVariant, with a warning, for a name the entity lacks.
    QVariant value(const QString &attribute) const;
    void setValue(const QString &attribute, const QVariant &value);

    qint64 integerValue(const QString &attribute) const { return value(attribute).toLongLong(); }
    double doubleValue(const QString &attribute) const { return value(attribute).toDouble(); }
    float floatValue(const QString &attribute) const { return static_cast<float>(value(attribute).toDouble()); }
    bool boolValue(const QString &attribute) const { return value(attribute).toBool(); }
    QString stringValue(const QString &attribute) const { return value(attribute).toString(); }
    QByteArray dataValue(const QString &attribute) const { return value(attribute).toByteArray(); }

    // Relationships. Setting one side sets the inverse too.
    std::shared_ptr<ManagedObject> toOne(const QString &relationship) const;
    void setToOne(const QString &relationship, const std::shared_ptr<ManagedObject> &object);
    QList<std::shared_ptr<ManagedObject>> toMany(const QString &relationship) const;
    void addToMany(const QString &relationship, const std::shared_ptr<ManagedObject> &object);
    void removeFromMany(const QString &relationship, const std::shared_ptr<ManagedObject> &object);

    template <class T>
    std::shared_ptr<T> toOneAs(const QString &relationship) const
    {
        return std::dynamic_pointer_cast<T>(toOne(relationship));
    }
    template <class T>
    QList<std::shared_ptr<T>> toManyAs(const QString &relationship) const
    {
        const QList<std::shared_ptr<ManagedObject>> objects = toMany(relationship);
        QList<std::shared_ptr<T>> result;
        result.reserve(objects.size());
        for (const auto &object : objects) {
            if (auto typed = std::dynamic_pointer_cast<T>(object))
                result.append(typed);
        }
        return result;
    }

protected:
    // For record classes, which know where each of their attributes is
    // declared: the same as value()/setValue() of `attribute`, found at
    // `index` without a search when the entity declares it there (else by
    // name, as an object of another model may).
    QVariant valueAt(int index, const QString &attribute) const;
    qint64 integerValueAt(int index, const QString &attribute) const;
    double doubleValueAt(int index, const QString &attribute) const;
    void setValueAt(int index, const QString &attribute, const QVariant &value);

private:
    friend class ObjectContext;
    friend class ObjectModel;

    KeySlot &keySlot(int relationship) const { return std::get<KeySlot>(m_slots[relationship]); }
    OneSlot &oneSlot(int relationship) const { return std::get<OneSlot>(m_slots[relationship]); }
    ManySlot &manySlot(int relationship) const { return std::get<ManySlot>(m_slots[relationship]); }

    void prepare(std::shared_ptr<const ObjectModel> model, int entityIndex);
    int attributeIndexOrWarn(const QString &attribute) const;
    int attributeIndexAt(int index, const QString &attribute) const;
    QVariant storedValue(int index) const;
    void storeValue(int index, const QVariant &value);
    int relationshipIndexOrWarn(const QString &relationship, bool toMany) const;
    void loadSlot(int relationship) const;
    // Whether `object`, read from a row whose key relationship `inverse`
    // named this object, still points here in memory.
    bool isLinkedFrom(const ManagedObject &object, int inverse) const;
    std::shared_ptr<ManagedObject> slotTarget(int relationship) const;
    void setSlot(int relationship, const std::shared_ptr<ManagedObject> &object);
    void link(int relationship, const std::shared_ptr<ManagedObject> &object);
    void markChanged();

    // The identifier of the store holding m_row, shared by all of its objects.
    struct StoreName : QSharedData
    {
        QString identifier;
    };

    std::shared_ptr<const ObjectModel> m_model;
    std::weak_ptr<ObjectContext> m_context;
    qint64 m_row = 0;
    quint64 m_temporaryId = 0;
    qint64 m_newRow = 0; // the row a save under way writes an inserted object to
    QExplicitlySharedDataPointer<const StoreName> m_store;
    int m_entity = -1;
    bool m_inserted = false;
    bool m_updated = false;
    bool m_deleted = false;
    mutable AttributeValues m_values;
    mutable LinkSlots m_slots;
};

} // namespace platform
