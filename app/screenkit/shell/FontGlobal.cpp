/*
 * Maps weight names to system fonts and packs a font, a colour, a tap flag and a user id into one
 * attribute map.
 */
#include "app/screenkit/shell/FontGlobal.h"

#include "platform/text/SystemFont.h"
#include "platform/text/TextAttributes.h"

namespace FontGlobal {

QFont systemFontOfType(const QString &weightName, double size)
{
    // The names are compared exactly, case included, so "bold" stays at the regular weight.
    QFont::Weight weight = QFont::Normal;
    if (weightName == QLatin1String("Light"))
        weight = QFont::Light;
    else if (weightName == QLatin1String("Medium"))
        weight = QFont::Medium;
    else if (weightName == QLatin1String("Bold"))
        weight = QFont::Bold;
    else if (weightName == QLatin1String("Semibold"))
        weight = QFont::DemiBold;
    return platform::ui::systemFontOfSize(size, weight);
}

QVariantMap attributeDictionaryWithFontWeight(const QString &weightName, const QColor &fontColor, double fontSize,
                                              bool tappable, const QVariant &userId)
{
    // Only 0 selects the default size; a negative size is passed on as it is.
    const double size = fontSize == 0 ? 12.0 : fontSize;
    const QFont font = weightName.isEmpty() ? platform::ui::systemFontOfSize(size) : systemFontOfType(weightName, size);
    // A user id of 0 is a real value and is kept.
    const bool hasUserId = userId.isValid() && !userId.isNull();
    return {
        {platform::ui::TextAttribute::Font, font},
        {platform::ui::TextAttribute::ForegroundColor, fontColor.isValid() ? fontColor : QColor(Qt::black)},
        {kTappableAttribute, tappable},
        {kUserIdAttribute, hasUserId ? userId : QVariant(-1)},
    };
}

} // namespace FontGlobal
