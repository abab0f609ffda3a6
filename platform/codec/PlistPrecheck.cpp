#include "platform/codec/PlistPrecheck.h"

#include <QtEndian>

#include <algorithm>
#include <vector>

namespace platform::PropertyList {

// Counts element nesting: every start tag that is not self-closing opens a
// level, every end tag closes one. Declarations and comments are skipped; a
// "<" inside a comment can only make the count higher, never hide depth.
bool xmlSafeToParse(const QByteArray &bytes, int maxDepth)
{
    int depth = 0;
    for (qsizetype i = bytes.indexOf('<'); i >= 0 && i + 1 < bytes.size(); i = bytes.indexOf('<', i + 1)) {
        const char next = bytes.at(i + 1);
        if (next == '?' || next == '!')
            continue;
        if (next == '/') {
            depth = std::max(0, depth - 1);
            continue;
        }
        const qsizetype end = bytes.indexOf('>', i);
        if (end < 0)
            return true;   // unterminated: the parser rejects it
        if (bytes.at(end - 1) != '/' && ++depth > maxDepth)
            return false;
        i = end;
    }
    return true;
}

namespace {

// The binary form: "bplist00", the objects, a table of object offsets and a
// 32-byte trailer. An object starts with a marker byte, type in the high
// nibble and a count in the low one (15: the count follows as an integer
// object). Containers (arrays, sets, dictionaries) list their members'
// indexes; a dictionary lists its keys, then its values.
constexpr quint64 kHeaderSize = 8;
constexpr quint64 kTrailerSize = 32;
constexpr quint8 kAsciiString = 0x5;
constexpr quint8 kUtf16String = 0x6;
constexpr quint8 kArray = 0xA;
constexpr quint8 kOrderedSet = 0xB;
constexpr quint8 kSet = 0xC;
constexpr quint8 kDictionary = 0xD;

class BinaryDocument
{
public:
    explicit BinaryDocument(const QByteArray &bytes)
        : m_data(reinterpret_cast<const quint8 *>(bytes.constData()))
        , m_size(quint64(bytes.size()))
    {
    }

    bool readTrailer()
    {
        if (m_size < kHeaderSize + kTrailerSize)
            return false;
        const quint8 *trailer = m_data + m_size - kTrailerSize;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_objectCount = qFromBigEndian<quint64>(trailer + 8);
        m_root = qFromBigEndian<quint64>(trailer + 16);
        m_offsetTable = qFromBigEndian<quint64>(trailer + 24);
        const quint64 body = m_size - kTrailerSize;
        return m_offsetSize >= 1 && m_offsetSize <= 8 && m_refSize >= 1 && m_refSize <= 8
            && m_objectCount >= 1 && m_objectCount <= m_size && m_root < m_objectCount
            && m_offsetTable < body && (body - m_offsetTable) / m_offsetSize >= m_objectCount;
    }

    quint64 objectCount() const { return m_objectCount; }
    quint64 root() const { return m_root; }

    struct Object
    {
        quint8 type = 0;
        quint64 count = 0;
        quint64 contents = 0;   // where the bytes after the marker and count start
    };

    bool object(quint64 index, Object &object) const
    {
        const quint64 at = sized(m_offsetTable + index * m_offsetSize, m_offsetSize);
        if (at < kHeaderSize || at >= m_size - kTrailerSize)
            return false;
        object.type = m_data[at] >> 4;
        object.count = m_data[at] & 0x0F;
        object.contents = at + 1;
        if (object.count == 0x0F && usesCount(object.type)) {
            const quint8 marker = object.contents < m_size ? m_data[object.contents] : 0;
            if (marker >> 4 != 0x1 || (marker & 0x0F) > 3)
                return false;
            const unsigned width = 1u << (marker & 0x0F);
            if (object.contents + 1 + width > m_size)
                return false;
            object.count = sized(object.contents + 1, width);
            object.contents += 1 + width;
        }
        return object.count <= m_size;
    }

    static bool isContainer(quint8 type)
    {
        return type == kArray || type == kOrderedSet || type == kSet || type == kDictionary;
    }

    // The member indexes of a container, checked to lie inside the document.
    bool memberCount(const Object &container, quint64 &count) const
    {
        count = container.type == kDictionary ? container.count * 2 : container.count;
        return (m_size - container.contents) / m_refSize >= count;
    }

    quint64 member(const Object &container, quint64 position) const
    {
        return sized(container.contents + position * m_refSize, m_refSize);
    }

    // A key libplist can take: a string without NUL characters.
    bool usableKey(const Object &key) const
    {
        const quint64 unitSize = key.type == kAsciiString ? 1 : key.type == kUtf16String ? 2 : 0;
        if (unitSize == 0 || (m_size - key.contents) / unitSize < key.count)
            return false;
        for (quint64 unit = 0; unit < key.count; ++unit) {
            if (sized(key.contents + unit * unitSize, unsigned(unitSize)) == 0)
                return false;
        }
        return true;
    }

private:
    static bool usesCount(quint8 type) { return type >= 0x4 && type != 0x8 && type <= 0xD; }

    quint64 sized(quint64 at, unsigned width) const
    {
        quint64 value = 0;
        for (unsigned i = 0; i < width; ++i)
            value = value << 8 | m_data[at + i];
        return value;
    }

    const quint8 *m_data;
    quint64 m_size;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_root = 0;
    quint64 m_offsetTable = 0;
};

} // namespace

// Walks the object graph without recursion, remembering each object's height
// so shared members are measured once; a cycle is refused.
bool binarySafeToParse(const QByteArray &bytes, int maxDepth)
{
    BinaryDocument document(bytes);
    if (!document.readTrailer() || maxDepth < 1 || maxDepth >= 0xFFFF)
        return false;
    constexpr quint16 kUnknown = 0;
    constexpr quint16 kOnPath = 0xFFFF;
    std::vector<quint16> height(document.objectCount(), kUnknown);
    std::vector<bool> keyChecked(document.objectCount(), false);
    struct Step
    {
        quint64 index;
        BinaryDocument::Object object;
        quint64 members;
        quint64 next;
        quint16 tallestMember;
    };
    std::vector<Step> path;
    const auto enter = [&](quint64 index) {
        Step step{index, {}, 0, 0, 0};
        if (path.size() >= size_t(maxDepth) || !document.object(index, step.object))
            return false;
        if (BinaryDocument::isContainer(step.object.type) && !document.memberCount(step.object, step.members))
            return false;
        height[index] = kOnPath;
        path.push_back(step);
        return true;
    };
    if (!enter(document.root()))
        return false;
    while (!path.empty()) {
        Step &step = path.back();
        if (step.next == step.members) {
            const quint16 finished = step.tallestMember + 1;
            height[step.index] = finished;
            path.pop_back();
            if (!path.empty())
                path.back().tallestMember = std::max(path.back().tallestMember, finished);
            continue;
        }
        const bool isKey = step.object.type == kDictionary && step.next < step.object.count;
        const quint64 member = document.member(step.object, step.next++);
        if (member >= document.objectCount() || height[member] == kOnPath)
            return false;
        if (isKey && !keyChecked[member]) {
            BinaryDocument::Object key;
            if (!document.object(member, key) || !document.usableKey(key))
                return false;
            keyChecked[member] = true;
        }
        if (height[member] != kUnknown) {
            if (path.size() + height[member] > size_t(maxDepth))
                return false;
            step.tallestMember = std::max(step.tallestMember, height[member]);
            continue;
        }
        if (!enter(member))   // invalidates step
            return false;
    }
    return true;
}

} // namespace platform::PropertyList
