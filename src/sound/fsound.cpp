// The audio layer: the list of open music streams, and the work that feeds
// each playing stream into an Allegro audio stream.
//
// Threads: the main thread makes every call of the layer.  A playing stream
// has a feeder (platform/side_work.h: a thread of its own on the desktop,
// the main loop's wait in the browser) that alone touches its decoder and
// its Allegro audio stream until it is stopped.  Allegro's own mixing runs
// on Allegro's threads.
//
// Allegro's remove_sound() takes every voice away, while a feeder may be
// inside Allegro's stream calls for its voice; so the game's shutdown first
// calls fsound_stop_all(), which stops every feeder and gives every voice
// back, and only then removes the sound driver.
#include "sound/fsound.h"

#include <allegro.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "base/console.h"
#include "platform/side_work.h"
#include "sound/music_decoder.h"

// Frames per Allegro stream buffer (about 46 ms at 44100 Hz), and how often
// the feeder looks for a buffer to fill: well within one buffer's time.
enum { FEED_FRAMES = 2048, FEED_POLL_MS = 5 };

struct FSOUND_STREAM {
    music_decoder *dec = nullptr;
    AUDIOSTREAM *audio = nullptr;   // null until played, and with no device
    side_work *feeder = nullptr;    // while it plays
    int volume = 255;               // the music volume the stream plays at (the feeder's own)
    DIGI_DRIVER *driver = nullptr;  // the sound driver the stream plays on
    FSOUND_STREAM *next = nullptr;  // the list of open streams
};

static FSOUND_STREAM *open_streams = nullptr;
static std::atomic<int> feeders_alive{0};
static int mix_rate = 44100;
static int mix_channels = 32;
static std::atomic<int> music_volume{255};
static bool music_allowed = true;

// ---------------------------------------------------------------------------
// Feeding

// One step of a feeder: every buffer the mixer has freed is filled, then
// the feeder rests until the next one is due.
static void feed(void *data)
{
    FSOUND_STREAM *s = static_cast<FSOUND_STREAM *>(data);
    // The volume asked for on the main thread, set here: the feeder alone
    // touches the stream while it plays.
    int volume = music_volume.load();
    if (volume != s->volume) {
        voice_set_volume(s->audio->voice, volume);
        s->volume = volume;
    }
    // Decoding a buffer takes well under a millisecond.
    void *buffer;
    while ((buffer = get_audio_stream_buffer(s->audio)) != nullptr) {
        short *pcm = static_cast<short *>(buffer);
        pull_music_pcm(s->dec, pcm, FEED_FRAMES);
        // Allegro's 16-bit samples are unsigned: flip the sign bit.
        unsigned short *raw = static_cast<unsigned short *>(buffer);
        for (int i = 0; i < 2 * FEED_FRAMES; i++)
            raw[i] ^= 0x8000;
        free_audio_stream_buffer(s->audio);
    }
}

static void stop_feeder(FSOUND_STREAM *s)
{
    if (!s->feeder)
        return;
    stop_side_work(s->feeder);
    s->feeder = nullptr;
    feeders_alive.fetch_sub(1);
}

// Gives the stream's Allegro voice back.  Should the sound driver have gone
// from under a playing stream (remove_sound without fsound_stop_all first),
// its voice is already gone: only the stream's own sample and record are
// left to free.
static void release_audio(FSOUND_STREAM *s)
{
    if (!s->audio)
        return;
    if (digi_driver == s->driver) {
        stop_audio_stream(s->audio);
    } else {
        destroy_sample(s->audio->samp);
        std::free(s->audio);
    }
    s->audio = nullptr;
    s->driver = nullptr;
}

// A program that exits without its shutdown (exit() from anywhere) runs the
// handlers in reverse order of registration: this one, registered at the
// first music played, after Allegro's own, so the feeders stop before
// Allegro removes the sound.
static bool stop_at_exit_registered = false;

// ---------------------------------------------------------------------------
// The calls of the game

void fsound_set_music_volume(int volume) { music_volume.store(volume < 0 ? 0 : volume > 255 ? 255 : volume); }

