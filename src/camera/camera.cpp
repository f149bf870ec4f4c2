// Webcam set-up, the grabber thread that keeps the camera's newest picture,
// and the candle finder that turns that picture into the pointer (fmx, fmy),
// the flame size (candlesize) and the mirrored preview over the frame.  How
// a camera or a picture file is opened and read differs between systems and
// lives in capture.h.
//
// Threads: a real camera's read blocks until its next picture (up to about
// 66 ms at 15 pictures per second), longer than a whole pass of the main
// loop.  So the capture belongs to a grabber thread of its own, which copies
// every picture it gets, already scaled to 160x120x3, into `newest` under a
// lock.  The main thread only ever copies from there (a few microseconds) and
// never waits for the camera, not even at the end: a grabber whose read does
// not return is left behind.  Game variables are touched on the main thread
// only.
#include "camera/camera.h"

#include <allegro.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "state/state.h"
#include "base/console.h"
#include "platform/capture.h"
#include "platform/process.h"
#include "platform/side_work.h"
#include "camera/grabber.h"
#include "camera/picture_series.h"

// A file source is read at the pace the camera is asked for.
static const std::chrono::microseconds file_picture_period(1000000 / 15);

// Pause between two failed reads, so that a dead camera does not spin.
static const std::chrono::milliseconds camera_retry_pause(100);

// Owned by the main thread (setup and release only).
static int camera_index = 0;                // the webcam to open
static std::string chosen_source;           // replaces the environment's when set
static bool source_chosen = false;
static std::thread grabber;
static bool release_registered = false;

// Handed from the grabber thread to the main thread, under newest_lock.
static std::mutex newest_lock;
static unsigned char newest[CAMERA_BYTES];
static unsigned long newest_serial = 0;  // +1 for every picture or loss
static bool newest_present = false;

// Stopping the grabber: it waits on wake between pictures and retries.
// Each grabber has its number (grabber_number when it starts); one that is
// left behind still reading (see stop_picture_grabber) stops as soon as its
// read returns, since the number is no longer its own.
static std::mutex wake_lock;
static std::condition_variable wake;
static bool grabber_stop = false;
static unsigned long grabber_number = 0;  // the running grabber's
static bool grabber_ended = false;        // the grabber of that number has ended
static int grabbers_running = 0;          // those left behind included
static std::string grabber_name;          // the main thread's: what it reads

// How long the game waits for its grabber to end: a camera's read takes up
// to about 66 ms; a read that takes longer (a FIFO, a camera that hangs)
// does not hold the end of the game.
static const std::chrono::milliseconds grabber_end_limit(500);

// What the camera has already said on standard error, once per run.
static std::atomic<bool> said_no_pictures(false);

// Main thread: the picture the finder last searched, and which one it was.
static unsigned char frame[CAMERA_BYTES];
static unsigned long frame_serial = 0;
static bool frame_present = false;

static bool grabber_told_to_stop();

// A grabber told to stop hands over nothing more (one left behind may come
// back from its read long after).
static void publish_picture(const unsigned char *data)
{
    if (!grabber_told_to_stop())
        hand_over_picture(data);
}

void hand_over_picture(const unsigned char *data)
{
    std::lock_guard<std::mutex> hold(newest_lock);
    std::memcpy(newest, data, CAMERA_BYTES);
    newest_present = true;
    newest_serial++;
}

void drop_picture()
{
    std::lock_guard<std::mutex> hold(newest_lock);
    if (!newest_present)
        return;
    newest_present = false;
    newest_serial++;
}

// The grabber thread's own number, given when it starts.
static thread_local unsigned long my_number = 0;

// Whether this grabber is told to stop (by stop_picture_grabber; the game's
// own request to stop is base/stop.h's).  Under wake_lock.
static bool told_to_stop_locked() { return grabber_stop || my_number != grabber_number; }

