// The test tone encoded to OGG Vorbis and MP3 by the asset generator's
// encoders (tools/assets/encode.h), with the settings every music file of
// the tests is written with.  Only the native build has the encoders: what
// the Windows build's tests read was written here, by write_music_fixtures.
#ifndef GLOWMITES_TESTS_SOUND_MUSIC_WRITER_H
#define GLOWMITES_TESTS_SOUND_MUSIC_WRITER_H

#include <string>
#include <vector>

#include "music_fixtures.h"

// Encoders; channels is 1 or 2, pcm interleaved.  Return 0 on success.
int write_test_ogg(const std::string &name, const std::vector<short> &pcm, int channels, int rate);
// The MP3 carries LAME's tag (its exact length, encoder delay and padding)
// unless with_tag is 0.
int write_test_mp3(const std::string &name, const std::vector<short> &pcm, int channels, int rate, int with_tag = 1);

// One row of the fixture table encoded as its file, at name.  Returns an
// empty string, or what went wrong, naming the file.
std::string write_music_fixture(const music_fixture &f, const std::string &name);

#endif
