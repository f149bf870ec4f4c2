// Work beside the main loop where there are no threads (the browser): the
// works started are a list that the main thread runs, each step once, in
// its wait at the end of a pass (wait_for_retrace), when its period has
// passed.  A step that stops a work while the list runs is not the case:
// only the main loop's own calls stop works, never a step.
#include "platform/side_work.h"

#include <emscripten.h>

#include <new>

struct side_work {
    void (*step)(void *data) = nullptr;
    void *data = nullptr;
    double period_ms = 0.0;
    double last_ms = 0.0;  // when the step last ran
    side_work *next = nullptr;
};

static side_work *works = nullptr;

side_work *start_side_work(void (*step)(void *data), void *data, int period_ms)
{
    side_work *w = new (std::nothrow) side_work;
    if (!w)
        return nullptr;
    w->step = step;
    w->data = data;
    w->period_ms = period_ms;
    w->last_ms = emscripten_get_now() - period_ms;
    w->next = works;
    works = w;
    return w;
}

void stop_side_work(side_work *w)
{
    for (side_work **p = &works; *p; p = &(*p)->next)
        if (*p == w) {
            *p = w->next;
            delete w;
            return;
        }
}

bool side_work_has_thread() { return false; }

void run_side_work()
{
    const double now = emscripten_get_now();
    for (side_work *w = works; w; w = w->next)
        if (now - w->last_ms >= w->period_ms) {
            w->last_ms = now;
            w->step(w->data);
        }
}
