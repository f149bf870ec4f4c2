// The sound tests' music files: the table of what each holds, the test tone
// they are encoded from, and where the build put them (GLOW_MUSIC_FIXTURES,
// set by tests/sound/CMakeLists.txt).
#include "music_fixtures.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/file_bytes.h"

short tone_sample(long frame, int rate, double hz)
{
    double t = static_cast<double>(frame) / rate;
    return static_cast<short>(std::lround(0.5 * 32767.0 * std::sin(2.0 * M_PI * hz * t)));
}

std::vector<short> make_tone(long frames, int rate, double left_hz, double right_hz)
{
    std::vector<short> pcm(static_cast<size_t>(frames) * 2);
    for (long i = 0; i < frames; i++) {
        pcm[2 * i] = tone_sample(i, rate, left_hz);
        pcm[2 * i + 1] = tone_sample(i, rate, right_hz);
    }
    return pcm;
}

std::vector<short> make_mono_tone(long frames, int rate, double hz)
{
    std::vector<short> pcm(static_cast<size_t>(frames));
    for (long i = 0; i < frames; i++)
        pcm[i] = tone_sample(i, rate, hz);
    return pcm;
}

// The tone is one and a half seconds: not a whole number of MP3 frames
// (1152 samples) nor of Vorbis blocks, so the encoders must pad and the
// decoders must cut; 441 and 882 whole periods of 294 and 588 Hz, so that
// the looped signal is smooth.
const music_fixture MUSIC_FIXTURES[] = {
    {"tone.ogg", 2, 44100, 66150, 294.0, 588.0, false},      // the tone
    {"tone.mp3", 2, 44100, 66150, 294.0, 588.0, true},       // the tone
    {"untagged.mp3", 2, 44100, 66150, 294.0, 588.0, false},  // the tone, its length unsaid
    {"mono.ogg", 1, 22050, 33075, 294.0, 294.0, false},      // the left side alone, at half the rate
    {"mono.mp3", 1, 22050, 33075, 294.0, 294.0, true},       // the left side alone, at half the rate
    // Four times the tone, so that damage done to copies of these lies
    // well past the first pages of sound.
    {"long.ogg", 2, 44100, 4 * 66150, 294.0, 588.0, false},
    {"long.mp3", 2, 44100, 4 * 66150, 294.0, 588.0, true},
    // Around a tenth of a second (4410 frames), the shortest music that loops.
    {"one_frame.ogg", 2, 44100, 1, 294.0, 588.0, false},
    {"one_frame.mp3", 2, 44100, 1, 294.0, 588.0, true},
    {"under_tenth.ogg", 2, 44100, 4409, 294.0, 588.0, false},
    {"under_tenth.mp3", 2, 44100, 4409, 294.0, 588.0, true},
    {"tenth.ogg", 2, 44100, 4410, 294.0, 588.0, false},
    {"tenth.mp3", 2, 44100, 4410, 294.0, 588.0, true},
    // A minute and more of cheap 8 kHz mono music, for a time in minutes.
    {"minutes.ogg", 1, 8000, 75L * 8000, 250.0, 250.0, false},
};
const size_t MUSIC_FIXTURE_COUNT = sizeof MUSIC_FIXTURES / sizeof MUSIC_FIXTURES[0];

const music_fixture &music_fixture_named(const std::string &file)
{
    for (const music_fixture &f : MUSIC_FIXTURES)
        if (file == f.file)
            return f;
    std::fprintf(stderr, "no music fixture is called %s (tests/sound/music_fixtures.cpp)\n", file.c_str());
    std::abort();
}

const std::string &music_fixture_folder()
{
    static const std::string folder = GLOW_MUSIC_FIXTURES;
    return folder;
}

std::string music_fixture_path(const std::string &file) { return music_fixture_folder() + "/" + file; }

std::string music_fixture_list()
{
    std::string list;
    for (const music_fixture &f : MUSIC_FIXTURES) {
        char line[160];
        std::snprintf(line, sizeof line, "%s %d channels %d Hz %ld frames %g Hz %g Hz%s\n", f.file, f.channels, f.rate,
                      f.frames, f.left_hz, f.right_hz, f.tagged ? " tagged" : "");
        list += line;
    }
    return list;
}

std::string music_fixture_folder_problem()
{
    const std::string where = "the sound tests' music in " + music_fixture_folder();
    const std::string build = ": build the target sound_music_fixtures (in the Linux build first for Windows)";
    const std::string list = read_bytes(music_fixture_path(MUSIC_FIXTURE_LIST));
    if (list.empty())
        return where + " has no " MUSIC_FIXTURE_LIST + build;
    if (list != music_fixture_list())
        return where + " was written from another table than this program's" + build;
    std::error_code failed;
    for (const music_fixture &f : MUSIC_FIXTURES)
        if (!std::filesystem::is_regular_file(std::filesystem::u8path(music_fixture_path(f.file)), failed))
            return where + " lacks " + f.file + build;
    return "";
}

// Ogg's page checksum: CRC-32, polynomial 0x04c11db7, not reflected, from 0,
// over the page with its checksum field zero.
static uint32_t ogg_page_crc(const std::string &page)
{
    uint32_t crc = 0;
    for (unsigned char byte : page) {
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int k = 0; k < 8; k++)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// The first page holds the identification header alone: "OggS", the header
// fields (checksum at 22), the segment count at 26 and the segment table,
// then "\x01vorbis", the version (4 bytes), the channels (1) and the rate.
std::string ogg_with_rate(const std::string &ogg, unsigned long rate)
{
    if (ogg.size() < 27 || ogg.compare(0, 4, "OggS") != 0)
        return ogg;
    size_t segments = static_cast<unsigned char>(ogg[26]), body = 0;
    for (size_t i = 0; i < segments; i++)
        body += static_cast<unsigned char>(ogg[27 + i]);
    size_t packet = 27 + segments, end = packet + body;
    if (end > ogg.size() || body < 16 || ogg.compare(packet, 7, "\x01vorbis") != 0)
        return ogg;
    std::string out = ogg;
    for (int i = 0; i < 4; i++) {
        out[packet + 12 + i] = static_cast<char>((rate >> (8 * i)) & 255);
        out[22 + i] = 0;
    }
    uint32_t crc = ogg_page_crc(out.substr(0, end));
    for (int i = 0; i < 4; i++)
        out[22 + i] = static_cast<char>((crc >> (8 * i)) & 255);
    return out;
}
