/*
 * Counts the ends and decode errors a player reports and keeps the latest details, so a test can
 * wait on a count and then check what came with it.
 */
#pragma once

#include "platform/audio/AudioPlayer.h"

namespace kova::test {

// Records what a player tells its delegate.
class PlayerRecorder : public platform::audio::AudioPlayerDelegate
{
public:
    void audioPlayerDidFinishPlaying(platform::audio::AudioPlayer &, bool ok) override
    {
        ++finished;
        successfully = ok;
    }
    void audioPlayerDecodeErrorDidOccur(platform::audio::AudioPlayer &, const platform::Error &error) override
    {
        ++decodeErrors;
        lastError = error;
    }

    int finished = 0;
    bool successfully = false;
    int decodeErrors = 0;
    platform::Error lastError;
};

} // namespace kova::test
