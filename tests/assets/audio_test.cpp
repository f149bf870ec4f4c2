// The sounds decode: the glass burst as a short sample, each level tune as a
// stream of at least a minute at 44100 Hz in stereo, whose end runs into its
// start without a jump (it loops).
#include "world.h"

#include "support/headless.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdlib>
#include <vector>


namespace {

// ok stays false on an early return and turns true only when the decoder reports a regular end, so
// a tune that breaks off halfway counts as failed.
struct decoded {
    long rate = 0;
    int channels = 0;
    std::vector<short> pcm;  // interleaved
    bool ok = false;
};

decoded decode_ogg(const std::string &path)
{
    decoded d;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0)
        return d;
    vorbis_info *vi = ov_info(&vf, -1);
    d.rate = vi->rate;
    d.channels = vi->channels;
    char buf[8192];
    int section;
    long got;
    // The arguments ask for little-endian, 16-bit, signed samples, as the casts to short need.
    // ov_read returns a number of bytes, 0 at the end and a negative value on an error, so got
    // tells afterwards why the loop stopped.
    while ((got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0)
        d.pcm.insert(d.pcm.end(), (short *)buf, (short *)(buf + got));
    d.ok = got == 0;
    ov_clear(&vf);
    return d;
}

decoded decode_mp3(const std::string &path)
{
    decoded d;
    mpg123_init();
    int err;
    mpg123_handle *mh = mpg123_new(nullptr, &err);
    if (!mh)
        return d;
    // Emptying the format list first leaves 44100 Hz stereo in signed 16 bits as the one output
    // allowed, which the casts to short rely on.
    mpg123_format_none(mh);
    mpg123_format(mh, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(mh, path.c_str()) != MPG123_OK) {
        mpg123_delete(mh);
        return d;
    }
    int enc;
    mpg123_getformat(mh, &d.rate, &d.channels, &enc);
    unsigned char buf[16384];
    size_t done;
    int r;
    while ((r = mpg123_read(mh, buf, sizeof buf, &done)) == MPG123_OK || r == MPG123_NEW_FORMAT)
        d.pcm.insert(d.pcm.end(), (short *)buf, (short *)(buf + done));
    // The read that reports MPG123_DONE can still deliver samples, and the loop ends before
    // storing them. Without this line the seam would be measured from the wrong last sample.
    d.pcm.insert(d.pcm.end(), (short *)buf, (short *)(buf + done));
    d.ok = r == MPG123_DONE;
    mpg123_close(mh);
    mpg123_delete(mh);
    return d;
}

// The jump across the loop point, against the typical jump between two
// neighbouring samples of the tune.
void expect_seamless(const decoded &d, const char *name)
{
    size_t frames = d.pcm.size() / 2;
    double sum = 0;
    for (size_t i = 1; i < frames; i++)
        sum += std::fabs((double)d.pcm[2 * i] - d.pcm[2 * i - 2]);
    double typical = sum / (frames - 1);
    double seam = std::fabs((double)d.pcm[0] - d.pcm[2 * frames - 2]);
    // Even indices hold the left channel, the one compared here. With a typical step of 300 the
    // seam must stay below 2600; the added 200 gives a very quiet tune some room.
    EXPECT_LT(seam, typical * 8 + 200) << name << ": the loop point jumps";
}

}  // namespace

TEST(Audio, TunesDecodeAsLoopsOfAtLeastAMinute)
{
    for (const char *name : {"woodland.ogg", "orva.ogg", "lurking.ogg", "zimbe.ogg", "lv1.mp3"}) {
        std::string path = data_path(name);
        bool mp3 = path.substr(path.size() - 4) == ".mp3";
        decoded d = mp3 ? decode_mp3(path) : decode_ogg(path);
        ASSERT_TRUE(d.ok) << name;
        EXPECT_EQ(d.rate, 44100) << name;
        EXPECT_EQ(d.channels, 2) << name;
        // pcm counts both channels, so 5292000 values are 2646000 frames, or 60 seconds.
        double seconds = (double)d.pcm.size() / 2 / 44100.0;
        EXPECT_GE(seconds, 60.0) << name;
        EXPECT_LE(seconds, 80.0) << name;
        expect_seamless(d, name);
        short peak = 0;
        for (short v : d.pcm)
            peak = std::max<short>(peak, (short)std::abs((int)v));
        EXPECT_GT(peak, 8000) << name << " is nearly silent";
    }
}

TEST(Audio, GlassBurstIsAShortSample)
{
    start_headless_allegro();
    SAMPLE *s = load_wav(data_path("glass.wav").c_str());
    ASSERT_TRUE(s);
    // Allegro counts len in frames, not bytes, so this gives seconds for mono and stereo alike.
    double seconds = (double)s->len / s->freq;
    EXPECT_GT(seconds, 0.2);
    EXPECT_LT(seconds, 3.0);
    destroy_sample(s);
}
