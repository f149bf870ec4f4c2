// Frame composition.
#include "draw/frame.h"

void rysuj() {}
