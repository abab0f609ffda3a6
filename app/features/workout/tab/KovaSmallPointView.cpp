/*
 * Paints one round dot by picking a trainer-dependent texture for a style number; setStyle stores
 * the number and fetches its image afresh, and the constructor goes through it too, so a new dot
 * already shows the open look.
 */
#include "app/features/workout/tab/KovaSmallPointView.h"

#include "app/services/coaching/TrainerManager.h"
#include "app/services/AppContext.h"
#include "app/screenkit/shell/ImageGlobal.h"

namespace {
constexpr int kSelectedTexture = 13; // texWorkoutGreenbar
constexpr int kDoneTexture = 14;     // texWorkoutWhitebar
constexpr int kOpenTexture = 15;     // texWorkoutGraybar
} // namespace

KovaSmallPointView::KovaSmallPointView(double side, QWidget *parent)
    : ImageView(parent)
{
    resize(qRound(side), qRound(side));
    setContentMode(platform::ui::ContentMode::ScaleToFill);
    // Half the side as radius makes the clip a circle: a side of 6 takes a radius of 3.
    setCornerRadius(side / 2.0);
    setClipsToBounds(true);
    setStyle(Open);
}

platform::ui::Image KovaSmallPointView::imageForStyle(int style)
{
    AppContext &app = AppContext::shared();
    switch (style) {
    case Selected: {
        const auto trainer = TrainerManager::sharedManager().currentTrainer();
        return ImageGlobal::imageWithImageName(app.getTexNameByTrainerTexType(kSelectedTexture),
                                               trainer ? trainer->highlightColor() : QColor(Qt::white));
    }
    case Done:
        return platform::ui::Image::named(app.getTexNameByTrainerTexType(kDoneTexture));
    // A style number other than 1 and 2 falls back to the open texture, though style() still
    // returns it.
    default:
        return platform::ui::Image::named(app.getTexNameByTrainerTexType(kOpenTexture));
    }
}

void KovaSmallPointView::setStyle(int style)
{
    m_style = style;
    setImage(imageForStyle(style));
}
