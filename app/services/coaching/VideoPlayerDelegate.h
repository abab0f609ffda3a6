#pragma once

class VideoPlayer;

// Told how a trainer video ended, on the main thread. Neither is called when
// the video is stopped (stopPlay, the app going to the background).
class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    // The video played to its end; its view is already gone.
    virtual void didCompletePlayback(VideoPlayer &) {}
    // The viewer tapped the video to skip it; its view is already gone and
    // playback stops right after this call.
    virtual void willSkipPlayback(VideoPlayer &) {}
};
