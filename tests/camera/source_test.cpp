// The camera's own side: the grabber thread and find_candle on the newest
// picture, fed by picture files through OpenCV and by readers made here that
// act like slow, failing or absent cameras.  No real camera is ever opened.
//
// The grabber runs on its own time, so a test waits for the state it expects
// (with a deadline far beyond any slow machine) instead of sleeping.
// OpenCV before Allegro: Allegro's CPU_* macros would break OpenCV's enum.
#include <opencv2/core.hpp>

#include <allegro.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "state/state.h"
#include "platform/opencv/camera_picture.h"
#include "camera/camera.h"
#include "camera/grabber.h"
#include "support/headless.h"

namespace {

// The grabber on a reader of OpenCV pictures, as a camera is read.
void start_picture_grabber(picture_reader read, int from_file, const char *name)
{
    stop_picture_grabber();
    start_fitted_grabber(fitted_reader_over(read), from_file, name);
}

using std::chrono::steady_clock;

// Calls find_candle once per pass, like the main loop, until done() or a
// minute has gone by; returns done().
template <typename Done>
bool passes_until(Done done)
{
    steady_clock::time_point give_up = steady_clock::now() + std::chrono::seconds(60);
    while (steady_clock::now() < give_up) {
        find_candle();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class CameraSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_headless_allegro();
        reset_game_state();
        reset_camera();
        active_page = create_bitmap(FRAME_W, FRAME_H);
        clear_to_color(active_page, makecol(0, 0, 0));
        fmx = -7;
        fmy = -3;
    }
    void TearDown() override
    {
        release_camera();
        destroy_bitmap(active_page);
        active_page = nullptr;
    }
};

// The spot of the picture files: camera column spot_x (1..160), row spot_y.
int spot_x, spot_y;

void spot_pixel(int x, int y, int *r, int *g, int *b)
{
    int v = (x == spot_x - 1 && y == spot_y) ? 255 : 0;
    *r = *g = *b = v;
}

int times_said(const std::string &said, const std::string &phrase)
{
    int n = 0;
    for (size_t at = said.find(phrase); at != std::string::npos; at = said.find(phrase, at + 1))
        n++;
    return n;
}

std::string temp_folder(const char *name)
{
    std::string folder = testing::TempDir() + name;
    std::string command = "mkdir -p '" + folder + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return folder;
}

// A sequence of three pictures, the spot moving right; the last stays in
// view once the sequence ends, as a candle that stays where it was.
TEST_F(CameraSource, PictureSequenceSteersAndItsLastPictureStays)
{
    std::string folder = temp_folder("camera_sequence");
    const int xs[] = {20, 60, 100};
    for (int i = 0; i < 3; i++) {
        spot_x = xs[i];
        spot_y = 50;
        char name[64];
        std::snprintf(name, sizeof name, "/spot%03d.bmp", i);
        ASSERT_EQ(write_test_bmp((folder + name).c_str(), CAMERA_W, CAMERA_H, spot_pixel), 0);
    }

    testing::internal::CaptureStderr();
    setup_camera_source((folder + "/spot%03d.bmp").c_str());
    bool first = passes_until([] { return fmx == 159 - 20; });
    bool last = passes_until([] { return fmx == 159 - 100; });
    for (int pass = 0; pass < 50; pass++) {
        find_candle();
        ASSERT_EQ(candlesize, 1) << "pass " << pass;
    }
    release_camera();
    std::string said = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(first) << "the first picture never steered";
    EXPECT_TRUE(last) << "the last picture never steered";
    EXPECT_EQ(fmy, 30);
    EXPECT_NE(said.find("spot%03d.bmp"), std::string::npos) << said;
}

// The missing camera is said once, whatever the number of passes, and the
// game goes on with the pointer where it was and no flame.
TEST_F(CameraSource, NoCameraIsSaidOnceAndPlayGoesOn)
{
    std::string missing = temp_folder("camera_missing") + "/none%03d.bmp";
    ASSERT_EQ(setenv(CAMERA_SOURCE_VARIABLE, missing.c_str(), 1), 0);
    testing::internal::CaptureStderr();
    setup_camera();
    for (int pass = 0; pass < 200; pass++) {
        candlesize = 50;
        find_candle();
        ASSERT_EQ(candlesize, 0);
    }
    release_camera();
    release_camera();
    std::string said = testing::internal::GetCapturedStderr();
    unsetenv(CAMERA_SOURCE_VARIABLE);

    EXPECT_EQ(fmx, -7);
    EXPECT_EQ(fmy, -3);
    EXPECT_EQ(getpixel(active_page, 79, 50), makecol(0, 0, 0));
    EXPECT_EQ(times_said(said, "no camera could be opened"), 1) << said;
    EXPECT_NE(said.find(missing), std::string::npos) << said;
}

// Readers made here.  spot_picture is a picture with one white pixel at
// camera column 1, row 50: fmx 158, fmy 30.
cv::Mat spot_picture()
{
    cv::Mat m(CAMERA_H, CAMERA_W, CV_8UC3, cv::Scalar::all(0));
    m.at<cv::Vec3b>(50, 0) = cv::Vec3b(255, 255, 255);
    return m;
}

std::atomic<int> reads(0);
std::atomic<bool> let_go(false);

// A very slow camera: one picture, then a read that waits until the test
// lets it go.
bool one_then_wait(cv::Mat &picture)
{
    if (reads++ == 0) {
        picture = spot_picture();
        return true;
    }
    while (!let_go)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return false;
}

// A camera that gives one picture and then fails (unplugged).
bool one_then_fail(cv::Mat &picture)
{
    if (reads++ == 0) {
        picture = spot_picture();
        return true;
    }
    return false;
}

bool always_fail(cv::Mat &)
{
    reads++;
    return false;
}

bool always_throw(cv::Mat &)
{
    reads++;
    throw cv::Exception(cv::Error::StsError, "camera fell over", "always_throw", __FILE__, __LINE__);
}

// A camera that ignores the size asked for and delivers 640x480 grey.
bool big_grey(cv::Mat &picture)
{
    reads++;
    picture = cv::Mat(480, 640, CV_8UC1, cv::Scalar(0));
    picture(cv::Rect(0, 200, 4, 4)).setTo(255);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return true;
}

// Between two pictures of a slow camera the finder searches the last one
// again: the flame does not go out while the camera is busy.
TEST_F(CameraSource, SlowCameraKeepsTheFlameBetweenPictures)
{
    reads = 0;
    let_go = false;
    start_picture_grabber(one_then_wait, 0, "slow test camera");
    ASSERT_TRUE(passes_until([] { return candlesize == 1; }));
    for (int pass = 0; pass < 100; pass++) {
        find_candle();
        ASSERT_EQ(candlesize, 1) << "pass " << pass;
    }
    EXPECT_EQ(fmx, 158);
    EXPECT_EQ(fmy, 30);
    let_go = true;
    release_camera();
    find_candle();
    EXPECT_EQ(candlesize, 0) << "a released camera has no picture";
}

// A camera that stops delivering loses its picture after a while: the flame
// goes dark, the pointer stays, and this is said once.
TEST_F(CameraSource, FailingCameraLosesItsPicture)
{
    reads = 0;
    testing::internal::CaptureStderr();
    start_picture_grabber(one_then_fail, 0, "unplugged test camera");
    bool seen = passes_until([] { return candlesize == 1; });
    bool lost = passes_until([] { return candlesize == 0; });
    release_camera();
    std::string said = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(seen);
    EXPECT_TRUE(lost);
    EXPECT_EQ(fmx, 158);
    EXPECT_EQ(fmy, 30);
    EXPECT_EQ(times_said(said, "unplugged test camera delivers no pictures"), 1) << said;
    EXPECT_EQ(times_said(said, "delivers no pictures"), 1) << said;
}

// Cameras that never deliver, by failing or by throwing: retried, said once,
// never a crash.
TEST_F(CameraSource, CameraThatNeverDelivers)
{
    picture_reader readers[] = {always_fail, always_throw};
    for (picture_reader reader : readers) {
        reset_camera();
        reads = 0;
        testing::internal::CaptureStderr();
        start_picture_grabber(reader, 0, "dead test camera");
        // Enough retries to pass the one-second mark.
        bool retried = passes_until([] { return reads > 15; });
        release_camera();
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(retried);
        EXPECT_EQ(candlesize, 0);
        EXPECT_EQ(fmx, -7);
        EXPECT_EQ(times_said(said, "dead test camera delivers no pictures"), 1) << said;
        EXPECT_EQ(times_said(said, "delivers no pictures"), 1) << said;
    }
}

TEST_F(CameraSource, BigGreyPicturesAreFittedOnTheWay)
{
    reads = 0;
    start_picture_grabber(big_grey, 0, "grey test camera");
    ASSERT_TRUE(passes_until([] { return candlesize == 1; }));
    EXPECT_EQ(fmx, 158);
    EXPECT_EQ(fmy, 30);
}

}  // namespace
