#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QVariant>

#include <optional>

namespace platform {

// A property-list UID (the object references of keyed archives).
struct PlistUid
{
    quint64 value = 0;
    bool operator==(const PlistUid &) const = default;
};

// Property lists in XML and binary form, to and from QVariant.
//
// Mapping: dict <-> QVariantMap, array <-> QVariantList, string <-> QString
// (UTF-8), integer <-> qint64 (unsigned values above INT64_MAX <-> quint64),
// real <-> double, boolean <-> bool, date <-> QDateTime (UTC, millisecond
// precision), data <-> QByteArray, uid <-> PlistUid.
// Writing also accepts int, uint, float, QStringList and QVariantHash;
// any other type (or an invalid QVariant, an invalid QDateTime, a string or
// key holding a NUL character) anywhere inside makes serialize() fail.
//
// XML dates carry whole seconds (the fraction is dropped, rounding toward the
// past); binary keeps milliseconds. XML has no UID element: a UID is written,
// and read back, as a dictionary whose only entry is an integer under
// "CF$UID". Containers nested more than 512 deep are refused both ways.
namespace PropertyList {

enum class Format { Xml, Binary };

// Parses XML or binary (detected from the bytes). nullopt when the bytes are
// not a property list.
std::optional<QVariant> parse(const QByteArray &bytes);

// nullopt when the value holds a type that has no property-list form.
std::optional<QByteArray> serialize(const QVariant &value, Format format);

} // namespace PropertyList
} // namespace platform

Q_DECLARE_METATYPE(platform::PlistUid)
