#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace DataGlobal {

// The bytes decoded as UTF-8 (a leading byte-order mark is dropped); nullopt
// when they are not valid UTF-8, including a sequence cut off at the end.
std::optional<QString> stringInUTF8Encoding(const QByteArray &data);

} // namespace DataGlobal
