// A recording stand-in for the audio layer (FSOUND_*), linked in place of
// the real one by the tests that need music to open or fail at will.
#ifndef GLOWMITES_TESTS_LEVELS_FAKE_AUDIO_H
#define GLOWMITES_TESTS_LEVELS_FAKE_AUDIO_H

#include <set>
#include <string>
#include <vector>

// "open NAME MODE OFFSET LENGTH -> streamN|null", "play CHANNEL streamN",
// "close streamN", in call order.
extern std::vector<std::string> audio_log;
extern std::set<std::string> missing_music;  // names that fail to open
void reset_fake_audio();

#endif
