#pragma once

#include "tests/app/services/coaching/AudioTestSupport.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/TempHome.h"
#include "tests/app/screenkit/shell/AppBarTheme.h"

#include "app/services/EventLogger.h"
#include "app/services/coaching/AudioController.h"
#include "app/services/coaching/MusicPlayerController.h"
#include "app/features/workout/music/MusicControlView.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/screenkit/shell/NibRegistry.h"
#include "platform/audio/AudioSession.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/media/MediaLibrary.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/views/AlertView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kova::test {

// Seconds of an MP3 fixture of `frames` frames (1152 samples at 44.1 kHz).
inline quint32 framesFor(double seconds)
{
    return quint32(seconds * 44100.0 / 1152.0 + 0.5);
}

// A fresh install on the manual clock with a music folder made of media
// fixtures, the app's audio controller (its own music player over fake file
// players) and a window whose screen sits in a navigation controller, as
// the workout screen does. The music folder holds:
//   Ana/Uphill:   "Base Camp", "Summit" (Ana), 15 min each, with cover.png
//   Bo/Long Road: "Mile One", "Mile Two" (Bo), 25 min each
//   loose:        "Lonely Song", no artist, no album
//   lists/Warm Up.m3u: the two Uphill songs
class MusicTest : public ::testing::Test
{
protected:
    MusicTest()
    {
        resetAppData();
        appBars.emplace();
        platform::audio::AudioSession::sharedInstance().reset();
        platform::media::MediaLibrary::setAuthorizationStatus(
            platform::media::MediaLibraryAuthorizationStatusAuthorized);
        buildMusicFolder();
        library().setMusicFolder(music.path());
        library().reload();

        audio = std::make_shared<AudioController>();
        kovaAppDelegate::shared().setAudCtrl(audio);
        EventLogger::setSink([this](const QString &name, const QVariantMap &) { events.append(name); });

        window.resize(platform::ui::Window::designSize());
        screen = std::make_shared<platform::ui::ViewController>();
        navigation = std::make_shared<platform::ui::NavigationController>(screen);
        navigation->setNavigationBarHidden(true);
        window.setRootViewController(navigation);
        window.show();
        settle();
    }

    ~MusicTest() override
    {
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        EventLogger::setSink(nullptr);
        if (audio)
            audio->setDelegate({});
        kovaAppDelegate::shared().setAudCtrl(nullptr);
        QCoreApplication::processEvents();
    }

    static platform::media::MediaLibrary &library() { return platform::media::MediaLibrary::defaultMediaLibrary(); }

    MusicPlayerController &player() { return static_cast<MusicPlayerController &>(*audio->musicPlayer()); }

    // The bar as the workout screen makes it: from its interface, enabled,
    // with the audio controller and the navigation controller, on the
    // screen's view and the audio controller's delegate.
    MusicControlView *makeBar()
    {
        MusicControlView::registerNib();
        auto *bar = ViewGlobal::firstViewFromNib<MusicControlView>();
        EXPECT_NE(bar, nullptr);
        if (!bar)
            return nullptr;
        bar->setParent(screen->view());
        bar->setEnabled(true);
        bar->setAudioController(audio);
        bar->setNavController(navigation.get());
        bar->setGeometry(0, platform::ui::Window::designSize().height() - MusicControlView::kDesignHeight,
                         MusicControlView::kDesignWidth, MusicControlView::kDesignHeight);
        bar->show();
        audio->setDelegate(bar->audioControllerDelegate());
        return bar;
    }

    // Lets animations end and queued work run.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            clock.clock.advance(1.0);
            QCoreApplication::processEvents();
        }
    }

    platform::ui::ViewController *presented() const { return screen->presentedViewController(); }

    QString songPath(const QString &relative) const { return QDir(music.path()).filePath(relative); }

    platform::ScopedManualClock clock;
    // The settings are presented as the program presents them, under its bars.
    std::optional<ScopedAppBarTheme> appBars;
    FakePlayerFactory factory;
    QTemporaryDir music;
    std::shared_ptr<AudioController> audio;
    platform::ui::Window window;
    std::shared_ptr<platform::ui::ViewController> screen;
    std::shared_ptr<platform::ui::NavigationController> navigation;
    QStringList events;

private:
    void put(const QString &relative, const QByteArray &bytes)
    {
        ASSERT_TRUE(QFileInfo(songPath(relative)).absoluteDir().mkpath(QStringLiteral(".")));
        ASSERT_TRUE(media::writeFile(songPath(relative), bytes));
    }

    void buildMusicFolder()
    {
        using namespace media;
        ASSERT_TRUE(music.isValid());
        put("Ana/Uphill/01.mp3", id3Song("Base Camp", "Ana", "Uphill", "1") + mp3Frames(2, framesFor(900)));
        put("Ana/Uphill/02.mp3", id3Song("Summit", "Ana", "Uphill", "2") + mp3Frames(2, framesFor(900)));
        put("Bo/Long Road/01.mp3", id3Song("Mile One", "Bo", "Long Road", "1") + mp3Frames(2, framesFor(1500)));
        put("Bo/Long Road/02.mp3", id3Song("Mile Two", "Bo", "Long Road", "2") + mp3Frames(2, framesFor(1500)));
        put("Lonely Song.mp3", id3Song("Lonely Song", "", "", "") + mp3Frames(2, framesFor(200)));
        put("lists/Warm Up.m3u", "../Ana/Uphill/01.mp3\n../Ana/Uphill/02.mp3\n");
        QImage cover(64, 64, QImage::Format_RGB32);
        cover.fill(QColor(230, 80, 40));
        ASSERT_TRUE(cover.save(songPath("Ana/Uphill/cover.png")));
    }
};

} // namespace kova::test
