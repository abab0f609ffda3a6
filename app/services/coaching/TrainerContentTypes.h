#pragma once

#include <cstdint>

// The numbers by which the rest of the app asks a trainer for its content.
namespace TrainerContentTypes {

// Audio types: which clip list a cue plays from (0 to 23).
enum AudioType : std::int32_t {
    AudioWarmup = 0,
    AudioGetReady = 1,
    AudioWalk = 2,
    AudioJog = 3,
    AudioRun = 4,
    AudioCooldown = 5,
    AudioTempoRun = 6,
    AudioSteadyRun = 7,
    AudioFastRun = 8,
    AudioEasyRun = 9,
    AudioWarmupWalk = 10,
    AudioCooldownWalk = 11,
    AudioComplete = 12,
    AudioHalfway = 13,
    AudioEncourage = 14,
    AudioMotivate = 15,
    AudioIntroduction = 16,
    AudioIntroTempoRun = 17,
    AudioIntroSteadyRun = 18,
    AudioIntroFastRun = 19,
    AudioTempoRunDescr = 20,
    AudioSteadyRunDescr = 21,
    AudioFastRunDescr = 22,
    AudioPaceDescriptions = 23,
};
constexpr std::int32_t kAudioTypeCount = 24;

// Video types (0 to 4).
enum VideoType : std::int32_t {
    VideoGetReady = 0,    // before the first step
    VideoComplete = 1,    // workout complete
    VideoHalfway = 2,     // halfway cue
    VideoEncourage = 3,   // encouragement cue
    VideoIntroduction = 4 // the trainer introducing itself (trainer selector)
};
constexpr std::int32_t kVideoTypeCount = 5;

// Texture types run 0 to 31; 6 names no texture.
constexpr std::int32_t kTextureTypeCount = 32;
constexpr std::int32_t kUnusedTextureType = 6;

// How long the user has been away since the last completed workout.
enum AwayType : std::int32_t {
    AwayNone = 0,
    AwayShort = 1,  // 7 to 14 days
    AwayMedium = 2, // 14 to 28 days
    AwayLong = 3,   // 28 days and more
};

} // namespace TrainerContentTypes
