/*
 * Converts between a distance and the wheel rows that show it, and supplies the wheels' sizes and
 * titles.
 */
#include "app/screenkit/widgets/DistanceWheels.h"

#include <algorithm>
#include <cmath>

namespace DistanceWheels {

int rowsInComponent(int component)
{
    switch (component) {
    case 0: return kWholeRows;
    case 1: return 1;
    case 2:
    case 3: return kDigitRows;
    default: return 0;
    }
}

double widthOfComponent(int component)
{
    return component == 1 ? 20.0 : 90.0;
}

QString titleForRow(int row, int component)
{
    if (component == 1)
        return QStringLiteral(".");
    if (row < 0 || row >= rowsInComponent(component))
        return QString();
    return QString::asprintf("%li", long(row));
}

Rows rowsForValue(float value)
{
    // Each step is taken in single precision, as the stored value is.
    const float rounded = std::round(value * 100.0f) / 100.0f;
    const float clamped = std::max(rounded, 0.0f);
    const int whole = int(clamped);
    const float rest = clamped - float(whole);
    const int tenths = int(rest * 10.0f);
    // Truncation can leave the tenths one short: 4.6f is stored as about 4.5999999, giving tenths
    // 5 and hundredths 10, which the carry below turns into 6 and 0.
    const int hundredths = int(std::round(float((double(rest) - tenths / 10.0) * 100.0)));
    Rows rows;
    // Only the whole part is capped, so 25.37 shows as 19.37.
    rows.whole = std::min(whole, kWholeRows - 1);
    if (hundredths > 9) {
        rows.tenths = std::min(tenths + 1, kDigitRows - 1);
        rows.hundredths = 0;
    } else {
        rows.tenths = tenths;
        rows.hundredths = std::max(hundredths, 0);
    }
    return rows;
}

float valueForRows(const Rows &rows)
{
    // The sum is made in double and narrowed once, so the division steps add no single-precision
    // error.
    return float(rows.whole + rows.tenths / 10.0 + rows.hundredths / 100.0);
}

QString labelText(float value)
{
    return QString::asprintf("%2.2f", double(value));
}

} // namespace DistanceWheels
