/*
 * Replaces only an invalid QVariant; any valid value passes through unchanged.
 */
#include "app/base/foundation/NumberOrZero.h"

QVariant numberOrZero(const QVariant &value)
{
    return value.isValid() ? value : QVariant(0);
}
