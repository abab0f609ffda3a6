#pragma once

#include <QList>

#include <memory>
#include <new>
#include <utility>
#include <variant>

namespace platform {

class ManagedObject;

// What an object knows of one of its relationships. Which form a slot takes
// follows from the model and never changes: the side whose row keeps the key
// holds its destination weakly with the destination's primary key; the other
// side holds its destination(s) strongly, read from the store on first use.
struct KeySlot
{
    std::weak_ptr<ManagedObject> target;
    qint64 keyRow = 0; // as last known; 0 for none or not yet saved
};
struct OneSlot
{
    std::shared_ptr<ManagedObject> object;
    bool loaded = true;
};
struct ManySlot
{
    QList<std::shared_ptr<ManagedObject>> objects;
    bool loaded = true;
};
using LinkSlot = std::variant<KeySlot, OneSlot, ManySlot>;

// An object's slots, one per relationship of its entity. A single slot (every
// entity of the log database but the log itself) is kept inside the object,
// so most objects allocate nothing for their links.
class LinkSlots
{
public:
    LinkSlots() { new (&m_inline) LinkSlot(); }
    ~LinkSlots() { destroy(); }
    LinkSlots(const LinkSlots &) = delete;
    LinkSlots &operator=(const LinkSlots &) = delete;

    // `count` slots, each a default KeySlot until assigned its form.
    void reset(int count)
    {
        destroy();
        m_count = count;
        if (count > 1)
            m_heap = new LinkSlot[size_t(count)];
        else
            new (&m_inline) LinkSlot();
    }
    int size() const { return m_count; }
    LinkSlot &operator[](int index) { return data()[index]; }
    const LinkSlot &operator[](int index) const { return data()[index]; }
    LinkSlot *begin() { return data(); }
    LinkSlot *end() { return data() + m_count; }

private:
    LinkSlot *data() { return m_count > 1 ? m_heap : &m_inline; }
    const LinkSlot *data() const { return m_count > 1 ? m_heap : &m_inline; }
    void destroy()
    {
        if (m_count > 1)
            delete[] m_heap;
        else
            m_inline.~LinkSlot();
    }

    int m_count = 0;
    union {
        LinkSlot m_inline;
        LinkSlot *m_heap;
    };
};

} // namespace platform
