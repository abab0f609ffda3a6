#pragma once

#include <QString>

// A test hook: with KOVA_TEST_SPOKEN_CUES naming a file, every clip the
// trainer speaks (a step's cue, the halfway cue, encouragement) is appended
// to it as a line with the clip's name, so a test driving the running
// program from outside can tell which cues were spoken. Without the
// variable nothing is written. Not for use outside tests.
namespace SpokenCueLog {

void record(const QString &clipName);

} // namespace SpokenCueLog
