/*
 * Stores one background colour per control state and a shared corner radius, and turns them into
 * images held by the base button. A colour setter redraws its own state through applyBackground,
 * while the radius setter redraws all four backgrounds.
 */
#include "app/screenkit/shell/CustomButton.h"

#include "app/screenkit/shell/ImageGlobal.h"

using namespace platform::ui;

CustomButton::CustomButton(QWidget *parent)
    : Button(parent)
{
}

void CustomButton::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    applyBackground(m_normalBackgroundColor, ControlStateNormal);
    applyBackground(m_highlightedBackgroundColor, ControlStateHighlighted);
    applyBackground(m_selectedBackgroundColor, ControlStateSelected);
    applyBackground(m_disabledBackgroundColor, ControlStateDisabled);
}

void CustomButton::setNormalBackgroundColor(const QColor &color)
{
    m_normalBackgroundColor = color;
    applyBackground(color, ControlStateNormal);
}

void CustomButton::setHighlightedBackgroundColor(const QColor &color)
{
    m_highlightedBackgroundColor = color;
    applyBackground(color, ControlStateHighlighted);
}

void CustomButton::setSelectedBackgroundColor(const QColor &color)
{
    m_selectedBackgroundColor = color;
    applyBackground(color, ControlStateSelected);
}

void CustomButton::setDisabledBackgroundColor(const QColor &color)
{
    m_disabledBackgroundColor = color;
    applyBackground(color, ControlStateDisabled);
}

void CustomButton::setHighlightedImageOverlayColor(const QColor &color)
{
    m_highlightedImageOverlayColor = color;
    rebuildHighlightedImage();
}

void CustomButton::setImage(const Image &image, unsigned state)
{
    Button::setImage(image, state);
    // The highlighted image is derived from the normal one, so a highlighted image set by hand
    // lasts only until the next rebuild overwrites it.
    if (state == ControlStateNormal)
        rebuildHighlightedImage();
}

void CustomButton::applyBackground(const QColor &color, unsigned state)
{
    // An invalid colour hands over a null image in place of the state's earlier background.
    setBackgroundImage(color.isValid() ? ImageGlobal::resizableRectImageWithColor(color, m_cornerRadius) : Image(),
                       state);
}

void CustomButton::rebuildHighlightedImage()
{
    // Read back from the base button, as no copy is kept here. A null normal image makes the
    // highlighted one null too.
    const Image normal = imageForState(ControlStateNormal);
    Button::setImage(ImageGlobal::imageOverlayedByColor(normal, m_highlightedImageOverlayColor, m_cornerRadius),
                     ControlStateHighlighted);
}
