// The music files the sound tests read, in one table: what each holds (the
// test tone, a sine on each channel, its length and rate, its codec), and
// the folder the build writes them into.  The native build encodes them
// with the asset generator's encoders (write_music_fixtures, music_writer.h);
// the Windows build, which has no encoders, copies that folder and reads the
// very same files.  Also the tone itself, and the bytes of an OGG Vorbis
// file with a damaged header.
#ifndef GLOWMITES_TESTS_SOUND_MUSIC_FIXTURES_H
#define GLOWMITES_TESTS_SOUND_MUSIC_FIXTURES_H

#include <cstddef>
#include <string>
#include <vector>

// One sample of the test tone: a sine of hz at amplitude 0.5, at frame of a
// signal of rate frames a second, as a signed 16-bit number.
short tone_sample(long frame, int rate, double hz);

// The test signal: left a sine of left_hz, right a sine of right_hz, as
// interleaved signed 16-bit frames.  With frequencies that fit a whole
// number of periods into the length, the signal repeated end to end is as
// smooth across the joint as anywhere else.
std::vector<short> make_tone(long frames, int rate, double left_hz, double right_hz);

// One channel of the signal, for mono files.
std::vector<short> make_mono_tone(long frames, int rate, double hz);

// One music file of the fixture folder.
struct music_fixture {
    const char *file;  // its name; ".ogg" is OGG Vorbis, ".mp3" MP3
    int channels;      // 1 or 2
    int rate;          // frames a second
    long frames;
    double left_hz;  // a mono file's only channel
    double right_hz;
    bool tagged;  // an MP3 with LAME's tag (its exact length, encoder delay and padding)
};

// Every file of the fixture folder.
extern const music_fixture MUSIC_FIXTURES[];
extern const size_t MUSIC_FIXTURE_COUNT;

// The table's row for file; the program stops, naming file, when it has none.
const music_fixture &music_fixture_named(const std::string &file);

// The folder the build wrote the fixtures into, and one file in it.  The
// tests only read there: what they change, they change in copies of their
// own.
const std::string &music_fixture_folder();
std::string music_fixture_path(const std::string &file);

// The file the writer writes last into the folder: a line for each file of
// the table, with what it holds.  A folder with this list, as the table
// gives it, is whole and was written from this table.
#define MUSIC_FIXTURE_LIST "music.list"
std::string music_fixture_list();

// What is wrong with the fixture folder, in a sentence that names it and
// says what to build (no list, a list of another table, a file missing);
// empty when it holds the table's files.
std::string music_fixture_folder_problem();

// An OGG Vorbis file's bytes with the sample rate of its identification
// header (any 32-bit number) replaced, and its first page's checksum made
// again to match: a file that libvorbis reads, as damaged as the header says.
std::string ogg_with_rate(const std::string &ogg, unsigned long rate);

#endif
