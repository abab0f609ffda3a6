/*
 * Wires the workout screen to the shared audio controller and gates media-library access on its
 * authorization status. The bar arrives from WorkoutScreenLinks as a view, a delegate and optional
 * callbacks, each tested before use, so the screen carries on when there is no bar. Both
 * initMusicUI and setupMusic hand the bar's delegate to the controller, and setupMusic also loads
 * the stored music choice and shuffle setting.
 */
#include "app/features/workout/workout/KovaWorkoutProgressViewController.h"

// The music bar under the workout screen, the music it plays, and the
// media-library permission it needs.

#include "app/screenkit/global/Alert.h"
#include "app/screenkit/global/GlobalAlerts.h"
#include "app/screenkit/links/SettingsLink.h"
#include "app/services/AppContext.h"
#include "app/services/Global.h"
#include "app/services/coaching/AudioController.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/media/MediaLibrary.h"
#include "platform/views/View.h"

#include <utility>

namespace {

// The media library's statuses.
constexpr int kMediaNotDetermined = 0;
constexpr int kMediaDenied = 1;
constexpr int kDeniedAlertMediaLibrary = 4;

} // namespace

void KovaWorkoutProgressViewController::initMusicUI()
{
    m_musicControlView = WorkoutScreenLinks::makeMusicBar(navigationController());
    QWidget *bar = m_musicControlView.view;
    if (!bar)
        return;
    if (m_musicControlView.setEnabled)
        m_musicControlView.setEnabled(true);
    bar->setParent(view());
    bar->show();
    if (const auto audio = AppContext::shared().audCtrl())
        audio->setDelegate(m_musicControlView.delegate);
    setMusicBarBackgroundAlpha(0.0);
}

void KovaWorkoutProgressViewController::setMusicBarBackgroundAlpha(double alpha)
{
    // The cast gives null both for a bar that is gone and for a widget that is not a platform
    // View, so neither gets a background.
    auto *bar = qobject_cast<platform::ui::View *>(m_musicControlView.view.data());
    if (!bar)
        return;
    // A colour that was never set is invalid, so black stands in; otherwise the bar keeps its
    // colour and only the alpha changes.
    QColor background = bar->backgroundColor().isValid() ? bar->backgroundColor() : QColor(Qt::black);
    background.setAlphaF(float(alpha));
    bar->setBackgroundColor(background);
}

void KovaWorkoutProgressViewController::setupMusic()
{
    const auto audio = AppContext::shared().audCtrl();
    if (!audio)
        return;
    audio->setMusicCollection(Global::mediaItemCollectionFromUserDefaults());
    if (m_musicControlView.delegate)
        audio->setDelegate(m_musicControlView.delegate);
    audio->setMusicShuffleMode(UserDefaultsExtension::isShuffleMusic() ? 2 : 1);
    if (m_musicControlView.updatePlayPauseButtonState)
        m_musicControlView.updatePlayPauseButtonState();
}

// The callback runs at once for a settled status other than denied and is passed to the library
// when the user has not been asked yet. When access is denied it is dropped without a call, so a
// caller must not wait for it.
void KovaWorkoutProgressViewController::requestMediaAuthorization(std::function<void(int status)> callback)
{
    const int status = platform::media::MediaLibrary::authorizationStatus();
    if (status == kMediaDenied) {
        if (Alert *alert = GlobalAlerts::deniedPermissionAlertWithType(kDeniedAlertMediaLibrary)) {
            alert->showWithHandler([](Alert &shown, int index) {
                if (index != shown.cancelButtonIndex())
                    SettingsLink::openForPermission(kDeniedAlertMediaLibrary);
            });
        }
        return;
    }
    if (status == kMediaNotDetermined) {
        platform::media::MediaLibrary::requestAuthorization(std::move(callback));
        return;
    }
    if (callback)
        callback(status);
}
