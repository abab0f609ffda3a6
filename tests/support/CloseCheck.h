#pragma once

#include <QStringList>

class QWidget;

namespace kova::test {

// Where the keyboard's focus went after each close the keyboard made in
// `window` since the last look: Escape where something was on top, or
// Return, Enter or space on the control that leaves it (its Back, Cancel,
// Close). One line for each that left the focus nowhere, out of sight or
// under another widget; a close is looked at once. Closes are watched from
// the first screen a checked program saves (checkEveryScreen in
// AccessCheck.h), or from the first call. expectAccessible holds every
// screen it checks to these too.
QStringList closeFaults(QWidget &window);

} // namespace kova::test
