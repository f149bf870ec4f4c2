// The game's resources over a run (its records and the bitmaps, font and
// sound they hold): made by start-up (or by a headless replay, which has no
// display and no sound), put back to their start values, and released when
// the run ends.  The one place that knows what the game makes and in which
// order it lets it go.
#ifndef GLOWMITES_GAME_RESOURCES_H
#define GLOWMITES_GAME_RESOURCES_H

// The narration font and the two text strips.  An unusable font leaves
// `letters` null (said on standard error) and the strips show no letters;
// false when a strip cannot be had (out of memory).
bool make_text_strips();

// The 160x120 frame `active_page`; false when it cannot be had.
bool make_frame();

// The game as start-up leaves it, without a display or sound (Allegro is
// started without a system driver when it is not running yet): start values,
// the data folder kept, the font, the two text strips and the frame; no glass
// sound, and music that is opened but never heard.  false (nothing made)
// when memory runs out.
bool make_headless_game();

// Releases what the game made: the level in play with its sprites and music,
// the text strips, the font, the glass sound and the frame.
void release_game_resources();

// Puts every subsystem's state back to the start values (tests start here).
void reset_all_state();

#endif
