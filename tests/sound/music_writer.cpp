// The tests' music encoded by the asset generator's encoders: the settings
// of every music file the tests write.
#include "music_writer.h"

#include "encode.h"

// Vorbis quality 0.6 with a fixed serial number, fed 1024 frames at a time,
// so that the same tone gives the same bytes every time; MP3 at 192 kbit/s
// and LAME's quality 2.
static const ogg_settings TEST_OGG = {0.6f, 12345, "", 1024};
enum { TEST_MP3_KBPS = 192, TEST_MP3_QUALITY = 2 };

static std::string encode(const std::string &name, const std::vector<short> &pcm, int channels, int rate, bool mp3,
                          bool with_tag)
{
    return mp3 ? encode_mp3(name, pcm, channels, rate, TEST_MP3_KBPS, TEST_MP3_QUALITY, with_tag)
               : encode_ogg(name, pcm, channels, rate, TEST_OGG);
}

int write_test_ogg(const std::string &name, const std::vector<short> &pcm, int channels, int rate)
{
    return encode(name, pcm, channels, rate, false, false).empty() ? 0 : -1;
}

int write_test_mp3(const std::string &name, const std::vector<short> &pcm, int channels, int rate, int with_tag)
{
    return encode(name, pcm, channels, rate, true, with_tag != 0).empty() ? 0 : -1;
}

std::string write_music_fixture(const music_fixture &f, const std::string &name)
{
    std::vector<short> pcm = f.channels == 1 ? make_mono_tone(f.frames, f.rate, f.left_hz)
                                             : make_tone(f.frames, f.rate, f.left_hz, f.right_hz);
    std::string file = f.file;
    bool mp3 = file.size() > 4 && file.compare(file.size() - 4, 4, ".mp3") == 0;
    return encode(name, pcm, f.channels, f.rate, mp3, f.tagged);
}
