/*
 * Shows progress as the width of a single child view. setProgress limits the value, then gives the
 * child its geometry and gradient; the constructor calls it with 0, so the child exists from the
 * start.
 */
#include "app/screenkit/shell/GradientProgressView.h"

#include "app/services/coaching/TrainerManager.h"

#include <algorithm>
#include <cmath>

using platform::ui::Gradient;
using platform::ui::View;

namespace {
constexpr int kInitialBarHeight = 4;
}

GradientProgressView::GradientProgressView(QWidget *parent)
    : View(parent)
{
    setProgress(0);
}

View *GradientProgressView::bar()
{
    // The QPointer turns null if the child is destroyed, and the next call then makes a new one.
    if (!m_gradientView) {
        auto *created = new View(
            QRect(0, 0, static_cast<int>(std::lround(width() * m_progress)), kInitialBarHeight), this);
        created->setCornerRadius(kInitialBarHeight / 2.0);
        created->setClipsToBounds(true);
        created->setGradient(trainerGradient());
        created->setAttribute(Qt::WA_TransparentForMouseEvents);
        created->show();
        m_gradientView = created;
    }
    return m_gradientView;
}

Gradient GradientProgressView::trainerGradient() const
{
    Gradient gradient;
    const TrainerManager::TrainerPtr trainer = TrainerManager::sharedManager().currentTrainer();
    const QList<QColor> colors = trainer ? trainer->controlGradientColors() : QList<QColor>();
    if (colors.isEmpty())
        return gradient;
    // A list with one colour gives the same colour at both ends, a plain fill.
    gradient.colors = {colors.first(), colors.last()};
    gradient.locations = {0.0, 1.0};
    gradient.startPoint = QPointF(0, 0.5);
    gradient.endPoint = QPointF(1, 0.5);
    return gradient;
}

void GradientProgressView::setProgress(float progress)
{
    // NaN is caught first because std::clamp would let it through.
    m_progress = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    View *gradientBar = bar();
    // A view 330 wide at 0.25 gives 82.5, rounded to 83.
    gradientBar->setGeometry(0, 0, static_cast<int>(std::lround(width() * m_progress)), height());
    gradientBar->setGradient(trainerGradient());
}
