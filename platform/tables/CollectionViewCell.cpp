/*
 * Constructs a cell as a View that starts without a reuse identifier.
 */
#include "platform/tables/CollectionViewCell.h"

namespace platform::ui {

CollectionViewCell::CollectionViewCell(QWidget *parent)
    : View(parent)
{
}

} // namespace platform::ui
