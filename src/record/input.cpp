// The player's input: read straight from Allegro, taken as snapshots per pass
// and per tick (and recorded), or played back from a replay.
#include "record/input.h"

#include <allegro.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "state/state.h"
#include "base/console.h"
#include "platform/capture.h"
#include "record/pointer.h"

static input_source source = INPUT_DIRECT;
static const replay *playing = nullptr;
static replay_reader reader;  // replay: its passes, read one at a time
static replay_writer *recording = nullptr;

static replay_pass pass;       // the snapshot of this pass (and, recording or replayed, its ticks)
static replay_tick tick;       // the snapshot of this tick
static long pass_index = -1;   // replay: the pass being played
static size_t tick_index = 0;  // replay: next tick of that pass
static long ticks_played = 0;
static unsigned char rebuilt[CAMERA_BYTES];

void reset_input()
{
    source = INPUT_DIRECT;
    playing = nullptr;
    start_reading_replay(&reader, nullptr);
    recording = nullptr;
    pass = replay_pass();
    tick = replay_tick();
    pass_index = -1;
    tick_index = 0;
    ticks_played = 0;
}

void use_live_input()
{
    reset_input();
    source = INPUT_LIVE;
}

void use_replay_input(const replay *rec)
{
    reset_input();
    source = INPUT_REPLAY;
    playing = rec;
    start_reading_replay(&reader, rec);
}

input_source current_input_source() { return source; }

void record_input(replay_writer *w) { recording = w; }

bool take_pass_input()
{
    if (source == INPUT_REPLAY) {
        std::string error;
        replay_read got = read_replay_pass(&reader, &pass, &error);
        if (got == REPLAY_READ_FAILED)
            std::fprintf(stderr, "the replay %s changed while it was played (%s): it stops after %ld passes\n",
                         printable(playing->file).c_str(), error.c_str(), pass_index + 1);
        if (got != REPLAY_READ_PASS)
            return false;
        pass_index++;
        tick_index = 0;
        return true;
    }
    pass = replay_pass();
    if (source == INPUT_LIVE)
        pass.keys = (key[KEY_S] ? REPLAY_KEY_S : 0) | (key[KEY_A] ? REPLAY_KEY_A : 0) | (key[KEY_Y] ? REPLAY_KEY_Y : 0);
    return true;
}

int pass_ticks(int live_ticks)
{
    if (source == INPUT_REPLAY && playing && pass_index >= 0)
        return (int)pass.ticks.size();
    return live_ticks;
}

void take_tick_input()
{
    if (source == INPUT_DIRECT)
        return;
    if (source == INPUT_REPLAY) {
        // A tick beyond the recorded ones (a caller's mistake) reads nothing.
        tick = pass_index >= 0 && tick_index < pass.ticks.size() ? pass.ticks[tick_index] : replay_tick();
        tick_index++;
        ticks_played++;
        return;
    }
    // mouse_x and friends change on Allegro's own thread: read each once.
    tick.pointer_x = pointer_x();
    tick.pointer_y = pointer_y();
    tick.buttons = mouse_b & 3;
    tick.key_q = key[KEY_Q] ? 1 : 0;
    if (!mouse_driven)
        tick.pointer_x = tick.pointer_y = tick.buttons = 0;  // the camera build never reads the mouse
    if (recording)
        pass.ticks.push_back(tick);
    ticks_played++;
}

const unsigned char *take_camera_input(const unsigned char *live_picture)
{
    if (source == INPUT_REPLAY)
        return pass_index >= 0 && replay_picture(pass, rebuilt) ? rebuilt : nullptr;
    if (recording && live_picture) {
        pass.keys |= REPLAY_PICTURE;
        encode_replay_picture(live_picture, &pass.picture);
    }
    return live_picture;
}

void end_pass_input()
{
    if (source == INPUT_LIVE && recording)
        write_replay_pass(recording, pass);
}

int input_pointer_x() { return source == INPUT_DIRECT ? pointer_x() : tick.pointer_x; }

int input_pointer_y() { return source == INPUT_DIRECT ? pointer_y() : tick.pointer_y; }

int input_buttons() { return source == INPUT_DIRECT ? mouse_b : tick.buttons; }

bool input_key_q() { return source == INPUT_DIRECT ? key[KEY_Q] != 0 : tick.key_q != 0; }

bool input_key_a() { return source == INPUT_DIRECT ? key[KEY_A] != 0 : (pass.keys & REPLAY_KEY_A) != 0; }

bool input_key_y() { return source == INPUT_DIRECT ? key[KEY_Y] != 0 : (pass.keys & REPLAY_KEY_Y) != 0; }

bool input_key_s() { return source == INPUT_DIRECT ? key[KEY_S] != 0 : (pass.keys & REPLAY_KEY_S) != 0; }

long replay_pass_number() { return pass_index; }

long replay_tick_number() { return ticks_played; }
