/*
 * Stores one object's attribute values compactly: numbers and flags in 8-byte cells, strings and
 * bytes in a separate array reached through the layout's textIndex. reset() must give the object a
 * layout before values are read or written, because every access goes through it. Small entities
 * use the cells inside the object and larger ones a heap array, a choice worked out anew from the
 * layout's size each time. Binary values can be marked as not loaded, and m_unloaded keeps count
 * of them.
 */
#include "platform/store/AttributeValues.h"

#include <algorithm>
#include <iterator>

namespace platform {

std::shared_ptr<const AttributeLayout> AttributeLayout::of(const EntityDescription &entity)
{
    auto layout = std::make_shared<AttributeLayout>();
    for (const AttributeDescription &attribute : entity.attributes) {
        layout->types.append(attribute.type);
        // Texts are numbered in order of appearance. Int32, String, Bool, Binary gives -1, 0, -1,
        // 1 and a textCount of 2.
        layout->textIndex.append(isNumeric(attribute.type) ? -1 : layout->textCount++);
    }
    return layout;
}

AttributeValues::~AttributeValues()
{
    release();
}

void AttributeValues::release()
{
    if (!m_layout)
        return;
    // Must come before m_layout is cleared: without a layout size() is 0, the cells would pass for
    // inline and the heap array would leak.
    if (!inlineCells())
        delete[] m_heap;
    delete[] m_texts;
    m_texts = nullptr;
    m_layout = nullptr;
}

void AttributeValues::reset(const AttributeLayout *layout, bool binariesLoaded)
{
    release();
    m_layout = layout;
    // Zero bits read as 0, NO and 0.0 alike.
    if (inlineCells())
        std::fill(std::begin(m_inline), std::end(m_inline), Cell{0});
    else
        m_heap = new Cell[size_t(size())]();
    // Each new Text starts out loaded, which matches the count of 0 set next.
    if (layout->textCount > 0)
        m_texts = new Text[size_t(layout->textCount)];
    m_unloaded = 0;
    if (!binariesLoaded)
        unloadBinaries();
}

void AttributeValues::unloadBinaries()
{
    if (!m_texts)
        return;
    for (int a = 0; a < m_layout->types.size(); ++a) {
        if (m_layout->types[a] != AttributeType::Binary)
            continue;
        Text &text = m_texts[m_layout->textIndex[a]];
        text.value = QVariant();
        // Counted only on the change from loaded to unloaded, so repeated calls keep m_unloaded
        // right.
        if (text.loaded) {
            text.loaded = false;
            ++m_unloaded;
        }
    }
}

QVariant AttributeValues::get(int index) const
{
    switch (type(index)) {
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Int64:
        return QVariant::fromValue<qint64>(integer(index));
    case AttributeType::Float:
    case AttributeType::Double:
        return QVariant(real(index));
    case AttributeType::Bool:
        return QVariant(integer(index) != 0);
    case AttributeType::String:
    case AttributeType::Binary:
        // Does not check whether the value is loaded: a binary still in the store reads as an
        // invalid QVariant here, so callers ask isLoaded() first.
        return text(index);
    }
    return {};
}

void AttributeValues::set(int index, const QVariant &value)
{
    // The same conversions as normalizedValue(), straight into the cell.
    switch (type(index)) {
    case AttributeType::Int16:
        // The narrowing cast keeps the low 16 bits, so 70000 is stored as 4464.
        setInteger(index, static_cast<qint16>(value.toLongLong()));
        return;
    case AttributeType::Int32:
        setInteger(index, static_cast<qint32>(value.toLongLong()));
        return;
    case AttributeType::Int64:
        setInteger(index, value.toLongLong());
        return;
    case AttributeType::Bool:
        setInteger(index, value.toBool() ? 1 : 0);
        return;
    case AttributeType::Float:
        setReal(index, static_cast<double>(static_cast<float>(value.toDouble())));
        return;
    case AttributeType::Double:
        setReal(index, value.toDouble());
        return;
    case AttributeType::String:
    case AttributeType::Binary:
        setText(index, normalizedValue(type(index), value));
        return;
    }
}

void AttributeValues::setText(int index, QVariant value)
{
    Text &text = m_texts[m_layout->textIndex[index]];
    text.value = std::move(value);
    // Writing a value also settles a pending load, so the stored one is no longer fetched over it.
    if (!text.loaded) {
        text.loaded = true;
        --m_unloaded;
    }
}

bool AttributeValues::isLoaded(int index) const
{
    const int text = m_layout->textIndex[index];
    return text < 0 || m_texts[text].loaded;
}

} // namespace platform
