// The voice of the first two levels: its script, each line tied to one level
// column, and `quotes`, the flags of the lines already spoken in this visit of
// the level.
#include "text/narration.h"

#include "state/state.h"
#include "text/text_line.h"

int quotes[QUOTE_SLOTS];

enum strip { HEADER, FOOTER };

struct script_line {
    int level;
    int column;  // fires only when the glowmite stands exactly on it
    int slot;    // levels 1 and 2 use the same slot numbers
    strip where;
    float speed;
    int red, green, blue;
    const char *text;
};

#define GREY 222, 222, 222
#define ORANGE 222, 111, 55

// In table order: where two lines share a column, both start on one tick,
// one in each strip.
static const script_line script[] = {
    {1, 50, 0, HEADER, 1.0f, GREY, "Can you hear me?"},
    {1, 100, 1, FOOTER, 2.0f, GREY, "You must find me"},
    {1, 200, 2, HEADER, 1.5f, GREY, "I will guide you"},
    {1, 200, 3, FOOTER, 0.8f, GREY, "Just listen to me"},
    {1, 300, 4, HEADER, 0.6f, GREY, "Stay focused..."},
    {1, 380, 5, FOOTER, 1.0f, GREY, "This is Quelmar"},
    {1, 380, 6, HEADER, 0.7f, GREY, "Pretty harmless"},
    {1, 580, 7, FOOTER, 2.2f, GREY, "Almost there!"},
    {2, 50, 0, HEADER, 2.0f, GREY, "Your story..."},
    {2, 60, 1, FOOTER, 2.0f, GREY, "It does not end here"},
    {2, 100, 2, HEADER, 1.5f, ORANGE, "Don't go too high!"},
    {2, 120, 3, FOOTER, 0.8f, GREY, "Aim lower..."},
    {2, 160, 4, HEADER, 2.0f, GREY, "Your light"},
    {2, 170, 5, FOOTER, 1.5f, GREY, "It may awaken things"},
    {2, 330, 6, HEADER, 1.5f, GREY, "You carry a soul"},
    {2, 340, 7, FOOTER, 1.5f, GREY, "Don't let them take it"},
    {2, 450, 8, HEADER, 1.8f, GREY, "The Withering Trent"},
    {2, 450, 9, FOOTER, 1.0f, GREY, "Watch him closely"},
};

#undef GREY
#undef ORANGE

void textsystem()
{
    if (current_level != 1 && current_level != 2)
        return;
    for (const script_line &s : script) {
        if (s.level != current_level || s.column != fx || quotes[s.slot])
            continue;
        // The slot counts as spoken even when the strip is still busy and
        // typetext drops the line: it is not offered again in this visit.
        typetext(s.where == HEADER ? header : footer, s.speed, s.red, s.green, s.blue, s.text);
        quotes[s.slot] = 1;
    }
}

void reset_quotes()
{
    for (int &q : quotes)
        q = 0;
}
