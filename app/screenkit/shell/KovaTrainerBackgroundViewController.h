#pragma once

#include "platform/views/ImageView.h"
#include "app/services/coaching/TrainerData.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QString>

#include <memory>

// The base of the screens that wear the current trainer's look: the
// trainer's bottom background fills the view and its top background (a
// square as wide as the view) lies above it, both behind every other view.
// Layouts are designed for 320 x 568 points; subclasses multiply their
// design constants by rateWidth() and rateHeight().
//
// Subclasses that override viewWillAppear() or viewDidLayoutSubviews() call
// this class's version first, so the scales are current and the background
// shows the trainer chosen since the last appearance.
class KovaTrainerBackgroundViewController : public platform::ui::ViewController
{
    Q_OBJECT

public:
    static constexpr double kDesignWidth = 320.0;
    static constexpr double kDesignHeight = 568.0;

    // View height / 568 and view width / 320, as of the last appearance or
    // layout pass; 1 before the first.
    double rateHeight() const { return m_rateHeight; }
    double rateWidth() const { return m_rateWidth; }

    // The bottom background view. The first access makes both background
    // views (loading the screen's view when needed).
    platform::ui::ImageView *bgImageView();
    // The top background view; null until bgImageView() made it.
    platform::ui::ImageView *topBgImageView() const { return m_topBgImageView; }

    // Shows `trainer`'s backgrounds and fits the views to the screen; a null
    // trainer leaves them as they are.
    void updateBgImageForTrainer(const std::shared_ptr<TrainerData> &trainer);
    // Hides the top view when it exists, then the bottom view. Called in
    // viewDidLoad(), before the views exist, it hides only the bottom image:
    // the top image stays, as the screens that call it expect.
    void hideBgImageView();

protected:
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void refreshForCurrentTrainer();

    double m_rateHeight = 1.0;
    double m_rateWidth = 1.0;
    QPointer<platform::ui::ImageView> m_bgImageView;
    QPointer<platform::ui::ImageView> m_topBgImageView;
};
