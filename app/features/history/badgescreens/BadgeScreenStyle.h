#pragma once

#include <QColor>
#include <QLabel>

// Label looks the badge screens share.
namespace BadgeScreenStyle {

inline QLabel *makeLabel(QWidget *parent, int pixelSize, QFont::Weight weight, const QColor &color,
                         Qt::Alignment alignment = Qt::AlignCenter, bool wraps = false)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAlignment(alignment);
    label->setWordWrap(wraps);
    return label;
}

} // namespace BadgeScreenStyle
