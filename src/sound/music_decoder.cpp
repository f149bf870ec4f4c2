// Music decoding: OGG Vorbis through libvorbisfile, MP3 through libmpg123,
// both delivered as 16-bit stereo frames that loop seamlessly.  A decoder
// record belongs to whoever opened it; only one thread uses it at a time.
#include "sound/music_decoder.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/console.h"
#include "platform/files.h"

enum music_kind { MUSIC_OGG, MUSIC_MP3 };

// Frames converted per library read: a Vorbis packet seldom gives more.
// The probe at opening decodes PROBE_FRAMES.
enum { SCRATCH_FRAMES = 4096, MAX_NAME = 256, PROBE_FRAMES = 64 };

// The highest sample rate played, as high as sound cards and encoders go.
// A Vorbis header may hold any 32-bit rate: a damaged one would turn
// negative as an int, and Allegro's mixer, which steps through a voice in
// fixed point scaled from its rate, would overflow long before.
static const unsigned long MAX_MUSIC_RATE = 192000;

// The shortest music that loops: a tenth of a second.  Each rewind costs far
// more than a few frames of music (a Vorbis stream reads its headers and
// builds its decoder anew, about half a millisecond), so a file of a few
// frames would have the loop rewinding thousands of times a second, slower
// than real time, and the feeder would spin at full speed for ever.  At a
// tenth of a second the rewinds cost well under a hundredth of the time.
static const long SHORTEST_LOOP_MS = 100;

struct music_decoder {
    int kind;
    int loop;
    int rate;
    int ended;
    long pass_frames;          // music frames given since the last rewind
    long whole_frames;         // MP3: its length as its encoder tag gives it, or -1
    char name[MAX_NAME];       // for the messages on standard error
    std::FILE *file;           // MUSIC_OGG: the file, read front to back
    OggVorbis_File vf;         // MUSIC_OGG
    mpg123_handle *mh;         // MUSIC_MP3
    short held[2 * PROBE_FRAMES];  // MUSIC_OGG: the probe's frames, given first
    long held_frames, held_given;
    short scratch[SCRATCH_FRAMES * 8];
    unsigned long refused_rate;  // MUSIC_OGG: a rate beyond MAX_MUSIC_RATE, for the message
};

static void copy_name(music_decoder *dec, const char *name)
{
    std::snprintf(dec->name, sizeof dec->name, "%s", name);
}

// An MP3 file starts with an ID3 tag or straight with a frame header (eleven
// set sync bits).  libmpg123 would otherwise hunt through any file for
// something that looks like a frame and play noise from a picture.
static int looks_like_mp3(const unsigned char *head, size_t n)
{
    if (n >= 3 && std::memcmp(head, "ID3", 3) == 0)
        return 1;
    return n >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
}

// The sample rate a Vorbis identification header at the start of the file
// gives, the unsigned 32-bit number as written; 0 when the file does not
// start with one.  The header is the first page's only packet: after the
// page's 27 bytes and its segment table, "\x01vorbis", the version (4
// bytes), the channels (1), then the rate, least significant byte first.
// libvorbis keeps the rate in a long, which is 32 bits on Windows: there a
// rate of 2^31 Hz and more is negative, and libvorbis refuses the header
// before it tells the rate, so a refused file's rate is read here.
static unsigned long header_rate(std::FILE *f)
{
    unsigned char page[27 + 255 + 16];
    if (std::fseek(f, 0, SEEK_SET) != 0)
        return 0;
    size_t n = std::fread(page, 1, sizeof page, f);
    if (n < 27 || std::memcmp(page, "OggS", 4) != 0)
        return 0;
    size_t packet = 27 + page[26];
    if (n < packet + 16 || std::memcmp(page + packet, "\x01vorbis", 7) != 0)
        return 0;
    const unsigned char *rate = page + packet + 12;
    return rate[0] | rate[1] << 8 | rate[2] << 16 | static_cast<unsigned long>(rate[3]) << 24;
}

