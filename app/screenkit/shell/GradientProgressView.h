#pragma once

#include "platform/views/View.h"

#include <QPointer>

// A thin progress bar filled from the left with the current trainer's
// control gradient (first to last colour). The bar takes the trainer's
// colours afresh at every progress update.
class GradientProgressView : public platform::ui::View
{
    Q_OBJECT
public:
    explicit GradientProgressView(QWidget *parent = nullptr);

    float progress() const { return m_progress; }
    // Clamped to 0..1; the bar becomes as wide as that share of the view.
    void setProgress(float progress);

    platform::ui::View *gradientView() const { return m_gradientView; }

private:
    platform::ui::View *bar();
    platform::ui::Gradient trainerGradient() const;

    float m_progress = 0.0f;
    QPointer<platform::ui::View> m_gradientView;
};
