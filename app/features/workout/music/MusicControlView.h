#pragma once

#include "app/services/coaching/AudioController.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/View.h"

#include <QLabel>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

// The workout screen's music bar: previous, play/pause and next, the
// artwork and a "Now Playing" line that scrolls from the right edge out to
// the left (10 s, linear, over and over, on the platform clock), and a
// button that opens the music settings. Made from the interface
// "MusicControlView" (registerNib(), then
// ViewGlobal::firstViewFromNib<MusicControlView>()); 320 x 64 points.
//
// The buttons act only while the bar is enabled (the workout screen's lock
// disables it). The bar is the audio controller's delegate through
// audioControllerDelegate(), which lives exactly as long as the bar. Main
// thread only.
class MusicControlView : public platform::ui::View
{
    Q_OBJECT

public:
    static inline const QString kNibName = QStringLiteral("MusicControlView");
    static constexpr int kDesignWidth = 320;
    static constexpr int kDesignHeight = 64;
    // Width of each of the three transport buttons.
    static constexpr int kTransportButtonWidth = 40;
    // Seconds for the now-playing line to cross the bar once.
    static constexpr double kMarqueeDuration = 10.0;

    explicit MusicControlView(QWidget *parent = nullptr);
    ~MusicControlView() override;

    // Makes the "MusicControlView" interface known to NibRegistry::shared(),
    // unless one is registered already.
    static void registerNib();

    // The interface's views are connected: the bar is enabled and the app's
    // audio controller (when there is one) gets the stored music.
    void awakeFromNib();

    // The bar's own switch for its four buttons; the widget itself stays
    // enabled, so the bar looks the same either way.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    std::shared_ptr<AudioController> audioController() const { return m_audioController.lock(); }
    void setAudioController(const std::shared_ptr<AudioController> &controller);
    // The screen that presents the music settings; not kept alive.
    platform::ui::NavigationController *navController() const { return m_navController; }
    void setNavController(platform::ui::NavigationController *navController);

    // What to hand to AudioController::setDelegate so the bar hears the
    // music player; it stops forwarding once the bar is gone.
    std::shared_ptr<AudioControllerDelegate> audioControllerDelegate() const { return m_delegateProxy; }

    // The play button shows "music_control_pause" while music plays and
    // "music_control_play" otherwise; then the now-playing line is redone.
    void updatePlayPauseButtonState();
    // Asks the audio controller to stop the music.
    void stopMusic();

    // AudioControllerDelegate, forwarded by audioControllerDelegate().
    void nowPlayingItemChanged(const std::optional<MPMediaItem> &item);
    void playbackStateChanged(qint64 state);
    void audioRouteChanged();

    // Button actions (the buttons' clicks call them).
    void prevTrackButtonPressed();
    void nextTrackButtonPressed();
    void playTrackButtonPressed();
    void playlistSelectButtonPressed();

    // Outlets; the view hierarchy owns them.
    platform::ui::ImageView *nowPlayingImage() const { return m_nowPlayingImage; }
    QLabel *nowPlayingText() const { return m_nowPlayingText; }
    platform::ui::Button *prevTrackButton() const { return m_prevTrackButton; }
    platform::ui::Button *nextTrackButton() const { return m_nextTrackButton; }
    platform::ui::Button *playTrackButton() const { return m_playTrackButton; }
    platform::ui::Button *playlistSelectButton() const { return m_playlistSelectButton; }
    void setOutlets(platform::ui::ImageView *nowPlayingImage, QLabel *nowPlayingText,
                    platform::ui::Button *prevTrackButton, platform::ui::Button *playTrackButton,
                    platform::ui::Button *nextTrackButton, platform::ui::Button *playlistSelectButton);

    // Space between the artwork and the previous button, and (negative)
    // between the next button and the playlist button, as of the last
    // layout: the three transport buttons sit evenly between the two.
    double preLeftConstraint() const { return m_preLeftConstraint; }
    double nextRightConstraint() const { return m_nextRightConstraint; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class DelegateProxy;

    void layoutSubviews();
    void startMarquee();

    bool m_enabled = false;
    std::weak_ptr<AudioController> m_audioController;
    QPointer<platform::ui::NavigationController> m_navController;
    std::shared_ptr<AudioControllerDelegate> m_delegateProxy;

    QPointer<platform::ui::ImageView> m_nowPlayingImage;
    // The song whose cover is being looked for (0: none).
    quint64 m_artworkFor = 0;
    QPointer<QLabel> m_nowPlayingText;
    QPointer<platform::ui::Button> m_prevTrackButton;
    QPointer<platform::ui::Button> m_nextTrackButton;
    QPointer<platform::ui::Button> m_playTrackButton;
    QPointer<platform::ui::Button> m_playlistSelectButton;
    double m_preLeftConstraint = 0.0;
    double m_nextRightConstraint = 0.0;
};
