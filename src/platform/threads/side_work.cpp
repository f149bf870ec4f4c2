// Work beside the main loop on a thread of its own (std::thread), for the
// systems that have threads: the thread calls the step, then rests for the
// period or until it is told to stop, whichever comes first.
#include "platform/side_work.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

struct side_work {
    void (*step)(void *data) = nullptr;
    void *data = nullptr;
    std::chrono::milliseconds period{0};
    std::thread thread;
    std::mutex lock;  // guards stop and the rest between steps
    std::condition_variable wake;
    bool stop = false;
};

static void run(side_work *w)
{
    std::unique_lock<std::mutex> hold(w->lock);
    while (!w->stop) {
        hold.unlock();
        w->step(w->data);
        hold.lock();
        w->wake.wait_for(hold, w->period, [w] { return w->stop; });
    }
}

side_work *start_side_work(void (*step)(void *data), void *data, int period_ms)
{
    side_work *w = new (std::nothrow) side_work;
    if (!w)
        return nullptr;
    w->step = step;
    w->data = data;
    w->period = std::chrono::milliseconds(period_ms);
    try {
        w->thread = std::thread(run, w);
    } catch (const std::system_error &) {
        delete w;
        return nullptr;
    }
    return w;
}

void stop_side_work(side_work *w)
{
    if (!w)
        return;
    {
        std::lock_guard<std::mutex> hold(w->lock);
        w->stop = true;
    }
    w->wake.notify_all();
    w->thread.join();
    delete w;
}

bool side_work_has_thread() { return true; }

void run_side_work() {}