// Waits until the deadline; false when the grabber is told to stop.
template <typename Deadline>
static bool rest_until(Deadline deadline)
{
    std::unique_lock<std::mutex> hold(wake_lock);
    return !wake.wait_until(hold, deadline, told_to_stop_locked);
}

static bool grabber_told_to_stop()
{
    std::lock_guard<std::mutex> hold(wake_lock);
    return told_to_stop_locked();
}

void say_no_pictures(const std::string &name)
{
    if (!said_no_pictures.exchange(true))
        std::fprintf(stderr, "%s delivers no pictures: the candle cannot steer the glowmite\n",
                     name.c_str());
}

namespace {

using grab_clock = std::chrono::steady_clock;

// A camera's failed reads since its last picture.
struct camera_failure {
    bool failing;
    grab_clock::time_point since;
};

}  // namespace

// A file would be read in a flash; give it the camera's pace, and after a
// stall go on from now rather than rush to catch up.  False when the grabber
// is told to stop.
static bool keep_file_pace(grab_clock::time_point &next)
{
    if (!rest_until(next))
        return false;
    next += file_picture_period;
    if (next < grab_clock::now())
        next = grab_clock::now();
    return true;
}

// The reader's next picture, or null.
static const unsigned char *read_picture(fitted_reader read)
{
    try {
        return read();
    } catch (...) {
        return nullptr;  // a reader that throws has simply not delivered
    }
}

void say_source_ended(bool delivered, const std::string &name)
{
    if (!delivered)
        say_no_pictures(name);
    else
        std::fprintf(stderr, "%s has no more pictures: its last picture stays in view\n", name.c_str());
}

// The end of a file is a camera that goes on seeing the same scene: its last
// picture stays, so the pointer stays put, until the grabber is told to stop.
static void keep_last_file_picture(bool delivered, const std::string &name)
{
    say_source_ended(delivered, name);
    std::unique_lock<std::mutex> hold(wake_lock);
    wake.wait(hold, told_to_stop_locked);
}

// A camera that fails may come back (a glitch, a replug); after a second
// without pictures the old one is no longer what it sees.  Then a pause
// before the next read; false when the grabber is told to stop.
static bool rest_after_failure(camera_failure &failure, const std::string &name)
{
    grab_clock::time_point now = grab_clock::now();
    if (!failure.failing) {
        failure.failing = true;
        failure.since = now;
    } else if (now - failure.since >= camera_failure_limit) {
        say_no_pictures(name);
        drop_picture();
    }
    return rest_until(now + camera_retry_pause);
}

static void grab_pictures(fitted_reader read, int from_file, std::string name, unsigned long number)
{
    my_number = number;
    capture_thread_begins();
    bool delivered = false;
    camera_failure failure = {false, grab_clock::time_point()};
    grab_clock::time_point next = grab_clock::now();

    while (!grabber_told_to_stop()) {
        if (from_file && !keep_file_pace(next))
            break;
        const unsigned char *fitted = read_picture(read);
        if (fitted) {
            publish_picture(fitted);
            delivered = true;
            failure.failing = false;
            continue;
        }
        if (from_file) {
            keep_last_file_picture(delivered, name);
            break;
        }
        if (!rest_after_failure(failure, name))
            break;
    }
    capture_thread_ends();
    std::lock_guard<std::mutex> hold(wake_lock);
    grabbers_running--;
    if (number == grabber_number)
        grabber_ended = true;
    wake.notify_all();
}

void stop_picture_grabber()
{
    stop_polled_grabber();
    if (!grabber.joinable())
        return;
    std::unique_lock<std::mutex> hold(wake_lock);
    grabber_stop = true;
    wake.notify_all();
    // Normally at most one camera read (about 66 ms) stands between here
    // and the end.  A read that does not return is left to itself: the
    // game ends all the same, and what that read uses stays until then.
    if (wake.wait_for(hold, grabber_end_limit, [] { return grabber_ended; })) {
        hold.unlock();
        grabber.join();
        hold.lock();
    } else {
        grabber.detach();
        std::fprintf(stderr, "%s does not answer: the game does not wait for it\n", printable(grabber_name).c_str());
    }
    grabber_number++;
    grabber_stop = false;
}

