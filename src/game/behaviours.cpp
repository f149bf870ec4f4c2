// The sprite behaviours: the rule of each behaviour code that animates and
// moves a sprite once per tick, the sprite's collision with the glowmite,
// the clamp of its frame, and the glowmite's death.
#include "game/behaviours.h"

#include <cstdlib>

#include "state/state.h"
#include "base/random.h"
#include "lit/hd_sprite.h"
#include "draw/glowmite.h"

namespace {

// The strips are drawn with at most eight frames; a rule may run the phase
// further (the collision test sees that frame), the drawing never does.
const int LAST_DRAWN_FRAME = 7;
const int CLIMB_TO_ROW = 20;  // an awake drifter rises to this row
const int LOWEST_ROW = 80;
const float DEATH_BRIGHTNESS = 10.0f;
const int COUNTDOWN = 50;  // the explosion countdown at a death

bool in_trigger_band(const hd_sprite *s)
{
    return s->x - s->param < fx && fx < s->x + s->frame_w + s->param;
}

// Both advances keep a result exactly equal to `frames`.
void wrap_advance(hd_sprite *s)
{
    s->anim_phase += s->anim_step;
    if (s->anim_phase > s->frames)
        s->anim_phase -= s->frames;
}

void hold_advance(hd_sprite *s, float hold_at)
{
    s->anim_phase += s->anim_step;
    if (s->anim_phase > s->frames)
        s->anim_phase = hold_at;
}

void rewind(hd_sprite *s)
{
    s->anim_phase -= s->anim_step;
    if (s->anim_phase < 0.0f)
        s->anim_phase = 0.0f;
}

void set_frame(hd_sprite *s)
{
    s->cur_frame = static_cast<int>(s->anim_phase);
}

// One pixel in a random direction.  With keep_rows, a step that would take
// the sprite below row 80 or above row 0 is skipped.
void random_step(hd_sprite *s, bool keep_rows)
{
    switch (game_random() % 4) {
    case 0:
        s->x += 1;
        break;
    case 1:
        s->x -= 1;
        break;
    case 2:
        if (!keep_rows || s->y + 1 <= LOWEST_ROW)
            s->y += 1;
        break;
    default:
        if (!keep_rows || s->y - 1 >= 0)
            s->y -= 1;
        break;
    }
}

// Near-forward: plays forward while the glowmite is near, backward when it
// leaves.
void rule_near_forward(hd_sprite *s)
{
    if (in_trigger_band(s))
        hold_advance(s, 7.0f);
    else
        rewind(s);
    set_frame(s);
}

// Sleeper: wakes as the glowmite comes near and shivers once awake; when it
// leaves, walks home one pixel per axis and tick and falls asleep there.
void rule_sleeper(hd_sprite *s)
{
    if (in_trigger_band(s)) {
        hold_advance(s, 4.0f);
        set_frame(s);
        if (s->anim_phase >= 4.0f)
            random_step(s, false);
        return;
    }
    if (s->x > s->start_x)
        s->x -= 1;
    if (s->x < s->start_x)
        s->x += 1;
    if (s->y > s->start_y)
        s->y -= 1;
    if (s->y < s->start_y)
        s->y += 1;
    if (s->x == s->start_x && s->y == s->start_y)
        rewind(s);
    else
        hold_advance(s, 4.0f);
    set_frame(s);
}

// Play-past-sprite and play-past-column once triggered: forward, holding
// the last drawn frame.
void rule_play_forward(hd_sprite *s)
{
    if (s->kind == KIND_LIT) {
        hold_advance(s, 7.0f);
        set_frame(s);
    } else {
        s->cur_frame += 1;
        if (s->cur_frame > LAST_DRAWN_FRAME)
            s->cur_frame = LAST_DRAWN_FRAME;
    }
}

// Drifter: woken by the glowmite, never sleeps again; rises to row 20 and
// drifts at random within rows 0 to 80.
void rule_drifter(hd_sprite *s)
{
    if (in_trigger_band(s))
        s->anim_phase += s->anim_step;
    if (s->anim_phase <= 0.0f)
        return;
    hold_advance(s, 4.0f);
    set_frame(s);
    if (s->y > CLIMB_TO_ROW)
        s->y -= 1;
    if (s->anim_phase >= 4.0f)
        random_step(s, true);
}

// Pause and walk: walks right and stops for `param` ticks on the last frame
// of each half of the strip.  Its speed grows with the square of anim_step: it moves
// a column whenever 10 x anim_step x anim_phase passes a whole number.
void rule_pause_and_walk(hd_sprite *s)
{
    // A strip of fewer than two frames has no halves, hence no pause frame.
    int half = s->frames / 2;
    if (half > 0 && (s->cur_frame + 1) % half == 0) {
        if (s->counter == 0) {
            s->counter = s->param;
        } else {
            s->counter -= 1;
            if (s->counter != 0)
                return;
            s->cur_frame += 1;
            s->anim_phase += 1.0f;
        }
    }
    if (s->counter != 0)
        return;

    int a = static_cast<int>(s->anim_step * 10.0f * s->anim_phase);
    int b = static_cast<int>((s->anim_phase + s->anim_step) * s->anim_step * 10.0f);
    if (a < b)
        s->x += 1;
    wrap_advance(s);
    set_frame(s);
}

// In the wind: loops at a speed the wind pushes between 0.4 and 1.0 per tick.
// The speed is not put back by a restart.
void rule_in_the_wind(hd_sprite *s)
{
    s->anim_step += wind;
    if (s->anim_step > 1.0f)
        s->anim_step = 1.0f;
    if (s->anim_step < 0.4f)
        s->anim_step = 0.4f;
    wrap_advance(s);
    set_frame(s);
}

void run_rule(hd_sprite *s)
{
    switch (s->behaviour) {
    case BEHAVIOUR_NEAR_FORWARD:
        rule_near_forward(s);
        break;
    case BEHAVIOUR_LOOP:
        wrap_advance(s);
        set_frame(s);
        break;
    case BEHAVIOUR_SLEEPER:
        rule_sleeper(s);
        break;
    case BEHAVIOUR_PLAY_PAST_SPRITE:
        if (fx > s->x - s->param)
            rule_play_forward(s);
        break;
    case BEHAVIOUR_DRIFTER:
        rule_drifter(s);
        break;
    case BEHAVIOUR_PAUSE_AND_WALK:
        rule_pause_and_walk(s);
        break;
    case BEHAVIOUR_IN_THE_WIND:
        rule_in_the_wind(s);
        break;
    case BEHAVIOUR_PLAY_PAST_COLUMN:
        if (fx > s->param)  // a level column, not a distance
            rule_play_forward(s);
        break;
    default:  // no rule: the sprite keeps its frame (it still collides)
        break;
    }
}

// The frame the rule left decides, even one past the strip's end, whose
// texels read as empty.  The left column and top row never collide.
void collide(hd_sprite *s)
{
    int dx = fx - s->x;
    int dy = fy - s->y;
    if (dx > 0 && dx < s->frame_w && dy > 0 && dy < s->frame_h && gameover == 0 &&
        hd_sprite_height_at(s, s->cur_frame * s->frame_w + dx, dy) > SOLID_HEIGHT)
        kill_glowmite();
}

}  // namespace

void sprite_behaviour(hd_sprite *sprite)
{
    run_rule(sprite);
    collide(sprite);
    if (sprite->cur_frame > LAST_DRAWN_FRAME)
        sprite->cur_frame = LAST_DRAWN_FRAME;
}

void kill_glowmite()
{
    gameover = COUNTDOWN;
    fparameter = DEATH_BRIGHTNESS;
    explode_glowmite();
}
