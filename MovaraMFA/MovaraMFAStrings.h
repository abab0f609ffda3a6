#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace movaramfa {

// The library's strings resource "MovaraMFAStrings": one JSON dictionary
// per localisation ("en_US"), compiled into the library. nullopt when there
// is none for the locale or it cannot be read.
std::optional<QMap<QString, QString>> loadMovaraMFAStrings(const QString &localeIdentifier);

} // namespace movaramfa
