#pragma once

#include <QString>

class QWidget;

namespace platform::ui {
class ImageView;
class TableView;
}

// The look the two music settings screens share.
namespace MusicTableStyle {

constexpr double kHeaderHeight = 25.0;

// Clear background, no background view, grey separators (200/255) with
// zero insets.
void styleTable(platform::ui::TableView *table);
// A clear 320 x 44 header holding the title at (12, 3, 320, 16) in the bold
// system font of 14 points, white.
QWidget *makeSectionHeader(const QString &title);
// A full-screen picture behind the screen's other views: the current
// trainer's texture `textureType`, or `fallbackImage` when the trainer has
// no name for it.
platform::ui::ImageView *makeBackground(QWidget *screen, int textureType, const QString &fallbackImage = {});

} // namespace MusicTableStyle
