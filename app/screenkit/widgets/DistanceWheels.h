#pragma once

#include <QString>

// The four wheels of the distance editor (whole units, ".", tenths,
// hundredths), holding 0.00 to 19.99 in the display unit.
namespace DistanceWheels {

constexpr int kComponentCount = 4;
constexpr int kWholeRows = 20;
constexpr int kDigitRows = 10;

struct Rows
{
    int whole = 0;      // wheel 0
    int tenths = 0;     // wheel 2
    int hundredths = 0; // wheel 3
};

int rowsInComponent(int component);
double widthOfComponent(int component);
QString titleForRow(int row, int component);

// The rows that show `value` (single precision, as the value is stored):
// rounded to hundredths, a hundredth that rounds to 10 carries into the
// tenths, and a value of 20 or more rests on the last whole row.
Rows rowsForValue(float value);
// The value the rows show, as the label gives it.
float valueForRows(const Rows &rows);
// "%2.2f" of the value: the distance label's text.
QString labelText(float value);

} // namespace DistanceWheels
