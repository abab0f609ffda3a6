#pragma once

#include "platform/foundation/Error.h"
#include "platform/store/EntityDescription.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

namespace platform {

class ManagedObject;

// A fetch condition: comparisons of an attribute with a value, joined by AND
// and OR. Values are always bound to the query, never written into it; the
// attribute names are checked against the entity before any SQL is built.
//
//   Predicate::equal("workoutIndex", index) && Predicate::equal("workoutStatus", 2)
//
// A null value (QVariant()) compared with == or != tests for "no value".
class Predicate
{
public:
    enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

    static Predicate compare(const QString &attribute, Op op, const QVariant &value);
    static Predicate equal(const QString &attribute, const QVariant &value)
    {
        return compare(attribute, Op::Equal, value);
    }

    friend Predicate operator&&(const Predicate &left, const Predicate &right);
    friend Predicate operator||(const Predicate &left, const Predicate &right);

    // SQL text with "?" for each value, in `values`' order; an error for an
    // unknown attribute or a value of the wrong kind.
    std::optional<Error> toSql(const EntityDescription &entity, QByteArray *sql, QVariantList *values) const;

    // The same test on an object's current (possibly unsaved) values.
    bool evaluate(const ManagedObject &object) const;

    // Debug text, e.g. "(workoutIndex == 3 AND workoutStatus == 2)".
    QString description() const;

    struct Node; // the expression tree, opaque outside the store

private:
    explicit Predicate(std::shared_ptr<const Node> node);
    std::shared_ptr<const Node> m_node;
};

// Orders a fetch by one attribute.
struct SortDescriptor
{
    QString key;
    bool ascending = true;
};

// Compares two attribute values the way the store orders them: no value
// first, then numbers, then text by its UTF-8 bytes. <0, 0, >0.
int compareStoredValues(const QVariant &left, const QVariant &right);

} // namespace platform
