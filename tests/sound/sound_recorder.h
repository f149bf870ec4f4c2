// Recording of the sound output for the tests that play real sound.  Such a
// test program runs under the harness (tests/support/harness.py with-sound),
// which owns the private display and the PulseAudio null sink and records
// and measures the sink when the program asks it to: the program starts no
// server and no recorder itself.
#ifndef GLOWMITES_TESTS_SOUND_SOUND_RECORDER_H
#define GLOWMITES_TESTS_SOUND_SOUND_RECORDER_H

#include <string>

// Empty when the program runs under the harness; otherwise what is wrong.
std::string recorder_missing();

// Why nothing can be heard (the harness could not start PulseAudio), or
// empty when the null sink is there.
std::string sound_unavailable();

// Starts recording the null sink into a WAV file; false when the recorder
// did not start.
bool start_recording(const std::string &wav);
// Stops it so that the WAV file is complete.
void stop_recording(const std::string &wav);

// sox's "stat" of a WAV file, its channels mixed into one, from
// skip_seconds on (negative: only that many last seconds): RMS amplitude
// (full scale 1.0), rough frequency in Hz and length in seconds; negative
// when sox could not tell.
struct sound_stat {
    double rms = -1.0;
    double frequency = -1.0;
    double seconds = -1.0;
    std::string report;  // sox's whole output, for messages
};
sound_stat measure_wav(const std::string &wav, double skip_seconds);

#endif
