// The part of a pass the main loop and the headless replay share: the ticks
// the pass runs, the warp step, the frame and the candle finder.
#include "game/pass.h"

#include <allegro.h>

#include <cstdio>

#include "state/state.h"
#include "record/input.h"
#include "camera/camera.h"
#include "draw/frame.h"
#include "levels/warp.h"
#include "game/tick.h"

static bool stall_said = false;
// The ticks the next pass finds overdue are a display switch's own wait.
static bool switch_waited = false;

static void say_stall_once(int due)
{
    if (stall_said)
        return;
    stall_said = true;
    std::fprintf(stderr,
                 "the game was held up for %.1f s (stopped, suspended or in a debugger): the missed time "
                 "is not played, and no later hold-up is reported\n",
                 due / (double)TICKS_PER_SECOND);
}

void reset_stall_report()
{
    stall_said = false;
    switch_waited = false;
}

void excuse_switch_wait() { switch_waited = true; }

void run_pass_ticks()
{
    if (current_input_source() == INPUT_REPLAY) {
        // A replay runs exactly the ticks the recorded pass ran; the timer's
        // count means nothing to it.
        int n = pass_ticks(0);
        for (int i = 0; i < n; i++)
            timer_proc();
        tim = 0;
        return;
    }
    // Every tick the timer counted since the last pass runs now, so the
    // simulation keeps 30 ticks per second even after a slow pass; but a
    // stall of more than a second (the process stopped, the machine
    // suspended, a debugger) is not played: the game resumes where it was.
    // A display switch's wait is dropped alike, but it is no hold-up.
    int due = tim.load();
    if (due > MAX_PASS_TICKS) {
        tim.fetch_sub(due - MAX_PASS_TICKS);
        if (!switch_waited)
            say_stall_once(due);
    }
    switch_waited = false;
    for (int ran = 0; ran < MAX_PASS_TICKS && tim.load() > 0; ran++) {
        timer_proc();
        tim.fetch_sub(1);
    }
}

void compose_pass()
{
    clear_to_color(active_page, makecol(0, 0, 0));
    run_pass_ticks();
    check_lvl();
    rysuj();
    if (!mouse_driven) {
        // The camera's picture (or, replayed, the recorded one) is searched
        // for the candle, and its bright pixels land on top of the frame.
        const unsigned char *picture =
            take_camera_input(current_input_source() == INPUT_REPLAY ? nullptr : take_camera_picture());
        candlesize = 0;
        if (picture)
            find_candle_in(picture, CAMERA_BYTES);
    }
}
