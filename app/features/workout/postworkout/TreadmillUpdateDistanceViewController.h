#pragma once

#include "app/services/coaching/VideoPlayerDelegate.h"
#include "app/screenkit/widgets/UpdateDistanceView.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <optional>

// The distance editor shown by itself after a workout that recorded almost
// no GPS distance (TreadmillHelper::isGPSNotWorking): it plays the trainer's
// completion video behind its controls (the wheels, Save and Skip work while
// it plays), takes or skips the distance, then pushes the statistics
// screen (after the key-features panel following the first workout). Pushed
// onto the workout's navigation controller with isModal false.
class TreadmillUpdateDistanceViewController : public UpdateDistanceView, public VideoPlayerDelegate
{
    Q_OBJECT

public:
    using UpdateDistanceView::UpdateDistanceView;
    ~TreadmillUpdateDistanceViewController() override;

    bool needShowCompleteVideo() const { return m_needShowCompleteVideo; }
    void setNeedShowCompleteVideo(bool value) { m_needShowCompleteVideo = value; }
    // Handed on to the statistics screen; unset unless a caller sets it.
    std::optional<QVariantMap> exerciseTimeStatisticDic() const { return m_exerciseTimeStatisticDic; }
    void setExerciseTimeStatisticDic(std::optional<QVariantMap> dic) { m_exerciseTimeStatisticDic = std::move(dic); }

    // Leaves the log as it is and goes on.
    void skipUpdateDistance();
    // Corrects the log's distance (display unit) and goes on.
    void updateDistanceAndReturn(float distance) override;
    void goToNextPage() override;
    // Pushes the statistics screen for the log.
    void displayWorkoutLogScreen();

    void didCompletePlayback(VideoPlayer &player) override;
    std::shared_ptr<VideoPlayer> videoPlayer() const { return m_videoPlayer; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // Where the completion video plays: the backdrop above the buttons.
    QPointer<QWidget> m_videoHost;
    // Dims the playing video behind the value, its unit and the wheels.
    QPointer<QWidget> m_figuresScrim;
    bool m_needShowCompleteVideo = false;
    std::optional<QVariantMap> m_exerciseTimeStatisticDic;
    std::shared_ptr<VideoPlayer> m_videoPlayer;
};
