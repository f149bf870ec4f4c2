// Music files made by the tests: the test tone, its OGG and MP3 encodings
// (by the asset generator's encoders).
#include "music_fixtures.h"

#include "encode.h"

#include <cmath>
#include <cstdint>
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
