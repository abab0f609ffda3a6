#pragma once

#include <QString>

namespace movaraicon {

// For callers that hold an icon as its integer code point.
class MovaraIconBridge
{
public:
    // The icon's one-character text; empty for an integer outside the
    // icon range.
    static QString string(qint64 icon);
};

} // namespace movaraicon
