// Music files made by the tests: the test tone, its OGG and MP3 encodings
// (by the asset generator's encoders).
#include "music_fixtures.h"

#include "encode.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

static short sample_of(double t, double hz)
{
    return static_cast<short>(std::lround(0.5 * 32767.0 * std::sin(2.0 * M_PI * hz * t)));
}

std::vector<short> make_tone(long frames, int rate, double left_hz, double right_hz)
{
    std::vector<short> pcm(static_cast<size_t>(frames) * 2);
    for (long i = 0; i < frames; i++) {
        double t = static_cast<double>(i) / rate;
        pcm[2 * i] = sample_of(t, left_hz);
        pcm[2 * i + 1] = sample_of(t, right_hz);
    }
    return pcm;
}

std::vector<short> make_mono_tone(long frames, int rate, double hz)
{
    std::vector<short> pcm(static_cast<size_t>(frames));
    for (long i = 0; i < frames; i++)
        pcm[i] = sample_of(static_cast<double>(i) / rate, hz);
    return pcm;
}

// The fixtures' settings: Vorbis quality 0.6 with a fixed serial number, fed
// 1024 frames at a time; MP3 at 192 kbit/s and LAME's quality 2.
int write_test_ogg(const std::string &name, const std::vector<short> &pcm, int channels, int rate)
{
    return encode_ogg(name, pcm, channels, rate, {0.6f, 12345, "", 1024}).empty() ? 0 : -1;
}

int write_test_mp3(const std::string &name, const std::vector<short> &pcm, int channels, int rate, int with_tag)
{
    return encode_mp3(name, pcm, channels, rate, 192, 2, with_tag != 0).empty() ? 0 : -1;
}

