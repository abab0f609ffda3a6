#pragma once

#include <QByteArray>

#include <utility>

namespace platform::media {

// Reads integers and spans out of a buffer that came from an untrusted file.
// Every read is checked against the end: a read past it yields zeros / an
// empty span and marks the reader failed, so parsers can read a whole header
// and check ok() once.
class ByteReader
{
public:
    explicit ByteReader(QByteArray data, qsizetype start = 0)
        : m_data(std::move(data)), m_pos(start < 0 || start > m_data.size() ? m_data.size() : start),
          m_ok(start >= 0 && start <= m_data.size()) {}

    bool ok() const { return m_ok; }
    qsizetype pos() const { return m_pos; }
    qsizetype remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_data.size(); }

    bool skip(qsizetype count)
    {
        if (!has(count))
            return fail();
        m_pos += count;
        return true;
    }

    QByteArray bytes(qsizetype count)
    {
        if (!has(count)) {
            fail();
            return {};
        }
        const QByteArray out = m_data.mid(m_pos, count);
        m_pos += count;
        return out;
    }

    quint8 u8() { return quint8(next(1, false)); }
    quint16 be16() { return quint16(next(2, false)); }
    quint32 be24() { return quint32(next(3, false)); }
    quint32 be32() { return quint32(next(4, false)); }
    quint16 le16() { return quint16(next(2, true)); }
    quint32 le32() { return quint32(next(4, true)); }
    quint64 le64() { return next(8, true); }

private:
    bool has(qsizetype count) const { return m_ok && count >= 0 && count <= remaining(); }

    bool fail()
    {
        m_ok = false;
        m_pos = m_data.size();
        return false;
    }

    quint64 next(int width, bool littleEndian)
    {
        if (!has(width)) {
            fail();
            return 0;
        }
        quint64 value = 0;
        for (int i = 0; i < width; ++i) {
            const quint64 byte = quint8(m_data.at(m_pos + i));
            value |= littleEndian ? byte << (8 * i) : byte << (8 * (width - 1 - i));
        }
        m_pos += width;
        return value;
    }

    QByteArray m_data; // shared copy: readers may be built on temporaries
    qsizetype m_pos;
    bool m_ok;
};

} // namespace platform::media
