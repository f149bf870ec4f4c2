// The level catalogue and beginlevel.
#include "levels/catalogue.h"

FSOUND_STREAM *handle = nullptr;

void beginlevel(int, int) {}
