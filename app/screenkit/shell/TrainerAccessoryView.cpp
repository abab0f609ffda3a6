/*
 * Combines the trainer's bar colour with the arrow image to make a cell accessory. Whoever
 * receives the view must give it a parent or delete it.
 */
#include "app/screenkit/shell/TrainerAccessoryView.h"

#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/TrainerBarColor.h"
#include "platform/views/ImageView.h"

QWidget *makeTrainerAccessoryView()
{
    // With no current trainer this is an invalid colour, not the default black.
    const QColor color = trainerBarColor(QColor());
    const platform::ui::Image arrow = ImageGlobal::imageWithImageName(QStringLiteral("arrow"), color);
    auto *view = new platform::ui::ImageView(arrow);
    if (!arrow.isNull())
        view->resize(arrow.size().toSize());
    return view;
}
