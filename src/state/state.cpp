// The game's process-wide scalars and start-up handles, and their start values.
#include "state/state.h"

// The mouse build's value; glowmites-camera's entry sets 0 before anything
// runs, and tests of the camera build set it in their fixture.
int mouse_driven = 1;

int current_level = 1;
int theend = 0;
int gameover = 0;
int fade = 0;
std::atomic<int> tim{0};
int playtime = 0;

int fstamina = 100;
int fregen = 0;
float flx = 31.0f, fly = 87.0f;
int fx = 0, fy = 0;
float fmx = 0.0f, fmy = 0.0f;
int mx = 0, my = 0;
float fintensity = 4.0f;
int candlesize = 0;
float fparameter = 0.0f;
float fwave = 0.0f;
float fsine = 0.0f;
float wind = 0.0f;
float lowlight = 0.0f;
float highlight = 0.0f;
int scroll = 0;
float fvx = 0.0f, fvy = 0.0f;
float fvd = 0.0f;
float fspeed = 0.0f;
float fcandle = 0.0f;

BITMAP *active_page = nullptr;
FONT *letters = nullptr;
SAMPLE *glass = nullptr;
int glass_volume = 255;

void reset_game_state()
{
    current_level = 1;
    theend = 0;
    gameover = 0;
    fade = 0;
    tim = 0;
    playtime = 0;
    fstamina = 100;
    fregen = 0;
    flx = 31.0f;
    fly = 87.0f;
    fx = fy = 0;
    fmx = fmy = 0.0f;
    mx = my = 0;
    fintensity = 4.0f;
    candlesize = 0;
    fparameter = 0.0f;
    fwave = 0.0f;
    fsine = 0.0f;
    wind = 0.0f;
    lowlight = 0.0f;
    highlight = 0.0f;
    scroll = 0;
    fvx = fvy = 0.0f;
    fvd = 0.0f;
    fspeed = 0.0f;
    fcandle = 0.0f;
    active_page = nullptr;
    letters = nullptr;
    glass = nullptr;
}
