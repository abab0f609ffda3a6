/*
 * Styles table cells by setting their accessory view and separator insets. The insets depend on a
 * type number, and one type also needs the width of the key window.
 */
#include "app/screenkit/shell/TableViewCellUITabeViewCell_kova.h"

#include "app/screenkit/shell/TrainerAccessoryView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/ui/Window.h"

namespace TableViewCellUITabeViewCell_kova {

namespace {

double screenWidth()
{
    const platform::ui::Window *window = platform::ui::Window::keyWindow();
    // Before there is a key window, the design width stands in.
    return window ? window->width() : platform::ui::Window::designSize().width();
}

} // namespace

void configkovaTrainerAccessoryView(platform::ui::TableViewCell *cell)
{
    cell->setAccessoryView(makeTrainerAccessoryView());
}

void updateSeperoterInsetWithType(platform::ui::TableViewCell *cell, int type)
{
    platform::ui::EdgeInsets inset;
    switch (type) {
    case 1:
        inset = {0, 15, 0, 15};
        break;
    case 2:
        // A left inset as wide as the window leaves the line no visible room: on a 320-point
        // window it would start at x = 320. The width is read now, so a cell needs this call again
        // if the window grows.
        inset = {0, screenWidth(), 0, 0};
        break;
    case 3:
        inset = {0, 0, 0, 0};
        break;
    default:
        inset = {0, 15, 0, 0};
        break;
    }
    cell->setSeparatorInset(inset);
}

} // namespace TableViewCellUITabeViewCell_kova