void fsound_allow_music(bool allowed) { music_allowed = allowed; }

int FSOUND_Init(int mixrate, int maxchannels, unsigned int flags)
{
    (void)flags;
    // Allegro's mixer resamples each stream to its own output rate, so the
    // settings are kept only for what they say.
    mix_rate = mixrate;
    mix_channels = maxchannels;
    return 1;
}

static int is_open(FSOUND_STREAM *stream)
{
    for (FSOUND_STREAM *s = open_streams; s; s = s->next)
        if (s == stream)
            return 1;
    return 0;
}

static void unlink_stream(FSOUND_STREAM *stream)
{
    for (FSOUND_STREAM **p = &open_streams; *p; p = &(*p)->next)
        if (*p == stream) {
            *p = stream->next;
            return;
        }
}

static void destroy_stream(FSOUND_STREAM *s)
{
    stop_feeder(s);
    release_audio(s);
    close_music_decoder(s->dec);
    delete s;
}

FSOUND_STREAM *FSOUND_Stream_Open(const char *name, unsigned int mode, int offset, int length)
{
    (void)offset;
    (void)length;
    music_decoder *dec = open_music_decoder(name, (mode & FSOUND_LOOP_NORMAL) != 0);
    if (!dec)
        return nullptr;
    FSOUND_STREAM *s = new (std::nothrow) FSOUND_STREAM;
    if (!s) {
        std::fprintf(stderr, "out of memory for the music %s\n", printable(name).c_str());
        close_music_decoder(dec);
        return nullptr;
    }
    s->dec = dec;
    s->next = open_streams;
    open_streams = s;
    return s;
}

int FSOUND_Stream_Play(int channel, FSOUND_STREAM *stream)
{
    if (!stream || !is_open(stream))
        return -1;
    int played_on = channel < 0 ? 0 : channel;
    if (!music_allowed)
        return -1;
    if (stream->audio)
        return played_on;
    // With no sound device Allegro's silent driver has no voice to give.
    if (!digi_driver || digi_driver->id == DIGI_NONE || digi_driver->voices <= 0)
        return -1;

    if (!stop_at_exit_registered) {
        std::atexit(fsound_stop_all);
        stop_at_exit_registered = true;
    }
    stream->driver = digi_driver;
    stream->volume = music_volume.load();
    stream->audio = play_audio_stream(FEED_FRAMES, 16, TRUE, music_rate(stream->dec), stream->volume, 128);
    if (!stream->audio) {
        std::fprintf(stderr, "no free sound voice for the music\n");
        return -1;
    }
    // The glass burst must never steal the music's voice.
    voice_set_priority(stream->audio->voice, 255);
    stream->feeder = start_side_work(feed, stream, FEED_POLL_MS);
    if (!stream->feeder) {
        std::fprintf(stderr, "cannot start the thread that plays the music\n");
        release_audio(stream);
        return -1;
    }
    feeders_alive.fetch_add(1);
    return played_on;
}

int FSOUND_Stream_Close(FSOUND_STREAM *stream)
{
    if (!stream || !is_open(stream))
        return 0;
    // Stopped and freed while still listed, so that a driver teardown in
    // between would find it.
    stop_feeder(stream);
    release_audio(stream);
    unlink_stream(stream);
    destroy_stream(stream);
    return 1;
}

void FSOUND_Close()
{
    while (open_streams) {
        FSOUND_STREAM *s = open_streams;
        stop_feeder(s);
        release_audio(s);
        open_streams = s->next;
        destroy_stream(s);
    }
    mix_rate = 44100;
    mix_channels = 32;
}

void fsound_stop_all()
{
    for (FSOUND_STREAM *s = open_streams; s; s = s->next) {
        stop_feeder(s);
        release_audio(s);
    }
}

int fsound_streams_open()
{
    int n = 0;
    for (FSOUND_STREAM *s = open_streams; s; s = s->next)
        n++;
    return n;
}

int fsound_feeders_running()
{
    return feeders_alive.load();
}