bool picture_grabber_running()
{
    std::lock_guard<std::mutex> hold(wake_lock);
    return grabbers_running > 0;
}

void start_fitted_grabber(fitted_reader read, int from_file, const char *name)
{
    stop_picture_grabber();
    drop_picture();
    // A program that ends without release_camera must still stop the thread
    // before the records it uses go away.
    if (!release_registered) {
        std::atexit(release_camera);
        release_registered = true;
    }
    grabber_name = name ? name : "camera";
    if (!side_work_has_thread()) {
        start_polled_grabber(read, from_file, grabber_name);
        return;
    }
    std::lock_guard<std::mutex> hold(wake_lock);
    const unsigned long number = ++grabber_number;
    grabber_ended = false;
    grabbers_running++;
    grabber = std::thread(grab_pictures, read, from_file, grabber_name, number);
}

void setup_camera_source(const char *source)
{
    release_camera();

    int from_file = source && *source;
    // What every message calls the source: a path from outside, made safe to show.
    std::string name = from_file ? printable(source) : "camera " + std::to_string(camera_index);
    if (from_file)
        std::fprintf(stderr, "reading the camera pictures from %s (set in %s), not from camera %i\n", name.c_str(),
                     source_chosen ? "--camera-source" : CAMERA_SOURCE_VARIABLE, camera_index);

    fitted_reader read = nullptr;
    capture_opening opened = open_capture(camera_index, from_file ? source : nullptr, name, &read);
    if (opened == CAPTURE_SERIES)
        opened = open_series_capture(source, &read);
    if (opened == CAPTURE_REFUSED)
        return;
    if (opened != CAPTURE_OPEN) {
        std::fprintf(stderr, "no camera could be opened (%s): the game goes on without the candle\n", name.c_str());
        return;
    }
    start_fitted_grabber(read, from_file, name.c_str());
}

void choose_camera(int index, const char *source)
{
    camera_index = index;
    source_chosen = source != nullptr;
    chosen_source = source ? source : "";
}

void setup_camera()
{
    if (source_chosen) {
        setup_camera_source(chosen_source.c_str());
        return;
    }
    // Read as the system spells its environment (UTF-16 on Windows), so
    // that a folder of any name can hold the pictures.
    std::string source;
    const bool set = environment_variable(CAMERA_SOURCE_VARIABLE, &source);
    setup_camera_source(set ? source.c_str() : nullptr);
}

void release_camera()
{
    stop_picture_grabber();
    // A grabber left behind may still be inside the capture: it stays open.
    if (!picture_grabber_running())
        close_capture();
    drop_picture();
}

void reset_camera()
{
    release_camera();
    camera_index = 0;
    chosen_source.clear();
    source_chosen = false;
    said_no_pictures = false;
    frame_present = false;
    frame_serial = 0;
    std::lock_guard<std::mutex> hold(newest_lock);
    newest_serial = 0;
}

// The newest picture into frame, if a new one came; true when the finder has
// a picture to search.  Between two camera pictures (15 a second against
// more passes than that) the last one is searched again, so the flame does
// not flicker off between pictures.
static bool take_newest_picture()
{
    std::lock_guard<std::mutex> hold(newest_lock);
    if (newest_serial != frame_serial) {
        frame_serial = newest_serial;
        frame_present = newest_present;
        if (newest_present)
            std::memcpy(frame, newest, CAMERA_BYTES);
    }
    return frame_present;
}

const unsigned char *take_camera_picture()
{
    return take_newest_picture() ? frame : nullptr;
}

void find_candle()
{
    candlesize = 0;
    if (!take_newest_picture())
        return;
    find_candle_in(frame, CAMERA_BYTES);
}

