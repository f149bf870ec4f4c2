// The audio layer: the list of open music streams, the thread that feeds
// each playing stream into an Allegro audio stream, and the guard that stops
// those threads before Allegro's sound driver goes away.
//
// Threads: the main thread makes every call of the layer.  A playing stream
// has a feeder thread that alone touches its decoder and its Allegro audio
// stream until it is joined.  Allegro's own mixing runs on Allegro's threads.
#include "sound/fsound.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "sound/music_decoder.h"

// Frames per Allegro stream buffer (about 46 ms at 44100 Hz), and how often
// the feeder looks for a buffer to fill: well within one buffer's time.
enum { FEED_FRAMES = 2048 };
static const std::chrono::milliseconds FEED_POLL(5);

struct FSOUND_STREAM {
    music_decoder *dec = nullptr;
    AUDIOSTREAM *audio = nullptr;   // null until played, and with no device
    std::thread feeder;
    std::mutex lock;                // guards the wait of the feeder
    std::condition_variable wake;
    std::atomic<int> stop{0};
    int voice_gone = 0;             // Allegro tore the stream's voice down
    FSOUND_STREAM *next = nullptr;  // the list of open streams
};

static FSOUND_STREAM *open_streams = nullptr;
static std::atomic<int> feeders_alive{0};
static int mix_rate = 44100;
static int mix_channels = 32;

// ---------------------------------------------------------------------------
// Feeding

static void feed(FSOUND_STREAM *s)
{
    std::unique_lock<std::mutex> hold(s->lock);
    while (!s->stop.load()) {
        hold.unlock();
        // Fill every buffer the mixer has freed, then rest until the next
        // one is due.  Decoding a buffer takes well under a millisecond.
        void *buffer;
        while (!s->stop.load() && (buffer = get_audio_stream_buffer(s->audio)) != nullptr) {
            short *pcm = static_cast<short *>(buffer);
            pull_music_pcm(s->dec, pcm, FEED_FRAMES);
            // Allegro's 16-bit samples are unsigned: flip the sign bit.
            unsigned short *raw = static_cast<unsigned short *>(buffer);
            for (int i = 0; i < 2 * FEED_FRAMES; i++)
                raw[i] ^= 0x8000;
            free_audio_stream_buffer(s->audio);
        }
        hold.lock();
        s->wake.wait_for(hold, FEED_POLL, [s] { return s->stop.load() != 0; });
    }
    feeders_alive.fetch_sub(1);
}

static void stop_feeder(FSOUND_STREAM *s)
{
    if (!s->feeder.joinable())
        return;
    if (s->feeder.get_id() == std::this_thread::get_id())
        return;  // never the case: the feeder calls nothing that stops voices
    {
        std::lock_guard<std::mutex> hold(s->lock);
        s->stop.store(1);
    }
    s->wake.notify_all();
    s->feeder.join();
}

static void release_audio(FSOUND_STREAM *s)
{
    if (!s->audio)
        return;
    if (s->voice_gone) {
        // remove_sound has already stopped and freed the voice (or a new
        // sound driver may own it now): only the stream's own sample and
        // record are left, and they are still ours.
        destroy_sample(s->audio->samp);
        std::free(s->audio);
    } else {
        stop_audio_stream(s->audio);
    }
    s->audio = nullptr;
}

// ---------------------------------------------------------------------------
// The driver guard.  Allegro's remove_sound stops and releases every voice
// and then shuts the driver, while a feeder may still be inside Allegro's
// stream calls for its voice.  The game removes sound before it closes this
// layer, so the layer puts a copy of the driver record in front of Allegro's
// driver, whose voice and exit calls first join the feeder of that voice.

static DIGI_DRIVER guarded_driver;
static DIGI_DRIVER *plain_driver = nullptr;

// Joins the feeders whose Allegro voice plays on physical voice phys (all
// of them for phys < 0) and marks their voices as gone.
static void stop_feeders_on(int phys)
{
    for (FSOUND_STREAM *s = open_streams; s; s = s->next) {
        if (!s->audio)
            continue;
        if (phys >= 0 && _phys_voice[phys].num != s->audio->voice)
            continue;
        if (!s->feeder.joinable() && phys >= 0)
            continue;  // our own stop_audio_stream, after the join
        stop_feeder(s);
        s->voice_gone = 1;
    }
}

static void guarded_stop_voice(int voice)
{
    stop_feeders_on(voice);
    plain_driver->stop_voice(voice);
}

static void guarded_release_voice(int voice)
{
    stop_feeders_on(voice);
    plain_driver->release_voice(voice);
}

static void guarded_exit(int input)
{
    if (!input)
        stop_feeders_on(-1);
    plain_driver->exit(input);
}

static void guard_sound_driver()
{
    if (!digi_driver || digi_driver == &guarded_driver)
        return;
    plain_driver = digi_driver;
    guarded_driver = *plain_driver;
    if (plain_driver->stop_voice)
        guarded_driver.stop_voice = guarded_stop_voice;
    if (plain_driver->release_voice)
        guarded_driver.release_voice = guarded_release_voice;
    if (plain_driver->exit)
        guarded_driver.exit = guarded_exit;
    digi_driver = &guarded_driver;
}

static void unguard_sound_driver()
{
    if (digi_driver == &guarded_driver && plain_driver)
        digi_driver = plain_driver;
    plain_driver = nullptr;
}

// ---------------------------------------------------------------------------
// The calls of the game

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
        std::fprintf(stderr, "out of memory for the music %s\n", name);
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
    if (stream->audio)
        return stream->voice_gone ? -1 : played_on;
    // With no sound device Allegro's silent driver has no voice to give.
    if (!_sound_installed || !digi_driver || digi_driver->voices <= 0)
        return -1;

    guard_sound_driver();
    stream->audio = play_audio_stream(FEED_FRAMES, 16, TRUE, music_rate(stream->dec), 255, 128);
    if (!stream->audio) {
        std::fprintf(stderr, "no free sound voice for the music\n");
        return -1;
    }
    // The glass burst must never steal the music's voice.
    voice_set_priority(stream->audio->voice, 255);
    stream->stop.store(0);
    feeders_alive.fetch_add(1);
    try {
        stream->feeder = std::thread(feed, stream);
    } catch (const std::system_error &) {
        feeders_alive.fetch_sub(1);
        std::fprintf(stderr, "cannot start the thread that plays the music\n");
        release_audio(stream);
        return -1;
    }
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
    unguard_sound_driver();
    mix_rate = 44100;
    mix_channels = 32;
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
