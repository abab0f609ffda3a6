#pragma once

#include "platform/store/EntityDescription.h"

#include <QList>
#include <QVarLengthArray>
#include <QVariant>

#include <memory>
#include <vector>

namespace platform {

// Where the values of an entity's attributes live in an AttributeValues:
// worked out once per entity, shared by all of its objects.
struct AttributeLayout
{
    QList<AttributeType> types;
    QList<int> textIndex; // String and Binary attributes: their place among the texts; -1 for numbers
    int textCount = 0;

    static std::shared_ptr<const AttributeLayout> of(const EntityDescription &entity);
};

// The attribute values of one object, already in the form the attribute
// holds (see normalizedValue()). Numbers and flags are plain 8-byte cells,
// kept inside the object for entities of up to kInlineCells attributes (the
// intervals, by far the most numerous objects, have ten), so making or
// fetching most objects allocates nothing for them; strings and bytes are
// QVariants beside them. A binary value may still be in the store
// ("not loaded") until it is first read.
class AttributeValues
{
public:
    static constexpr int kInlineCells = 10;

    // Every attribute at its default (0, NO, 0.0, a null string or bytes);
    // binary values count as loaded or still in the store as asked. The
    // layout must outlive the values (the model owns it, and every object
    // holds its model).
    void reset(const AttributeLayout *layout, bool binariesLoaded);
    int size() const { return int(m_cells.size()); }
    AttributeType type(int index) const { return m_layout->types[index]; }

    // The value as value() reports it: qint64 for integers, double for
    // floating point, bool, QString or QByteArray (an invalid QVariant for a
    // null string or bytes).
    QVariant get(int index) const;
    // `value` converted to what the attribute holds; marks a binary loaded.
    void set(int index, const QVariant &value);

    qint64 integer(int index) const { return m_cells[index].integer; }
    double real(int index) const { return m_cells[index].real; }
    const QVariant &text(int index) const { return m_texts[size_t(m_layout->textIndex[index])].value; }
    // Raw stores for values that already have the attribute's form (integers
    // in range, floats rounded to float): a stored row's columns.
    void setInteger(int index, qint64 value) { m_cells[index].integer = value; }
    void setReal(int index, double value) { m_cells[index].real = value; }
    void setText(int index, QVariant value);

    // Marks every binary value as still in the store (a fetched row).
    void unloadBinaries();
    bool isLoaded(int index) const;
    int loadedCount() const { return size() - m_unloaded; }

private:
    union Cell {
        qint64 integer;
        double real;
    };
    struct Text
    {
        QVariant value;
        bool loaded = true;
    };

    const AttributeLayout *m_layout = nullptr;
    QVarLengthArray<Cell, kInlineCells> m_cells; // one per attribute; unused for texts
    std::vector<Text> m_texts;
    int m_unloaded = 0;
};

} // namespace platform
