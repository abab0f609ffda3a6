/*
 * Colours and shapes a platform button through the button's own background image and view style.
 * Both the fill and the corner radius are worked out from the size the button has at the time of
 * the call, so it needs its size before it is styled.
 */
#include "app/screenkit/shell/ButtonBadge.h"

#include "app/base/foundation/ReadableColor.h"
#include "app/services/coaching/TrainerManager.h"

using namespace platform::ui;

namespace ButtonBadge {

void setupButtonForCurrentTrainer(Button *button)
{
    const TrainerManager::TrainerPtr trainer = TrainerManager::sharedManager().currentTrainer();
    // Without a trainer the button keeps its present colours and still gets its round corners.
    if (trainer) {
        setBackgroundImageWithColor(button, trainer->highlightColor(), ControlStateNormal);
        // The trainer's text colour, in a darker tone where it would not
        // read on the highlight (with room for the title's anti-aliased
        // strokes).
        constexpr double kTitleContrast = 5.0;
        button->setTitleColor(
            ReadableColor::darkenedToRead(trainer->textColor(), trainer->highlightColor(), kTitleContrast),
            ControlStateNormal);
    }
    setRoundedCorner(button, true);
}

void setBackgroundImageWithColor(Button *button, const QColor &color, unsigned state)
{
    button->setBackgroundImage(imageWithColor(button, color), state);
}

void setRoundedCorner(Button *button, bool rounded)
{
    ViewStyle style = button->viewStyle();
    // Dividing by 2.0 keeps half points: a height of 45 gives a radius of 22.5.
    style.cornerRadius = rounded ? button->height() / 2.0 : 0.0;
    style.clipsToBounds = rounded;
    // The style is read, changed and written back, so its other fields keep their values.
    button->setViewStyle(style);
}

Image imageWithColor(const Button *button, const QColor &color)
{
    const QSize size = button->size();
    if (size.isEmpty())
        return {};
    QImage filled(size, QImage::Format_ARGB32_Premultiplied);
    filled.fill(color);
    return Image(std::move(filled), 1.0);
}

} // namespace ButtonBadge
