#pragma once

class QWidget;

namespace platform::ui::TabOrder {

// Qt's Tab order is the order widgets were made in. A part made later than
// a neighbour drawn below it (a list's rows, made as they first show) would
// come after that neighbour: this puts the controls of `part`, a descendant
// of `owner`, right after `owner`'s other controls, in their own order.
void keepWithin(QWidget *owner, QWidget *part);

} // namespace platform::ui::TabOrder