// The Vorbis file is read as a stream, front to back, the way it plays: a
// file that is damaged further on still opens, plays up to the damage and
// stops there.  (Opened as a seekable file, libvorbisfile would map the
// whole file first and refuse to play any of it.)
static int start_ogg(music_decoder *dec)
{
    if (ov_open_callbacks(dec->file, &dec->vf, nullptr, 0, OV_CALLBACKS_STREAMONLY_NOCLOSE) != 0)
        return -1;
    vorbis_info *info = ov_info(&dec->vf, -1);
    if (!info || info->channels < 1 || info->rate <= 0 || static_cast<unsigned long>(info->rate) > MAX_MUSIC_RATE) {
        ov_clear(&dec->vf);
        return -1;
    }
    dec->rate = static_cast<int>(info->rate);
    return 0;
}

static int open_ogg(music_decoder *dec, const char *name)
{
    dec->file = open_file_to_read(name);
    if (!dec->file)
        return -1;
    if (start_ogg(dec) != 0) {
        // Refused by libvorbis or by us: a rate beyond what is played is
        // named, alike on every system.
        unsigned long rate = header_rate(dec->file);
        if (rate > MAX_MUSIC_RATE)
            dec->refused_rate = rate;
        std::fclose(dec->file);
        dec->file = nullptr;
        return -1;
    }
    dec->kind = MUSIC_OGG;
    return 0;
}

static int open_mp3(music_decoder *dec, const char *name)
{
    mpg123_init();  // needed by old library versions, harmless on new ones
    int err = MPG123_OK;
    mpg123_handle *mh = mpg123_new(nullptr, &err);
    if (!mh)
        return -1;
    // Our messages name the file; the library's own would only repeat them.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Any rate the file has, always two channels (a mono file is doubled),
    // always signed 16-bit: the library converts, we never do.
    mpg123_format_none(mh);
    const long *rates = nullptr;
    size_t nrates = 0;
    mpg123_rates(&rates, &nrates);
    for (size_t i = 0; i < nrates; i++)
        mpg123_format(mh, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open(mh, name) != MPG123_OK) {
        mpg123_delete(mh);
        return -1;
    }
    if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) {
        mpg123_close(mh);
        mpg123_delete(mh);
        return -1;
    }
    dec->kind = MUSIC_MP3;
    dec->mh = mh;
    dec->rate = static_cast<int>(rate);
    // An encoder tag (as LAME writes) gives the exact length of the music,
    // so a file cut short can be told from a whole one.  Without a tag the
    // library can only guess the length from the size of the file.
    long delay = -1;
    double unused = 0.0;
    dec->whole_frames = -1;
    if (mpg123_getstate(mh, MPG123_ENC_DELAY, &delay, &unused) == MPG123_OK && delay >= 0)
        dec->whole_frames = static_cast<long>(mpg123_length(mh));
    return 0;
}

// Reads up to frames stereo frames into out.  Returns the frames read, 0 at
// the end of the file, -1 when the file is damaged.
static long read_ogg(music_decoder *dec, short *out, long frames)
{
    for (;;) {
        int link = -1;
        vorbis_info *info = ov_info(&dec->vf, -1);
        int channels = info ? info->channels : 2;
        if (channels < 1 || channels > 8)
            return -1;
        long want = frames < static_cast<long>(SCRATCH_FRAMES) ? frames : static_cast<long>(SCRATCH_FRAMES);
        long bytes = ov_read(&dec->vf, reinterpret_cast<char *>(dec->scratch),
                             static_cast<int>(want * channels * 2), 0, 2, 1, &link);
        if (bytes == 0) {
            // A whole file ends with a page marked as the end of the stream;
            // a file that ends without it was cut short or broke off.
            return dec->vf.os.e_o_s ? 0 : -1;
        }
        if (bytes < 0)
            return -1;  // a hole or a bad link: the file is broken
        // A chained file may change its channel count between links.
        info = ov_info(&dec->vf, link);
        if (info && info->channels != channels) {
            if (info->channels < 1 || info->channels > 8)
                return -1;
            channels = info->channels;
        }
        long got = bytes / (2 * channels);
        if (got == 0)
            continue;
        const short *in = dec->scratch;
        for (long i = 0; i < got; i++) {
            short left = in[i * channels];
            // A mono file plays on both sides; beyond two channels only the
            // front pair is heard.
            short right = channels > 1 ? in[i * channels + 1] : left;
            out[2 * i] = left;
            out[2 * i + 1] = right;
        }
        return got;
    }
}

