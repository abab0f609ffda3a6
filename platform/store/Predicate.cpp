/*
 * Turns a tree of conditions into SQL text with its bound values, a yes or no for one object in
 * memory, or debug text. compare() makes a leaf, and the && and || operators join two trees under
 * a new root that shares the old ones, so nodes are not changed once built. toSql, evaluate and
 * description each hand the root to a recursive helper that walks the same tree. The in-memory
 * walk leans on compareStoredValues, which has to order values as SQLite does, or a fetch and an
 * object test would disagree.
 */
#include "platform/store/Predicate.h"

#include "platform/store/ManagedObject.h"
#include "platform/store/StoreErrors.h"

namespace platform {

// One node of the tree. A Comparison uses attribute, op and value and leaves both children empty;
// And and Or use only left and right, which must both be set because the walkers dereference them
// unchecked.
struct Predicate::Node
{
    enum class Kind { Comparison, And, Or } kind = Kind::Comparison;
    QString attribute;
    Op op = Op::Equal;
    QVariant value;
    // Children are shared and const, so one condition can be part of several larger ones without
    // being copied.
    std::shared_ptr<const Node> left;
    std::shared_ptr<const Node> right;
};

namespace {

// The text follows the quoted column name directly, hence the leading space. Each result holds
// exactly one "?", which buildSql matches with exactly one appended value.
const char *sqlOperator(Predicate::Op op)
{
    switch (op) {
    case Predicate::Op::Equal: return " = ?";
    case Predicate::Op::NotEqual: return " != ?";
    case Predicate::Op::Less: return " < ?";
    case Predicate::Op::LessOrEqual: return " <= ?";
    case Predicate::Op::Greater: return " > ?";
    case Predicate::Op::GreaterOrEqual: return " >= ?";
    }
    return " = ?";
}

const char *textOperator(Predicate::Op op)
{
    switch (op) {
    case Predicate::Op::Equal: return "==";
    case Predicate::Op::NotEqual: return "!=";
    case Predicate::Op::Less: return "<";
    case Predicate::Op::LessOrEqual: return "<=";
    case Predicate::Op::Greater: return ">";
    case Predicate::Op::GreaterOrEqual: return ">=";
    }
    return "==";
}

bool isNullValue(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Decides by the type the variant holds, not by whether it could be converted: the text "3" is not
// a number here.
bool isNumberLike(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Appends to sql and values as it walks, left side first, so the n-th "?" belongs to the n-th
// value. On an error both may already hold part of the condition, so the caller must not use them.
std::optional<Error> buildSql(const Predicate::Node &node, const EntityDescription &entity, QByteArray *sql,
                              QVariantList *values)
{
    using Kind = Predicate::Node::Kind;
    // Each joined pair gets its own parentheses, which keeps the tree's grouping whatever SQL's
    // precedence is: a == 1 && (b == 2 || c == 3) becomes ("a" = ? AND ("b" = ? OR "c" = ?)) with
    // the values 1, 2, 3.
    if (node.kind != Kind::Comparison) {
        *sql += '(';
        if (auto error = buildSql(*node.left, entity, sql, values))
            return error;
        *sql += node.kind == Kind::And ? " AND " : " OR ";
        if (auto error = buildSql(*node.right, entity, sql, values))
            return error;
        *sql += ')';
        return std::nullopt;
    }
    const int index = entity.attributeIndex(node.attribute);
    if (index < 0) {
        return StoreErrors::make(StoreErrors::UnknownAttribute,
                                 QStringLiteral("%1 has no attribute \"%2\"").arg(entity.name, node.attribute));
    }
    const AttributeType type = entity.attributes[index].type;
    // The name is now known to be one of the entity's own identifiers.
    const QByteArray column = '"' + node.attribute.toUtf8() + '"';
    // In SQL, "= NULL" is never true, so a test for no value needs IS NULL or IS NOT NULL. These
    // take no "?", and so nothing is appended to values.
    if (isNullValue(node.value)) {
        if (node.op != Predicate::Op::Equal && node.op != Predicate::Op::NotEqual)
            return StoreErrors::make(StoreErrors::InvalidValue, QStringLiteral("no value to order by"));
        *sql += column + (node.op == Predicate::Op::Equal ? " IS NULL" : " IS NOT NULL");
        return std::nullopt;
    }
    if (type == AttributeType::Binary)
        return StoreErrors::make(StoreErrors::InvalidValue, QStringLiteral("binary attributes cannot be compared"));
    // Refused rather than converted, because SQLite orders every number before every text and a
    // mixed comparison would give an answer that says nothing about the values.
    if (isNumeric(type) != isNumberLike(node.value)) {
        return StoreErrors::make(StoreErrors::InvalidValue,
                                 QStringLiteral("value of the wrong kind for \"%1\"").arg(node.attribute));
    }
    *sql += column + sqlOperator(node.op);
    // The value is brought to the attribute's own type first, as evaluateNode also does, so that
    // both compare the same thing.
    values->append(normalizedValue(type, node.value));
    return std::nullopt;
}

// Answers from the object's current values. An attribute the entity lacks makes its comparison
// false instead of raising an error, and the right side of a pair is looked at only when the left
// has not settled the result.
bool evaluateNode(const Predicate::Node &node, const ManagedObject &object)
{
    using Kind = Predicate::Node::Kind;
    if (node.kind == Kind::And)
        return evaluateNode(*node.left, object) && evaluateNode(*node.right, object);
    if (node.kind == Kind::Or)
        return evaluateNode(*node.left, object) || evaluateNode(*node.right, object);
    const int index = object.entity().attributeIndex(node.attribute);
    if (index < 0)
        return false;
    const QVariant stored = object.value(node.attribute);
    // This must come before the check of the stored value: here a missing stored value is what is
    // being asked about, while below it makes every comparison false, != included.
    if (isNullValue(node.value)) {
        const bool isNull = isNullValue(stored);
        return node.op == Predicate::Op::Equal ? isNull : !isNull;
    }
    if (isNullValue(stored))
        return false; // as in SQL, no value compares with nothing
    const int order = compareStoredValues(stored, normalizedValue(object.entity().attributes[index].type, node.value));
    switch (node.op) {
    case Predicate::Op::Equal: return order == 0;
    case Predicate::Op::NotEqual: return order != 0;
    case Predicate::Op::Less: return order < 0;
    case Predicate::Op::LessOrEqual: return order <= 0;
    case Predicate::Op::Greater: return order > 0;
    case Predicate::Op::GreaterOrEqual: return order >= 0;
    }
    return false;
}

// For reading only: values are written without quotes, so the text is neither SQL nor something to
// parse back.
QString describe(const Predicate::Node &node)
{
    using Kind = Predicate::Node::Kind;
    if (node.kind != Kind::Comparison) {
        return QStringLiteral("(%1 %2 %3)")
            .arg(describe(*node.left), node.kind == Kind::And ? QStringLiteral("AND") : QStringLiteral("OR"),
                 describe(*node.right));
    }
    const QString value = isNullValue(node.value) ? QStringLiteral("nil") : node.value.toString();
    return QStringLiteral("%1 %2 %3").arg(node.attribute, QLatin1String(textOperator(node.op)), value);
}

} // namespace

// Private, so a tree can start only from compare() or the two operators, which all pass a node;
// the other methods dereference m_node without a check.
Predicate::Predicate(std::shared_ptr<const Node> node)
    : m_node(std::move(node))
{
}

// Nothing is checked here, since the entity is not known yet. A misspelt attribute or unfit value
// shows up when toSql is called.
Predicate Predicate::compare(const QString &attribute, Op op, const QVariant &value)
{
    auto node = std::make_shared<Node>();
    node->attribute = attribute;
    node->op = op;
    node->value = value;
    return Predicate(std::move(node));
}

// Being overloaded, this && does not short-circuit: both conditions are built before it runs, and
// it only joins them.
Predicate operator&&(const Predicate &left, const Predicate &right)
{
    auto node = std::make_shared<Predicate::Node>();
    node->kind = Predicate::Node::Kind::And;
    node->left = left.m_node;
    node->right = right.m_node;
    return Predicate(std::move(node));
}

Predicate operator||(const Predicate &left, const Predicate &right)
{
    auto node = std::make_shared<Predicate::Node>();
    node->kind = Predicate::Node::Kind::Or;
    node->left = left.m_node;
    node->right = right.m_node;
    return Predicate(std::move(node));
}

std::optional<Error> Predicate::toSql(const EntityDescription &entity, QByteArray *sql, QVariantList *values) const
{
    return buildSql(*m_node, entity, sql, values);
}

bool Predicate::evaluate(const ManagedObject &object) const
{
    return evaluateNode(*m_node, object);
}

QString Predicate::description() const
{
    return describe(*m_node);
}

// Two missing values count as equal, which lets a sort treat them as ties, unlike in a condition.
int compareStoredValues(const QVariant &left, const QVariant &right)
{
    const bool leftNull = isNullValue(left);
    const bool rightNull = isNullValue(right);
    if (leftNull || rightNull)
        return leftNull == rightNull ? 0 : (leftNull ? -1 : 1);
    const bool leftNumber = isNumberLike(left);
    const bool rightNumber = isNumberLike(right);
    if (leftNumber && rightNumber) {
        // Whole numbers are compared as 64-bit integers, because a double holds only 53 bits
        // exactly: 9007199254740993 and 9007199254740992 would come out equal as doubles. One
        // fractional side, as in 2 against 2.5, moves both to double.
        if (left.typeId() != QMetaType::Double && right.typeId() != QMetaType::Double
            && left.typeId() != QMetaType::Float && right.typeId() != QMetaType::Float) {
            const qint64 a = left.toLongLong();
            const qint64 b = right.toLongLong();
            return a < b ? -1 : (a > b ? 1 : 0);
        }
        const double a = left.toDouble();
        const double b = right.toDouble();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (leftNumber != rightNumber)
        return leftNumber ? -1 : 1;
    // Byte order is also SQLite's default order for text, so "Z" (0x5A) comes before "a" (0x61). A
    // locale-aware comparison would sort objects differently from a fetch.
    const QByteArray a = left.typeId() == QMetaType::QByteArray ? left.toByteArray() : left.toString().toUtf8();
    const QByteArray b = right.typeId() == QMetaType::QByteArray ? right.toByteArray() : right.toString().toUtf8();
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace platform
