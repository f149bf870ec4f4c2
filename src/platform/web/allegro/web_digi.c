/* Allegro's digital sound in the browser: Allegro's own mixer, its
 * buffers queued on one OpenAL source (Emscripten's OpenAL plays through
 * Web Audio).  Six buffers of 1024 frames, 16-bit stereo at 44100 Hz: about
 * 140 ms queued, refilled whenever the main thread waits (_web_digi_pump).
 * No Web Audio (node, or a browser without it): no driver, and the game's
 * designed "no sound" path. */
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <AL/al.h>
#include <AL/alc.h>

#include <string.h>

#include "web_allegro.h"

/* Plays the output of Allegro's mixer through one OpenAL source fed from a fixed ring of buffers.
   Opening fills and queues every buffer and starts the source; after that the pump takes back each
   buffer the source has finished, mixes new sound into it and queues it again at the end. Nothing
   here runs by itself, so sound goes on only while the pump is called often enough. The device,
   context, source and playing flag are shared by all these steps. */
enum { BUFFERS = 6, FRAMES = 1024, RATE = 44100 };

static ALCdevice *device = NULL;
static ALCcontext *context = NULL;
static ALuint source = 0;
static ALuint buffers[BUFFERS];
/* One block of interleaved left and right samples, 2048 shorts. One is enough for all buffers,
   because alBufferData copies it before the next mix overwrites it. */
static short mixed[FRAMES * 2];
static int playing = FALSE;

/* The buffer must not be in the source's queue: it is either new or just unqueued. */
static void mix_into(ALuint buffer)
{
    /* TRUE asks for signed samples, which OpenAL's 16-bit formats expect. */
    _mix_some_samples((uintptr_t)mixed, 0, TRUE);
    alBufferData(buffer, AL_FORMAT_STEREO16, mixed, sizeof mixed, RATE);
    alSourceQueueBuffers(source, 1, &buffer);
}

void _web_digi_pump(void)
{
    ALint done = 0, state = 0;
    if (!playing)
        return;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &done);
    /* With two buffers played, done is 2 and the loop runs twice, queuing 2048 new frames. */
    while (done-- > 0) {
        ALuint buffer;
        alSourceUnqueueBuffers(source, 1, &buffer);
        mix_into(buffer);
    }
    /* Starved (the tab was hidden): it starts again. */
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    /* Playing a source that already plays would start its queue over, so the state is checked
       first. */
    if (state != AL_PLAYING)
        alSourcePlay(source);
}

/* Also cleans up after a half-finished opening, when either pointer may be null. The context goes
   before the device it belongs to. */
static void close_device(void)
{
    if (context) {
        alcMakeContextCurrent(NULL);
        alcDestroyContext(context);
    }
    if (device)
        alcCloseDevice(device);
    context = NULL;
    device = NULL;
}

/* Opens the default device only as a test and closes it again; web_digi_init opens its own. */
static int web_digi_detect(int input)
{
    if (input)
        return FALSE;
    device = alcOpenDevice(NULL);
    if (!device) {
        ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("No Web Audio in this browser"));
        return FALSE;
    }
    alcCloseDevice(device);
    device = NULL;
    return TRUE;
}

static int web_digi_init(int input, int voices)
{
    int i;
    if (input)
        return -1;
    device = alcOpenDevice(NULL);
    context = device ? alcCreateContext(device, NULL) : NULL;
    if (!context || !alcMakeContextCurrent(context)) {
        close_device();
        ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("No Web Audio in this browser"));
        return -1;
    }
    /* Set before _mixer_init, which takes its address and may lower the count. */
    digi_web.voices = voices;
    _sound_bits = 16;
    _sound_stereo = TRUE;
    _sound_freq = RATE;
    /* The size counts samples of both channels: 1024 frames are 2048. */
    if (_mixer_init(FRAMES * 2, RATE, TRUE, TRUE, &digi_web.voices) != 0) {
        close_device();
        return -1;
    }
    alGenSources(1, &source);
    alGenBuffers(BUFFERS, buffers);
    for (i = 0; i < BUFFERS; i++)
        mix_into(buffers[i]);
    alSourcePlay(source);
    /* Set last, so that the pump does nothing until the source and its queue exist. */
    playing = TRUE;
    return 0;
}

static void web_digi_exit(int input)
{
    if (input)
        return;
    /* The source goes before its buffers, since OpenAL refuses to delete a buffer that is still
       queued, and both need the context that close_device destroys. */
    playing = FALSE;
    alSourceStop(source);
    alDeleteSources(1, &source);
    alDeleteBuffers(BUFFERS, buffers);
    _mixer_exit();
    close_device();
}

/* In frames, not bytes: 1024, about 23 ms of sound. */
static int web_digi_buffer_size(void) { return FRAMES; }

DIGI_DRIVER digi_web = {DIGI_WEB,
                        empty_string,
                        empty_string,
                        "Web Audio",
                        0,
                        0,
                        MIXER_MAX_SFX,
                        MIXER_DEF_SFX,
                        web_digi_detect,
                        web_digi_init,
                        web_digi_exit,
                        NULL,
                        NULL, /* set_mixer_volume, get_mixer_volume */
                        NULL,
                        NULL,
                        web_digi_buffer_size,
                        _mixer_init_voice,
                        _mixer_release_voice,
                        _mixer_start_voice,
                        _mixer_stop_voice,
                        _mixer_loop_voice,
                        _mixer_get_position,
                        _mixer_set_position,
                        _mixer_get_volume,
                        _mixer_set_volume,
                        _mixer_ramp_volume,
                        _mixer_stop_volume_ramp,
                        _mixer_get_frequency,
                        _mixer_set_frequency,
                        _mixer_sweep_frequency,
                        _mixer_stop_frequency_sweep,
                        _mixer_get_pan,
                        _mixer_set_pan,
                        _mixer_sweep_pan,
                        _mixer_stop_pan_sweep,
                        _mixer_set_echo,
                        _mixer_set_tremolo,
                        _mixer_set_vibrato,
                        0,
                        0,
                        NULL,
                        NULL,
                        NULL,
                        NULL,
                        NULL,
                        NULL};
