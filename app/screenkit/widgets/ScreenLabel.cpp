/*
 * Builds a label from a look struct and hands it back for the caller to place; the parent, when
 * given, owns it.
 */
#include "app/screenkit/widgets/ScreenLabel.h"

#include <QLabel>
#include <QPalette>

namespace ScreenLabel {

QLabel *make(QWidget *parent, const Look &look, const QString &text)
{
    auto *label = new QLabel(parent);
    if (!look.objectName.isEmpty())
        label->setObjectName(look.objectName);
    // Set so that markup in the text appears as typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(look.font);
    label->setAlignment(look.alignment);
    label->setWordWrap(look.wordWrap);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, look.colour);
    label->setPalette(palette);
    label->setText(text);
    label->show();
    return label;
}

} // namespace ScreenLabel
