// One tick of the simulation.
#include "core/tick.h"

void timer_proc() {}
