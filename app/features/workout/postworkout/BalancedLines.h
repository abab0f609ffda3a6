#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Breaks a text into lines of about the same width: as few lines as the
// width allows, then each line as short as that number of lines lets it be,
// so that a centred text has no long line over a short one.
namespace BalancedLines {

// The lines of `text` (its white space taken as single blanks) in `font`
// within `width` points. A word wider than `width` stands on a line of its
// own. No width, or no words, gives the text as one line.
QStringList split(const QString &text, const QFont &font, double width);

} // namespace BalancedLines