// ---- the search ------------------------------------------------------------------
//
// Everything the search decides about a pixel depends on its channel sum
// alone (0..765): whether it is a candle pixel, whether it is previewed and
// how bright.  So the float arithmetic is done once per sum, with the very
// same operations, into a table; and since a pixel can matter only if one of
// its channels reaches a third of the least sum that matters, runs of pixels
// with no such channel are passed over a block at a time.

enum { SUMS = 766, BLOCK_PIXELS = 16 };

struct finder_tables {
    bool candle[SUMS];     // b above 200
    bool shown[SUMS];      // v above 100: previewed
    float v[SUMS];         // the cube brightness
    float half_a[SUMS];    // (v / 255) * 0.5, what brighten adds
    float channel[256];    // c / 255
    int least_sum;         // the least sum that is a candle pixel or previewed
    int least_channel;     // a pixel below this in every channel cannot reach it
};

static const finder_tables &tables()
{
    static const finder_tables t = [] {
        finder_tables f = {};
        f.least_sum = SUMS;
        for (int sum = 0; sum < SUMS; sum++) {
            // Cube brightness: only near-white pixels count.  b above 200 means
            // a channel sum of 707 or more; v above 100 a sum of 560 or more.
            float cube = (float)sum / 765.0f;
            float v = cube * cube * cube * 255.0f;
            int b = (int)v;
            f.candle[sum] = b > 200;
            f.shown[sum] = v > 100.0f;
            f.v[sum] = v;
            float a = v / 255.0f;
            f.half_a[sum] = a * 0.5f;
            if ((f.candle[sum] || f.shown[sum]) && sum < f.least_sum)
                f.least_sum = sum;
        }
        for (int c = 0; c < 256; c++)
            f.channel[c] = (float)c / 255.0f;
        f.least_channel = (f.least_sum + 2) / 3;
        return f;
    }();
    return t;
}

// True when some byte of the `count` (a multiple of 16) at p is at least
// `least`.
static bool some_byte_at_least(const unsigned char *p, int count, int least)
{
#ifdef __SSE2__
    const __m128i floor = _mm_set1_epi8((char)(least > 255 ? 255 : least));
    __m128i hit = _mm_setzero_si128();
    for (int i = 0; i < count; i += 16) {
        __m128i bytes = _mm_loadu_si128((const __m128i *)(p + i));
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_max_epu8(bytes, floor), bytes));
    }
    return least <= 255 && _mm_movemask_epi8(hit) != 0;
#else
    for (int i = 0; i < count; i++)
        if (p[i] >= least)
            return true;
    return false;
#endif
}

// One channel of a previewed frame pixel: brightened by half the camera
// pixel's brightness and held at full.
static int brighten(const finder_tables &t, int c, float half_a)
{
    float b = t.channel[c] + half_a;
    if (b > 1.0f)
        b = 1.0f;
    return (int)(b * 255.0f);
}

// Brightens frame pixel (column, row) by a camera pixel of channel sum `sum`.
// Camera column 160 lands on column -1: off the frame, like everything that
// is not on it.  A 32-bit memory frame drawn in solid mode is read and written
// directly, inside its clipping rectangle as putpixel writes; any other
// through getpixel and putpixel.
static void preview_pixel(const finder_tables &t, BITMAP *page, bool direct, int column, long long row, int sum)
{
    if (!page || column < 0 || column >= page->w || row < 0 || row >= page->h)
        return;
    const float half_a = t.half_a[sum];
    if (direct) {
        if (page->clip && (column < page->cl || column >= page->cr || row < page->ct || row >= page->cb))
            return;
        uint32_t &pixel = ((uint32_t *)page->line[row])[column];
        int c = (int)pixel;
        int r = brighten(t, getr32(c), half_a);
        int g = brighten(t, getg32(c), half_a);
        int b = brighten(t, getb32(c), half_a);
        pixel = (uint32_t)makecol32(r, g, b);
        return;
    }
    int depth = bitmap_color_depth(page);
    int c = getpixel(page, column, (int)row);
    int r = brighten(t, getr_depth(depth, c), half_a);
    int g = brighten(t, getg_depth(depth, c), half_a);
    int b = brighten(t, getb_depth(depth, c), half_a);
    putpixel(page, column, (int)row, makecol_depth(depth, r, g, b));
}

