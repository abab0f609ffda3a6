#pragma once

#include "platform/views/ImageView.h"

// One dot of the plan strip: a square clipped to a circle, showing the
// current trainer's texture of its style (0 open, 1 done, 2 selected in the
// trainer's highlight colour).
class KovaSmallPointView : public platform::ui::ImageView
{
    Q_OBJECT

public:
    enum Style { Open = 0, Done = 1, Selected = 2 };

    // `side` is the square's side.
    KovaSmallPointView(double side, QWidget *parent);

    int style() const { return m_style; }
    // Shows the style's image for the current trainer (always redrawn, so a
    // new trainer's look shows after any call).
    void setStyle(int style);

    // The picture of a style for the current trainer: texture 15 (open) and
    // 14 (done) as stored, texture 13 filled with the highlight colour.
    static platform::ui::Image imageForStyle(int style);

private:
    int m_style = Open;
};
