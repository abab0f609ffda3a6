#include "app/screenkit/shell/TrainerAccessoryView.h"

#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "platform/views/ImageView.h"

QWidget *makeTrainerAccessoryView()
{
    const TrainerManager::TrainerPtr trainer = TrainerManager::sharedManager().currentTrainer();
    const QColor color = trainer ? trainer->navHeaderBackgroundColor() : QColor();
    const platform::ui::Image arrow = ImageGlobal::imageWithImageName(QStringLiteral("arrow"), color);
    auto *view = new platform::ui::ImageView(arrow);
    if (!arrow.isNull())
        view->resize(arrow.size().toSize());
    return view;
}
