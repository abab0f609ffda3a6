#pragma once

class QFileDialog;

namespace platform::photos {

// Fits the parts of Qt's own file chooser (the one shown where the desktop
// offers none) to what they show, at the chooser's size: its list's
// columns give size, type and date their widest entry and heading and the
// name the rest, and the side panel takes the width of its widest place,
// so none of them is cut short ("104…tes"). Done again each time a folder
// has been read. A desktop's own chooser is left as it is. Main thread.
void fitFileChooserColumns(QFileDialog *dialog);

} // namespace platform::photos
