// The narration script of levels 1 and 2.
#include "text/narration.h"

int quotes[QUOTE_SLOTS];

void textsystem() {}
void reset_quotes()
{
    for (int &q : quotes)
        q = 0;
}
