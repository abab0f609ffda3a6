#pragma once

#include <QVariant>

// The value, or the number 0 when it is nil (invalid). Analytics parameters
// take no nil values.
QVariant numberOrZero(const QVariant &value);
