#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace FontGlobal {

// The key of the flag that marks a run of text as tappable, and of the
// user id that goes with it.
inline const QString kTappableAttribute = QStringLiteral("Tappable");
inline const QString kUserIdAttribute = QStringLiteral("userId");

// The system font of `size` in the weight named "Light", "Medium", "Bold"
// or "Semibold"; any other name gives the regular weight.
QFont systemFontOfType(const QString &weightName, double size);

// Text attributes for one run of a tappable-text label: the font (the
// named weight, or the plain system font for an empty name; size 0 means
// 12), the text colour (black when invalid), "Tappable" and "userId" (-1
// when `userId` is null or invalid). Callers may add entries.
QVariantMap attributeDictionaryWithFontWeight(const QString &weightName, const QColor &fontColor, double fontSize,
                                              bool tappable, const QVariant &userId);

} // namespace FontGlobal
