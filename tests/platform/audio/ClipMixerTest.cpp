// The mixer that every clip sounds through: what it writes, when a voice
// ends, and what stopping keeps.

#include "platform/audio/ClipMixer.h"
#include "platform/audio/MixerStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::audio::ClipMixer;
using platform::audio::MixerStream;
using platform::audio::PcmClip;
using platform::audio::PcmClipPtr;

// A clip of `frames` frames, every one `value`.
PcmClipPtr constantClip(qint64 frames, std::int16_t value)
{
    auto clip = std::make_shared<PcmClip>();
    clip->samples.resize(frames * qsizetype(sizeof(std::int16_t)));
    auto *data = reinterpret_cast<std::int16_t *>(clip->samples.data());
    std::fill(data, data + frames, value);
    return clip;
}

std::vector<std::int16_t> render(ClipMixer &mixer, qint64 frames)
{
    std::vector<std::int16_t> out(size_t(frames), 12345);
    mixer.render(out.data(), frames);
    return out;
}

TEST(ClipMixerTest, VoicesAddUpAtTheirVolumesAndClipAtFullScale)
{
    ClipMixer mixer;
    EXPECT_EQ(render(mixer, 4), std::vector<std::int16_t>(4, 0)) << "silence while nothing sounds";

    const auto a = ClipMixer::makeVoiceId();
    const auto b = ClipMixer::makeVoiceId();
    mixer.start(a, constantClip(100, 1000), 0, 1.0f, 0, {});
    mixer.start(b, constantClip(100, 400), 0, 0.5f, 0, {});
    EXPECT_EQ(render(mixer, 3), std::vector<std::int16_t>(3, 1200));

    mixer.setVolume(b, 0.0f);
    EXPECT_EQ(render(mixer, 1).front(), 1000);

    const auto loud = ClipMixer::makeVoiceId();
    mixer.start(loud, constantClip(100, 32000), 0, 1.0f, 0, {});
    EXPECT_EQ(render(mixer, 1).front(), 32767) << "clipped, not wrapped";
}

// The end is told once, in the block that holds the last frame; what plays
// on after it in that block is silence.
TEST(ClipMixerTest, AVoiceEndsOnceWhenItsLastFrameIsRendered)
{
    ClipMixer mixer;
    int ended = 0;
    const auto voice = ClipMixer::makeVoiceId();
    mixer.start(voice, constantClip(10, 7), 0, 1.0f, 0, [&] { ++ended; });

    render(mixer, 6);
    EXPECT_EQ(mixer.position(voice), 6);
    EXPECT_EQ(ended, 0);
    const auto tail = render(mixer, 6);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(tail, (std::vector<std::int16_t>{7, 7, 7, 7, 0, 0}));
    EXPECT_FALSE(mixer.isSounding(voice));
    EXPECT_TRUE(mixer.isIdle());
    render(mixer, 6);
    EXPECT_EQ(ended, 1);

    // A block that ends exactly on the last frame ends the voice there.
    const auto exact = ClipMixer::makeVoiceId();
    mixer.start(exact, constantClip(8, 1), 0, 1.0f, 0, [&] { ++ended; });
    render(mixer, 8);
    EXPECT_EQ(ended, 2);
}

TEST(ClipMixerTest, StoppingKeepsThePositionAndTellsNoEnd)
{
    ClipMixer mixer;
    int ended = 0;
    const auto voice = ClipMixer::makeVoiceId();
    const auto clip = constantClip(10, 3);
    mixer.start(voice, clip, 2, 1.0f, 0, [&] { ++ended; });
    render(mixer, 5);
    EXPECT_EQ(mixer.stop(voice), 7);
    EXPECT_EQ(mixer.stop(voice), -1) << "no longer sounding";
    render(mixer, 20);
    EXPECT_EQ(ended, 0);

    // Started again where it stopped, it plays only what is left.
    mixer.start(voice, clip, 7, 1.0f, 0, [&] { ++ended; });
    EXPECT_EQ(render(mixer, 5), (std::vector<std::int16_t>{3, 3, 3, 0, 0}));
    EXPECT_EQ(ended, 1);
}

TEST(ClipMixerTest, ExtraPassesRepeatTheClipAndANegativeCountLoopsUntilStopped)
{
    ClipMixer mixer;
    int ended = 0;
    const auto twice = ClipMixer::makeVoiceId();
    mixer.start(twice, constantClip(4, 2), 0, 1.0f, 1, [&] { ++ended; });
    EXPECT_EQ(render(mixer, 10), (std::vector<std::int16_t>{2, 2, 2, 2, 2, 2, 2, 2, 0, 0}));
    EXPECT_EQ(ended, 1);

    const auto loop = ClipMixer::makeVoiceId();
    mixer.start(loop, constantClip(3, 5), 0, 1.0f, -1, [&] { ++ended; });
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(render(mixer, 7), std::vector<std::int16_t>(7, 5));
    EXPECT_TRUE(mixer.isSounding(loop));
    EXPECT_GE(mixer.stop(loop), 0);
    EXPECT_EQ(ended, 1);
}

// The output sleeps while nothing sounds; the first voice wakes it, later
// ones do not need to.
TEST(ClipMixerTest, TheFirstVoiceAfterSilenceWakesTheOutput)
{
    ClipMixer mixer;
    int wakeUps = 0;
    mixer.setWakeUp([&] { ++wakeUps; });
    const auto a = ClipMixer::makeVoiceId();
    mixer.start(a, constantClip(4, 1), 0, 1.0f, 0, {});
    mixer.start(ClipMixer::makeVoiceId(), constantClip(4, 1), 0, 1.0f, 0, {});
    EXPECT_EQ(wakeUps, 1);
    render(mixer, 4);
    mixer.start(a, constantClip(4, 1), 0, 1.0f, 0, {});
    EXPECT_EQ(wakeUps, 2);
}

// A device that does not take the clips' format gets each frame at its own
// rate and on every channel, in its own sample format, across reads of any
// size.
TEST(MixerStreamTest, ADeviceInAnotherFormatGetsTheSameSoundAtItsRateOnEveryChannel)
{
    // A ramp: frame i is i, so the device's frames tell which clip frame
    // they carry.
    auto ramp = std::make_shared<PcmClip>();
    ramp->samples.resize(PcmClip::kSampleRate * qsizetype(sizeof(std::int16_t)));
    auto *frames = reinterpret_cast<std::int16_t *>(ramp->samples.data());
    for (int i = 0; i < PcmClip::kSampleRate; ++i)
        frames[i] = std::int16_t(i);

    ClipMixer mixer;
    mixer.start(ClipMixer::makeVoiceId(), ramp, 0, 1.0f, 0, {});
    QAudioFormat device;
    device.setSampleRate(44100);
    device.setChannelCount(2);
    device.setSampleFormat(QAudioFormat::Float);
    MixerStream stream(mixer, device);
    ASSERT_NE(device, MixerStream::clipFormat());

    std::vector<float> out;
    for (const qint64 read : {7, 1, 64, 333}) {
        std::vector<float> block(size_t(read * 2));
        ASSERT_EQ(stream.read(reinterpret_cast<char *>(block.data()), read * 8), read * 8);
        out.insert(out.end(), block.begin(), block.end());
    }
    for (size_t frame = 0; frame < out.size() / 2; ++frame) {
        const float expected = float(frame / 2) / 32768.0f; // twice the rate
        ASSERT_FLOAT_EQ(out[2 * frame], expected) << "frame " << frame;
        ASSERT_FLOAT_EQ(out[2 * frame + 1], expected) << "frame " << frame;
    }
}

} // namespace