static long read_mp3(music_decoder *dec, short *out, long frames)
{
    for (;;) {
        size_t done = 0;
        int err = mpg123_read(dec->mh, reinterpret_cast<unsigned char *>(out),
                              static_cast<size_t>(frames) * 4, &done);
        long got = static_cast<long>(done / 4);
        if (got > 0)
            return got;
        if (err == MPG123_NEW_FORMAT)
            continue;  // the first read only announces the format
        if (err == MPG123_OK || err == MPG123_DONE)
            return dec->pass_frames < dec->whole_frames ? -1 : 0;
        return -1;
    }
}

static long read_music(music_decoder *dec, short *out, long frames)
{
    return dec->kind == MUSIC_OGG ? read_ogg(dec, out, frames) : read_mp3(dec, out, frames);
}

// The probe's frames not yet given, then the file's.
static long next_music(music_decoder *dec, short *out, long frames)
{
    long held = dec->held_frames - dec->held_given;
    if (held <= 0)
        return read_music(dec, out, frames);
    long n = frames < held ? frames : held;
    std::memcpy(out, dec->held + 2 * dec->held_given, static_cast<size_t>(n) * 2 * sizeof(short));
    dec->held_given += n;
    return n;
}

// Back to the first sample.  The Vorbis stream starts afresh from the top
// of the file; libmpg123 seeks exactly, and keeps the MP3's encoder delay
// and padding cut (gapless decoding).  Either way the last sample of one
// pass is followed directly by the first of the next.
static int rewind_music(music_decoder *dec)
{
    if (dec->kind == MUSIC_OGG) {
        int rate = dec->rate;
        ov_clear(&dec->vf);
        if (std::fseek(dec->file, 0, SEEK_SET) != 0 || start_ogg(dec) != 0) {
            std::fclose(dec->file);
            dec->file = nullptr;
            return -1;
        }
        // A file changed on disk to another rate would play at the wrong speed.
        return dec->rate == rate ? 0 : -1;
    }
    return mpg123_seek(dec->mh, 0, SEEK_SET) >= 0 ? 0 : -1;
}

static void release(music_decoder *dec)
{
    if (dec->kind == MUSIC_OGG) {
        if (dec->file) {
            ov_clear(&dec->vf);
            std::fclose(dec->file);
        }
    } else if (dec->mh) {
        mpg123_close(dec->mh);
        mpg123_delete(dec->mh);
    }
    std::free(dec);
}

// The first bytes of the file (up to sizeof head) into head, and how many
// there are; 0 when there are none, the reason said.
static size_t read_music_head(const char *name, unsigned char (&head)[4])
{
    std::string why;
    std::FILE *f = open_plain_file(name, &why);
    if (!f) {
        std::fprintf(stderr, "cannot open the music %s: %s\n", printable(name).c_str(), why.c_str());
        return 0;
    }
    size_t n = std::fread(head, 1, sizeof head, f);
    int unreadable = std::ferror(f);
    std::fclose(f);
    if (n == 0)
        std::fprintf(stderr, "cannot play the music %s: %s\n", printable(name).c_str(),
                     unreadable ? "the file cannot be read" : "the file is empty");
    return n;
}

// A decoder of the kind the file's first n bytes say it is; null when it
// is neither kind, or its library refuses it (said).
static music_decoder *open_by_kind(const char *name, int loop, const unsigned char *head, size_t n)
{
    music_decoder *dec = static_cast<music_decoder *>(std::calloc(1, sizeof(music_decoder)));
    if (!dec) {
        std::fprintf(stderr, "out of memory for the music %s\n", printable(name).c_str());
        return nullptr;
    }
    copy_name(dec, name);
    dec->loop = loop;
    int opened = -1;
    if (n >= 4 && std::memcmp(head, "OggS", 4) == 0)
        opened = open_ogg(dec, name);
    else if (looks_like_mp3(head, n))
        opened = open_mp3(dec, name);
    if (opened != 0) {
        if (dec->refused_rate)
            std::fprintf(stderr, "cannot play the music %s: its sample rate of %lu Hz is beyond the %lu Hz played\n",
                         printable(name).c_str(), dec->refused_rate, MAX_MUSIC_RATE);
        else
            std::fprintf(stderr, "cannot play the music %s: not a readable OGG Vorbis or MP3 file\n",
                         printable(name).c_str());
        std::free(dec);
        return nullptr;
    }
    return dec;
}

