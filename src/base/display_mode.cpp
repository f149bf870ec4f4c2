// The display modes' names.
#include "base/display_mode.h"

namespace {

struct named_mode {
    display_mode mode;
    const char *name;
};

// Both lookups walk these rows; DISPLAY_DEFAULT has none, so it falls through to each one's last
// return.
const named_mode modes[] = {
    {DISPLAY_WINDOW, DISPLAY_WINDOW_NAME},
    {DISPLAY_FULLSCREEN, DISPLAY_FULLSCREEN_NAME},
    {DISPLAY_FULLSCREEN_640, DISPLAY_FULLSCREEN_640_NAME},
};

}  // namespace

const char *display_mode_name(display_mode mode)
{
    for (const named_mode &m : modes)
        if (m.mode == mode)
            return m.name;
    return "";
}

display_mode display_mode_named(const std::string &name)
{
    // The match is exact: "Window" finds no row and gives DISPLAY_DEFAULT, which take_value turns
    // into a complaint.
    for (const named_mode &m : modes)
        if (name == m.name)
            return m.mode;
    return DISPLAY_DEFAULT;
}
