// Music files made by the tests themselves: a known stereo signal encoded
// to OGG Vorbis and MP3 (the encoders of tools/assets/encode.h), and bad
// files of every kind the game might meet.
#ifndef GLOWMITES_TESTS_SOUND_MUSIC_FIXTURES_H
#define GLOWMITES_TESTS_SOUND_MUSIC_FIXTURES_H

#include <string>

#include "support/file_bytes.h"
#include <vector>

// The test signal: left a sine of left_hz, right a sine of right_hz, both
// at amplitude 0.5, as interleaved signed 16-bit frames.  With frequencies
// that fit a whole number of periods into the length, the signal repeated
// end to end is as smooth across the joint as anywhere else.
std::vector<short> make_tone(long frames, int rate, double left_hz, double right_hz);

// One channel of the signal, for mono files.
std::vector<short> make_mono_tone(long frames, int rate, double hz);

// Encoders; channels is 1 or 2, pcm interleaved.  Return 0 on success.
int write_test_ogg(const std::string &name, const std::vector<short> &pcm, int channels, int rate);
// The MP3 carries LAME's tag (its exact length, encoder delay and padding)
// unless with_tag is 0.
int write_test_mp3(const std::string &name, const std::vector<short> &pcm, int channels, int rate,
                   int with_tag = 1);

// An OGG Vorbis file's bytes with the sample rate of its identification
// header (any 32-bit number) replaced, and its first page's checksum made
// again to match: a file that libvorbis reads, as damaged as the header says.
std::string ogg_with_rate(const std::string &ogg, unsigned long rate);



#endif