// Music must really come out, and the file must rewind, or the loop would
// fail later on the mixing thread: true when both do.  An MP3 goes back to
// its start at once.  Rewinding a Vorbis stream would read its headers and
// build its decoder anew, the dearest part of opening it, so it goes on from
// the probe instead, the probe's frames given first; for the loop only its
// file must be able to go back, which stream_rewinds tells.
static bool probe_music(music_decoder *dec)
{
    short probe[2 * PROBE_FRAMES];
    long got = read_music(dec, probe, PROBE_FRAMES);
    bool rewinds = got > 0 && (dec->kind == MUSIC_OGG ? stream_rewinds(dec->file) : rewind_music(dec) == 0);
    if (dec->kind == MUSIC_OGG && rewinds) {
        std::memcpy(dec->held, probe, static_cast<size_t>(got) * 2 * sizeof(short));
        dec->held_frames = got;
    }
    return rewinds;
}

music_decoder *open_music_decoder(const char *name, int loop)
{
    if (!name)
        return nullptr;
    unsigned char head[4] = {0, 0, 0, 0};
    size_t n = read_music_head(name, head);
    if (n == 0)
        return nullptr;
    music_decoder *dec = open_by_kind(name, loop, head, n);
    if (!dec)
        return nullptr;
    if (!probe_music(dec)) {
        std::fprintf(stderr, "cannot play the music %s: no sound can be decoded from it\n", printable(name).c_str());
        release(dec);
        return nullptr;
    }
    return dec;
}

int music_rate(const music_decoder *dec)
{
    return dec ? dec->rate : 0;
}

int music_ended(const music_decoder *dec)
{
    return dec ? dec->ended : 1;
}

long pull_music_pcm(music_decoder *dec, short *out, long frames)
{
    long done = 0;
    while (dec && done < frames && !dec->ended) {
        long got = next_music(dec, out + 2 * done, frames - done);
        if (got > 0) {
            done += got;
            dec->pass_frames += got;
            continue;
        }
        if (got < 0) {
            // Where the listener hears it stop: music played in this pass,
            // in whole seconds.
            long seconds = dec->rate > 0 ? dec->pass_frames / dec->rate : 0;
            std::fprintf(stderr, "%s is damaged: the music stops at %ld:%02ld\n", printable(dec->name).c_str(),
                         seconds / 60, seconds % 60);
            dec->ended = 1;
            break;
        }
        // End of the file.  A pass that gave nothing would make the loop
        // spin on an empty file for ever, so it ends the music too, and so
        // does a pass too short to loop (said on standard error).
        if (!dec->loop || dec->pass_frames == 0) {
            dec->ended = 1;
            break;
        }
        if (dec->pass_frames < dec->rate * SHORTEST_LOOP_MS / 1000) {
            std::fprintf(stderr, "the music %s lasts %ld ms, too short to loop: it stops here\n",
                         printable(dec->name).c_str(), dec->pass_frames * 1000 / dec->rate);
            dec->ended = 1;
            break;
        }
        if (rewind_music(dec) != 0) {
            std::fprintf(stderr, "the music %s cannot go back to its start: it stops here\n",
                         printable(dec->name).c_str());
            dec->ended = 1;
            break;
        }
        dec->pass_frames = 0;
    }
    if (done < frames)
        std::memset(out + 2 * done, 0, static_cast<size_t>(frames - done) * 2 * sizeof(short));
    return done;
}

void close_music_decoder(music_decoder *dec)
{
    if (dec)
        release(dec);
}
