/*
 * Decides a text by the single character left after a prefix scan; "+0.5" stops at the point and
 * is NO.
 */
#include "platform/foundation/BoolValue.h"

#include "platform/foundation/VariantTypes.h"

namespace platform {

bool stringBoolValue(QStringView text)
{
    qsizetype position = 0;
    const qsizetype size = text.size();
    while (position < size && text[position].isSpace())
        ++position;
    if (position < size && (text[position] == u'+' || text[position] == u'-'))
        ++position;
    while (position < size && text[position] == u'0')
        ++position;
    if (position == size)
        return false;
    const char16_t first = text[position].unicode();
    return first == u'Y' || first == u'y' || first == u'T' || first == u't' || (first >= u'1' && first <= u'9');
}

bool boolValue(const QVariant &value)
{
    // Texts must not reach QVariant::toBool(), which calls any text true except an empty one, "0"
    // and "false", so "no" would be YES.
    if (value.typeId() == QMetaType::QString)
        return stringBoolValue(value.toString());
    return isNumber(value) && value.toBool();
}

} // namespace platform
