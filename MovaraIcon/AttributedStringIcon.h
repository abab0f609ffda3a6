#pragma once

#include "MovaraIcon/MovaraIcon.h"
#include "platform/text/AttributedString.h"

#include <QColor>

namespace movaraicon {

// The icon's one character with two attributes over it: the icon font at
// `size` and the foreground colour.
platform::ui::AttributedString attributedStringWithIcon(MovaraIcon icon, double size, const QColor &color);

} // namespace movaraicon
