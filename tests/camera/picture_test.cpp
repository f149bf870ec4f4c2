// Camera pictures of other sizes and layouts, fitted to the 160x120x3 the
// finder reads, then searched.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "state/state.h"
#include "platform/opencv/camera_picture.h"
#include "camera/camera.h"

namespace {

struct search_result {
    bool fitted;
    int candlesize;
    float fmx, fmy;
};

search_result fit_and_search(const cv::Mat &picture)
{
    reset_game_state();
    active_page = nullptr;  // the preview is the finder's business, not the fitting's
    fmx = -7;
    fmy = -3;
    cv::Mat fitted;
    if (!fit_camera_picture(picture, fitted))
        return {false, 0, fmx, fmy};
    EXPECT_EQ(fitted.total() * fitted.elemSize(), (size_t)CAMERA_BYTES);
    find_candle_in(fitted.data, fitted.total() * fitted.elemSize());
    return {true, candlesize, fmx, fmy};
}

cv::Mat white_block(int w, int h, int type, int x, int y, int size)
{
    cv::Mat m(h, w, type, cv::Scalar::all(0));
    m(cv::Rect(x, y, size, size)).setTo(cv::Scalar::all(255));
    return m;
}

struct picture_case {
    const char *name;
    cv::Mat (*make)();
    search_result expected;
};

const picture_case picture_cases[] = {
    {"640x480 all white", [] { return cv::Mat(480, 640, CV_8UC3, cv::Scalar::all(255)); },
     {true, 12640, 79, 40}},
    // A 4x4 block is one camera pixel at 160x120: column 1, row 50.
    {"640x480, one 4x4 block", [] { return white_block(640, 480, CV_8UC3, 0, 200, 4); },
     {true, 1, 158, 30}},
    // A 2x2 block averages to a quarter of white: far too dim for a flame.
    {"640x480, a speck below one camera pixel", [] { return white_block(640, 480, CV_8UC3, 0, 200, 2); },
     {true, 0, -7, -3}},
    {"80x60, one pixel grows to four", [] { return white_block(80, 60, CV_8UC3, 10, 25, 1); },
     {true, 4, 138, 30}},
    {"1280x720 is stretched to the whole view", [] { return white_block(1280, 720, CV_8UC3, 1272, 360, 8); },
     {true, 1, -1, 40}},
    {"grey, one pixel", [] { return white_block(160, 120, CV_8UC1, 0, 50, 1); }, {true, 1, 158, 30}},
    // Grey 236 is a channel sum of 708, grey 235 one of 705.
    {"grey 236 all over", [] { return cv::Mat(120, 160, CV_8UC1, cv::Scalar(236)); }, {true, 12640, 79, 40}},
    {"grey 235 all over", [] { return cv::Mat(120, 160, CV_8UC1, cv::Scalar(235)); }, {true, 0, -7, -3}},
    {"grey 320x240", [] { return white_block(320, 240, CV_8UC1, 0, 100, 2); }, {true, 1, 158, 30}},
    {"four channels, the fourth ignored",
     [] {
         cv::Mat m(120, 160, CV_8UC4, cv::Scalar(255, 255, 255, 0));
         return m;
     },
     {true, 12640, 79, 40}},
    {"a window into a bigger picture",
     [] {
         static cv::Mat big = white_block(400, 300, CV_8UC3, 100, 150, 1);
         return big(cv::Rect(100, 100, 160, 120));
     },
     {true, 1, 158, 30}},
    {"empty", [] { return cv::Mat(); }, {false, 0, -7, -3}},
    {"16 bits a channel", [] { return cv::Mat(120, 160, CV_16UC3, cv::Scalar::all(65535)); }, {false, 0, -7, -3}},
    {"two channels", [] { return cv::Mat(120, 160, CV_8UC2, cv::Scalar::all(255)); }, {false, 0, -7, -3}},
};

TEST(CameraPicture, FittedAndSearched)
{
    for (const picture_case &c : picture_cases) {
        SCOPED_TRACE(c.name);
        search_result r = fit_and_search(c.make());
        EXPECT_EQ(r.fitted, c.expected.fitted);
        EXPECT_EQ(r.candlesize, c.expected.candlesize);
        EXPECT_EQ(r.fmx, c.expected.fmx);
        EXPECT_EQ(r.fmy, c.expected.fmy);
    }
}

// A picture of the right size goes through byte for byte.
TEST(CameraPicture, RightSizeIsCopiedUnchanged)
{
    cv::Mat picture(120, 160, CV_8UC3);
    cv::randu(picture, 0, 256);
    cv::Mat fitted;
    ASSERT_TRUE(fit_camera_picture(picture, fitted));
    EXPECT_EQ(cv::norm(picture, fitted, cv::NORM_INF), 0);
    EXPECT_NE(picture.data, fitted.data);
}

}  // namespace
