// The draw layer's fresh start.
#include "draw/fixtures.h"

#include "text/fixtures.h"
#include "draw/glowmite.h"

void start_fresh_draw()
{
    start_fresh_text();
    reset_particles();
}
