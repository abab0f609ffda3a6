#pragma once

#include "platform/views/Button.h"

#include <QColor>

// A button whose state backgrounds are rounded rectangles of plain colours
// and whose highlighted image is the normal image under a colour overlay.
// Every setter redraws what depends on it, so order does not matter. A
// colour left unset (invalid) gives that state no background, and no
// overlay for the highlighted image.
class CustomButton : public platform::ui::Button
{
    Q_OBJECT
public:
    explicit CustomButton(QWidget *parent = nullptr);

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);

    QColor normalBackgroundColor() const { return m_normalBackgroundColor; }
    void setNormalBackgroundColor(const QColor &color);
    QColor highlightedBackgroundColor() const { return m_highlightedBackgroundColor; }
    void setHighlightedBackgroundColor(const QColor &color);
    QColor selectedBackgroundColor() const { return m_selectedBackgroundColor; }
    void setSelectedBackgroundColor(const QColor &color);
    QColor disabledBackgroundColor() const { return m_disabledBackgroundColor; }
    void setDisabledBackgroundColor(const QColor &color);

    QColor highlightedImageOverlayColor() const { return m_highlightedImageOverlayColor; }
    void setHighlightedImageOverlayColor(const QColor &color);

    // Hides Button::setImage: the normal image also makes the highlighted one.
    void setImage(const platform::ui::Image &image, unsigned state = platform::ui::ControlStateNormal);

private:
    void applyBackground(const QColor &color, unsigned state);
    void rebuildHighlightedImage();

    double m_cornerRadius = 0.0;
    QColor m_normalBackgroundColor;
    QColor m_highlightedBackgroundColor;
    QColor m_selectedBackgroundColor;
    QColor m_disabledBackgroundColor;
    QColor m_highlightedImageOverlayColor;
};
