// fuzz_candle_search: the candle search on camera pictures.  Owns
// fit_camera_picture (src/camera: any picture the capture can hand over,
// grey, colour or with alpha, of any size, made the finder's 160x120) and
// find_candle_in on what it gives and on buffers of any length, checked bit
// for bit against the plain reference search of the camera tests: the same
// flame size, the same pointer, the same previewed frame.
//
// Input: byte 0 the picture's layout (bits 0-1: 0 grey, 1 BGR, 2 BGRA, 3 the
// rest of the input handed to find_candle_in as it is) and the frame it is
// previewed into (bits 2-4: 0 and 5-7 a 32-bit memory frame, 1 the same with
// a clipping rectangle, 2 a 16-bit, 3 a 24-bit, 4 no frame at all); bytes
// 1-2 and 3-4 the width and height (little-endian, 1 to 2048 each, at most
// 1920x1080 pixels in all); bytes 5-6 the scroll position (signed); then
// the pixels, repeated as often as the picture needs them.
#include "platform/opencv/camera_picture.h"  // OpenCV before Allegro

#include "common.h"

#include <allegro.h>

#include <cstring>
#include <vector>

#include "state/state.h"
#include "camera/camera.h"
#include "camera/reference_finder.h"

enum { HEADER = 7, MOST_PIXELS = 1920 * 1080, MOST_SIDE = 2048 };

// A frame of the chosen kind, painted with a pattern that the preview can
// brighten (no channel at full already).
static BITMAP *make_frame(int kind)
{
    static const int depths[] = {32, 32, 16, 24};
    if (kind == 4)
        return nullptr;
    BITMAP *frame = create_bitmap_ex(depths[kind < 4 ? kind : 0], FRAME_W, FRAME_H);
    FUZZ_CHECK(frame != nullptr);
    const int depth = bitmap_color_depth(frame);
    for (int y = 0; y < FRAME_H; y++)
        for (int x = 0; x < FRAME_W; x++)
            putpixel(frame, x, y, makecol_depth(depth, x, y * 2, (x + y) & 127));
    if (kind == 1)
        set_clip_rect(frame, 10, 25, 120, 100);
    return frame;
}

struct outcome {
    int candlesize;
    float fmx, fmy;
};

// One search on a fresh frame of the kind; what it left, and the frame.
static outcome search(void (*finder)(const unsigned char *, size_t), const unsigned char *data, size_t bytes,
                      int kind, int place, BITMAP **frame)
{
    *frame = make_frame(kind);
    active_page = *frame;
    scroll = place;
    candlesize = -1;
    fmx = -1000.0f;
    fmy = -1000.0f;
    finder(data, bytes);
    active_page = nullptr;
    return outcome{candlesize, fmx, fmy};
}

static void check_same_as_reference(const unsigned char *data, size_t bytes, int kind, int place)
{
    BITMAP *fast_frame, *plain_frame;
    outcome fast = search(find_candle_in, data, bytes, kind, place, &fast_frame);
    outcome plain = search(reference_find_candle_in, data, bytes, kind, place, &plain_frame);
    FUZZ_CHECK(fast.candlesize == plain.candlesize);
    FUZZ_CHECK(std::memcmp(&fast.fmx, &plain.fmx, sizeof fast.fmx) == 0);
    FUZZ_CHECK(std::memcmp(&fast.fmy, &plain.fmy, sizeof fast.fmy) == 0);
    if (fast_frame) {
        for (int y = 0; y < FRAME_H; y++)
            for (int x = 0; x < FRAME_W; x++)
                FUZZ_CHECK(getpixel(fast_frame, x, y) == getpixel(plain_frame, x, y));
        destroy_bitmap(fast_frame);
        destroy_bitmap(plain_frame);
    }
    // A 160-pixel row has its candle pixels counted in camera rows 21..99.
    if (bytes == CAMERA_BYTES)
        FUZZ_CHECK(fast.candlesize >= 0 && fast.candlesize <= CAMERA_W * 79);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // OpenCV's scaling works alone, on the fuzzer's own thread: the same
    // pixels, and no threads of its own competing with the other targets.
    static bool alone = (cv::setNumThreads(0), true);
    (void)alone;
    start_fuzz_allegro();
    reset_game_state();
    if (size < HEADER)
        return 0;
    const int layout = data[0] & 3, kind = (data[0] >> 2) & 7;
    const int frame_kind = kind >= 5 ? 0 : kind;
    const int place = (int)(short)(data[5] | (data[6] << 8));
    const uint8_t *pixels = data + HEADER;
    const size_t pixel_bytes = size - HEADER;

    if (layout == 3) {
        check_same_as_reference(pixels, pixel_bytes, frame_kind, place);
        return 0;
    }

    int w = 1 + (data[1] | (data[2] << 8)) % MOST_SIDE;
    int h = 1 + (data[3] | (data[4] << 8)) % MOST_SIDE;
    if ((long)w * h > MOST_PIXELS)
        h = MOST_PIXELS / w;
    static const int channels_of[] = {1, 3, 4};
    const int channels = channels_of[layout];
    cv::Mat picture(h, w, CV_8UC(channels));
    const size_t need = (size_t)w * h * channels;
    unsigned char *to = picture.ptr<unsigned char>(0);
    if (pixel_bytes == 0)
        std::memset(to, 0, need);
    else
        for (size_t at = 0; at < need; at += pixel_bytes)
            std::memcpy(to + at, pixels, need - at < pixel_bytes ? need - at : pixel_bytes);

    cv::Mat fitted;
    FUZZ_CHECK(fit_camera_picture(picture, fitted));
    FUZZ_CHECK(fitted.isContinuous() && fitted.total() * fitted.elemSize() == CAMERA_BYTES);
    check_same_as_reference(fitted.ptr<unsigned char>(0), CAMERA_BYTES, frame_kind, place);
    return 0;
}
