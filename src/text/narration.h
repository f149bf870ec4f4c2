// The voice of the first two levels: the script and the flags of what was said.
#ifndef GLOWMITES_TEXT_NARRATION_H
#define GLOWMITES_TEXT_NARRATION_H

enum { QUOTE_SLOTS = 32 };
extern int quotes[QUOTE_SLOTS];

void textsystem();  // once per tick
void reset_quotes();

#endif