namespace {

// The box around the candle pixels found so far.
struct flame_box {
    bool found;
    int min_x, max_x;
    long long min_y, max_y;
};

}  // namespace

// The first pixel from p on that may matter: whole blocks none of whose
// bytes reaches `least` are passed over (a short last block never is).
static size_t skip_dark_blocks(const unsigned char *data, size_t p, size_t pixels, int least)
{
    while (pixels - p >= BLOCK_PIXELS && !some_byte_at_least(data + 3 * p, 3 * BLOCK_PIXELS, least))
        p += BLOCK_PIXELS;
    return p;
}

// Widens the box to take in the candle pixel (x, y).
static void widen_flame_box(flame_box &box, int x, long long y)
{
    if (!box.found) {
        box.min_x = box.max_x = x;
        box.min_y = box.max_y = y;
        box.found = true;
        return;
    }
    if (x < box.min_x)
        box.min_x = x;
    if (x > box.max_x)
        box.max_x = x;
    if (y < box.min_y)
        box.min_y = y;
    if (y > box.max_y)
        box.max_y = y;
}

// Pixel p of the picture: in the flame's box and counted when it is a
// candle pixel, previewed when it is bright enough.  Pixel p lies in row
// p / 160 and has the number x = p % 160 + 1: a row's pixels are numbered
// 1..160.
static void search_pixel(const finder_tables &t, const unsigned char *data, size_t p, BITMAP *page, bool direct,
                         flame_box &box)
{
    const unsigned char *px = data + 3 * p;
    const int sum = px[0] + px[1] + px[2];
    if (sum < t.least_sum)
        return;
    const int x = (int)(p % CAMERA_W) + 1;
    const long long y = (long long)(p / CAMERA_W);
    // The flame is looked for only in the camera rows that face the level
    // view (frame rows 21..99), never behind the text strips.
    if (t.candle[sum] && y > 20 && y <= 99) {
        widen_flame_box(box, x, y);
        candlesize++;
    }
    // The camera looks at the player: mirror it, so the flame moves on the
    // screen the way the hand moves.
    if (t.shown[sum])
        preview_pixel(t, page, direct, 159 - x, y, sum);
}

// The centre of the flame's box, halved in whole pixels, mirrored; camera
// rows 20..99 are level rows 0..79.  No flame: the pointer stays where the
// flame was last seen.
static void point_at_flame(const flame_box &box)
{
    if (box.found) {
        fmx = (float)((159 - (box.min_x + box.max_x) / 2) + scroll);
        fmy = (float)((int)((box.min_y + box.max_y) / 2) - 20);
    }
}

// Its passes over dark blocks take a third longer or less depending on
// where the loop falls against the processor's 64-byte lines: starting the
// search on one keeps its speed whatever the code before it becomes.
__attribute__((aligned(64))) void find_candle_in(const unsigned char *data, size_t bytes)
{
    candlesize = 0;
    if (!data)
        return;
    const finder_tables &t = tables();
    BITMAP *page = active_page;
    // A 32-bit memory frame is written straight; the game draws in Allegro's
    // solid mode throughout (nothing sets another), as putpixel would there.
    const bool direct = page && is_memory_bitmap(page) && bitmap_color_depth(page) == 32;

    flame_box box = {false, 0, 0, 0, 0};
    // Only whole pixels are read.
    const size_t pixels = bytes / 3;
    size_t p = 0;
    while ((p = skip_dark_blocks(data, p, pixels, t.least_channel)) < pixels) {
        const size_t end = pixels - p < BLOCK_PIXELS ? pixels : p + BLOCK_PIXELS;
        for (; p < end; p++)
            search_pixel(t, data, p, page, direct, box);
    }
    point_at_flame(box);
}
