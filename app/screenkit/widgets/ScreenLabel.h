#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The plain-text labels the screens lay out by hand: one look struct in
// place of a helper per screen.
namespace ScreenLabel {

struct Look
{
    QFont font = QFont();
    // Set as the palette's WindowText, so that a parent's palette does not
    // colour the text.
    QColor colour = Qt::white;
    // QLabel's own default.
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    // For tests and the accessibility tree to find the label by.
    QString objectName = QString();
};

// A plain-text label with `look` and `text` in `parent`, shown: a label
// added to a parent already on screen appears, and one made before its
// parent is shown appears with it.
QLabel *make(QWidget *parent, const Look &look, const QString &text = QString());

} // namespace ScreenLabel
