/*
 * Checks two process-wide media objects: the command center that hands presses of play, pause and
 * the like to registered handlers, and the info center that holds what is now playing. The command
 * tests register handlers that log into locals, trigger a command and compare both the returned
 * status and the log. Because both objects are shared by the whole process, the command fixture
 * resets its center around each test, and the info test starts with a clear and measures the
 * update count as a difference.
 */
#include "platform/media/MediaItem.h"
#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/media/RemoteCommandCenter.h"

#include <gtest/gtest.h>

using namespace platform::media;

namespace {

// The handlers added by these tests capture locals by reference, so none may stay registered once
// its test has returned; the reset in TearDown ensures that, and the one in SetUp drops what
// earlier code left behind.
class RemoteCommandTest : public ::testing::Test
{
protected:
    void SetUp() override { RemoteCommandCenter::sharedCommandCenter().reset(); }
    void TearDown() override { RemoteCommandCenter::sharedCommandCenter().reset(); }

    RemoteCommandCenter &center = RemoteCommandCenter::sharedCommandCenter();
};

TEST_F(RemoteCommandTest, EachCommandReachesItsOwnTargets)
{
    QStringList calls;
    const std::pair<RemoteCommandCenter::Kind, QString> kinds[] = {
        {RemoteCommandCenter::Play, "play"},           {RemoteCommandCenter::Pause, "pause"},
        {RemoteCommandCenter::Stop, "stop"},           {RemoteCommandCenter::TogglePlayPause, "toggle"},
        {RemoteCommandCenter::NextTrack, "next"},      {RemoteCommandCenter::PreviousTrack, "previous"},
    };
    // The handler keeps its own copy of the name, while the log is captured by reference and has
    // to outlive the triggers below.
    for (const auto &[kind, name] : kinds)
        center.command(kind).addTarget([&calls, name = name] {
            calls.append(name);
            return RemoteCommandHandlerStatusSuccess;
        });

    // The trigger order differs from the registration order, so a handler attached to the wrong
    // command shows up as a wrong entry in the log.
    EXPECT_EQ(center.trigger(RemoteCommandCenter::TogglePlayPause), RemoteCommandHandlerStatusSuccess);
    EXPECT_EQ(center.trigger(RemoteCommandCenter::NextTrack), RemoteCommandHandlerStatusSuccess);
    EXPECT_EQ(center.trigger(RemoteCommandCenter::PreviousTrack), RemoteCommandHandlerStatusSuccess);
    EXPECT_EQ(center.trigger(RemoteCommandCenter::Play), RemoteCommandHandlerStatusSuccess);
    EXPECT_EQ(center.trigger(RemoteCommandCenter::Pause), RemoteCommandHandlerStatusSuccess);
    EXPECT_EQ(center.trigger(RemoteCommandCenter::Stop), RemoteCommandHandlerStatusSuccess);
    EXPECT_EQ(calls, QStringList({"toggle", "next", "previous", "play", "pause", "stop"}));
}

TEST_F(RemoteCommandTest, DisabledOrUnhandledCommandsReachNobody)
{
    int presses = 0;
    RemoteCommand &next = center.nextTrackCommand();
    EXPECT_TRUE(next.isEnabled()) << "commands start enabled";
    EXPECT_EQ(next.trigger(), RemoteCommandHandlerStatusCommandFailed) << "no target";

    const RemoteCommand::Target target = next.addTarget([&] {
        ++presses;
        return RemoteCommandHandlerStatusSuccess;
    });
    next.setEnabled(false);
    EXPECT_EQ(next.trigger(), RemoteCommandHandlerStatusCommandFailed);
    EXPECT_EQ(presses, 0);

    next.setEnabled(true);
    EXPECT_EQ(next.trigger(), RemoteCommandHandlerStatusSuccess);
    EXPECT_EQ(presses, 1);

    next.removeTarget(target);
    EXPECT_FALSE(next.hasTargets());
    EXPECT_EQ(next.trigger(), RemoteCommandHandlerStatusCommandFailed);
    EXPECT_EQ(presses, 1);
}

TEST_F(RemoteCommandTest, TargetsRemovedDuringAPressDoNotRun)
{
    RemoteCommand &pause = center.pauseCommand();
    QStringList calls;
    // Declared before the first handler, which captures it by reference, and filled in by the
    // second addTarget; the press comes later, so the handler sees the real target and not 0.
    RemoteCommand::Target second = 0;
    pause.addTarget([&] {
        calls.append("first");
        pause.removeTarget(second); // e.g. the second target's player went away
        pause.addTarget([&] {
            calls.append("late");
            return RemoteCommandHandlerStatusSuccess;
        });
        return RemoteCommandHandlerStatusNoActionableNowPlayingItem;
    });
    second = pause.addTarget([&] {
        calls.append("second");
        return RemoteCommandHandlerStatusSuccess;
    });

    EXPECT_EQ(pause.trigger(), RemoteCommandHandlerStatusNoActionableNowPlayingItem)
        << "the first failing status answers";
    EXPECT_EQ(calls, QStringList({"first"})) << "a target added during the press waits for the next";
}

TEST(NowPlayingInfoCenterTest, KeepsTheLastInformationUntilCleared)
{
    NowPlayingInfoCenter &center = NowPlayingInfoCenter::defaultCenter();
    center.clearNowPlayingInfo();
    // Taken after the initial clear, so that call is not part of the difference checked at the
    // end.
    const int updates = center.updateCount();
    EXPECT_FALSE(center.nowPlayingInfo().has_value());

    center.setNowPlayingInfo({{kMediaItemPropertyTitle, "Summit"}, {kMediaItemPropertyPlaybackDuration, 61.5}});
    center.setNowPlayingInfo({{kMediaItemPropertyTitle, "Encore"}});
    ASSERT_TRUE(center.nowPlayingInfo().has_value());
    EXPECT_EQ(*center.nowPlayingInfo(), QVariantMap({{kMediaItemPropertyTitle, "Encore"}})) << "replaced, not merged";

    center.setNowPlayingInfo({});
    EXPECT_TRUE(center.nowPlayingInfo().has_value()) << "an empty dictionary is still something shown";
    center.clearNowPlayingInfo();
    EXPECT_FALSE(center.nowPlayingInfo().has_value());
    // Three sets, the empty one included, and one clear make four updates.
    EXPECT_EQ(center.updateCount(), updates + 4);
}

} // namespace
