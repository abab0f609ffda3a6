#pragma once

#include "platform/store/EntityDescription.h"

#include <QList>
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
// QVariants in one array beside them. A binary value may still be in the
// store ("not loaded") until it is first read.
class AttributeValues
{
public:
    static constexpr int kInlineCells = 10;

    AttributeValues() = default;
    ~AttributeValues();
    AttributeValues(const AttributeValues &) = delete;
    AttributeValues &operator=(const AttributeValues &) = delete;

    // Every attribute at its default (0, NO, 0.0, a null string or bytes);
    // binary values count as loaded or still in the store as asked. The
    // layout must outlive the values (the model owns it, and every object
    // holds its model).
    void reset(const AttributeLayout *layout, bool binariesLoaded);
    int size() const { return m_layout ? int(m_layout->types.size()) : 0; }
    AttributeType type(int index) const { return m_layout->types[index]; }

    // The value as value() reports it: qint64 for integers, double for
    // floating point, bool, QString or QByteArray (an invalid QVariant for a
    // null string or bytes).
    QVariant get(int index) const;
    // `value` converted to what the attribute holds; marks a binary loaded.
    void set(int index, const QVariant &value);

    qint64 integer(int index) const { return cells()[index].integer; }
    double real(int index) const { return cells()[index].real; }
    const QVariant &text(int index) const { return m_texts[m_layout->textIndex[index]].value; }
    // Raw stores for values that already have the attribute's form (integers
    // in range, floats rounded to float): a stored row's columns.
    void setInteger(int index, qint64 value) { cells()[index].integer = value; }
    void setReal(int index, double value) { cells()[index].real = value; }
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

    bool inlineCells() const { return size() <= kInlineCells; }
    Cell *cells() { return inlineCells() ? m_inline : m_heap; }
    const Cell *cells() const { return inlineCells() ? m_inline : m_heap; }
    void release();

    const AttributeLayout *m_layout = nullptr;
    union {
        Cell m_inline[kInlineCells]; // one per attribute; unused for texts
        Cell *m_heap;                // the same, for larger entities
    };
    Text *m_texts = nullptr; // layout->textCount of them
    int m_unloaded = 0;
};

} // namespace platform
