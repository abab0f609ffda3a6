/*
 * Loads the bundled faces first and replaces the application-wide font only once that has
 * succeeded.
 */
#include "platform/views/ApplicationFont.h"

#include "platform/views/FontMetrics.h"

#include <QApplication>

namespace platform::ui {

bool installApplicationFont()
{
    if (!BundledFont::load())
        return false;
    QApplication::setFont(BundledFont::systemFont(kApplicationFontSize));
    return true;
}

} // namespace platform::ui
