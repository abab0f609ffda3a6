#pragma once

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

namespace platform::ui {

// One text a widget paints itself: the text, the box its letters take (in
// the widget's coordinates) and the font it is painted in.
struct PaintedText
{
    QString text;
    QRect box;
    QFont font;
};

// A widget that paints texts of its own, not through a label, says which and
// where, so that whoever reads the screen from outside the painting (a
// check of the texts' colours) finds them. What it answers matches its last
// paint.
class PaintsOwnText
{
public:
    virtual ~PaintsOwnText() = default;
    virtual QList<PaintedText> paintedTexts() const = 0;
};

} // namespace platform::ui
