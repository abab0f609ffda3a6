#pragma once

#include "platform/archive/ArchivableObject.h"
#include "platform/archive/ArchiveFormat.h"
#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

// Reads a keyed archive strictly; the data is treated as hostile.
//
// - Every object is decoded only when its class is in the allow-list of the
//   call that reaches it (the list covers the whole value, members of arrays
//   and dictionaries included), and a class of the program's own is built
//   only by a decoder registered for it.
// - Every reference is checked against "$objects"; a reference back into an
//   object still being decoded (a cycle) is refused; nesting, size, the
//   object count and the total decoding work are bounded (ArchiveLimits).
// - A refused or broken object reads as missing and records error(); a value
//   of the wrong type (a string where a number is asked for, ...) simply
//   reads as missing. Nothing is thrown and nothing crashes.
//
// Decoded values: QString, bool / qint64 / quint64 / double (NSNumber),
// QDateTime (UTC), QByteArray, QVariantList, QVariantMap and
// ArchivableObjectPtr; a missing or nil value is an invalid QVariant.
class KeyedUnarchiver
{
public:
    using ClassDecoder = std::function<ArchivableObjectPtr(KeyedUnarchiver &)>;

    static inline const QString kErrorDomain = QStringLiteral("KeyedArchiveErrorDomain");
    enum ErrorCode {
        NotAnArchive = 1,      // not a keyed archive, or over the size limits
        BrokenReference = 2,   // UID out of range, malformed object or class
        DisallowedClass = 3,   // class not allowed or without a decoder
        Cycle = 4,
        TooDeep = 5,
        TooMuchWork = 6,
    };

    explicit KeyedUnarchiver(const QByteArray &data, const ArchiveLimits &limits = {});

    // False when the data is not a keyed archive within the limits; every
    // decode then answers missing.
    bool isValid() const { return m_valid; }

    // The first problem met so far, or nullopt.
    const std::optional<Error> &error() const { return m_error; }

    // The decoder of one of the program's own classes. It runs positioned on
    // the object's fields (decode... calls read them) and answers the object,
    // or nullptr to refuse it.
    void registerClass(const QString &className, ClassDecoder decoder);

    bool containsValueForKey(const QString &key) const;

    QVariant decodeObjectOfClasses(const QSet<QString> &allowed, const QString &key);

    // An object of one of the program's own classes, as T; nullptr when
    // missing, refused or of another type.
    template<class T>
    std::shared_ptr<T> decodeObjectOfClass(const QString &className, const QString &key)
    {
        return std::dynamic_pointer_cast<T>(
            decodeObjectOfClasses({className}, key).template value<ArchivableObjectPtr>());
    }

    QString decodeString(const QString &key);   // null QString when missing
    std::optional<QDateTime> decodeDate(const QString &key);
    std::optional<QByteArray> decodeData(const QString &key);

    // Scalars written inline; 0 / false when missing, of the wrong type or out
    // of the asked type's range.
    qint64 decodeInt64(const QString &key) const;
    qint32 decodeInt32(const QString &key) const;
    bool decodeBool(const QString &key) const;
    double decodeDouble(const QString &key) const;
    float decodeFloat(const QString &key) const;

private:
    struct Frame
    {
        QVariantMap fields;
        int depth = 0;
    };

    QVariant decodeReference(const QVariant &reference, const QSet<QString> &allowed, int depth);
    QVariant decodeUid(quint64 uid, const QSet<QString> &allowed, int depth);
    QVariant decodeInstance(quint64 uid, const QVariantMap &instance, const QSet<QString> &allowed, int depth);
    std::optional<QString> classNameOf(const QVariantMap &instance);
    QVariant inlineValue(const QString &key) const;
    QVariant refuse(ErrorCode code, const QString &description);

    ArchiveLimits m_limits;
    QVariantList m_objects;
    std::vector<Frame> m_frames;   // [0] is "$top"
    std::vector<bool> m_onPath;
    QHash<QString, ClassDecoder> m_decoders;
    qint64 m_visits = 0;
    bool m_valid = false;
    bool m_exhausted = false;
    std::optional<Error> m_error;
};

} // namespace platform
