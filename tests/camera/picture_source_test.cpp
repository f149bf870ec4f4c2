// The camera's picture sources where the system has FIFOs and OpenCV: a
// picture that is no regular file is never waited on, a huge picture is
// refused from its headers, pictures of other kinds are decoded, and a
// grabber whose read never returns does not hold the game's end.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <thread>
#include <vector>

#include "camera/bmp_kinds.h"
#include "camera/grabber.h"
#include "camera/picture_series.h"

namespace {

// As the series' first picture it is refused; later it ends the series,
// saying what it is.
TEST(PictureSource, AFifoIsRefusedWithoutWaitingOnIt)
{
    std::string folder = fresh_folder("fifo");
    ASSERT_EQ(mkfifo((folder + "/first000.bmp").c_str(), 0600), 0);
    picture_series series;
    std::string why;
    EXPECT_FALSE(open_picture_series(folder + "/first%03d.bmp", &series, &why));
    EXPECT_EQ(why, folder + "/first000.bmp: is a FIFO, not a file");

    write_file(folder + "/later000.bmp", marked(1));
    ASSERT_EQ(mkfifo((folder + "/later001.bmp").c_str(), 0600), 0);
    write_file(folder + "/later002.bmp", marked(3));
    ASSERT_TRUE(open_picture_series(folder + "/later%03d.bmp", &series, &why)) << why;
    unsigned char fitted[CAMERA_BYTES];
    ASSERT_TRUE(read_series_picture(&series, fitted, &why));
    EXPECT_FALSE(read_series_picture(&series, fitted, &why));
    EXPECT_EQ(why, folder + "/later001.bmp: is a FIFO, not a file");
}

// The most memory the process has held so far, in bytes.
long long peak_memory()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return (long long)usage.ru_maxrss * 1024;
}

// An 18000x18000 picture (a sparse file of 972 MB) is refused from its
// headers, as first picture and later, without its pixels being read.
TEST(PictureSource, AHugePictureIsRefusedBeforeItIsRead)
{
    std::string folder = fresh_folder("huge");
    std::vector<unsigned char> huge =
        bmp_file(1, 1, 24, false, false, [](int, int, unsigned char c[3]) { c[0] = c[1] = c[2] = 255; });
    const long long side = 18000, row = side * 3, size = 54 + row * side;
    put32(huge, 2, (unsigned)size);
    put32(huge, 18, (unsigned)side);
    put32(huge, 22, (unsigned)side);
    put32(huge, 34, (unsigned)(row * side));
    huge.resize(54);
    for (const char *name : {"/huge000.bmp", "/later001.bmp"}) {
        write_file(folder + name, huge);
        ASSERT_EQ(truncate((folder + name).c_str(), size), 0);
    }
    write_file(folder + "/later000.bmp", marked(1));

    const long long before = peak_memory();
    picture_series series;
    std::string why;
    EXPECT_FALSE(open_picture_series(folder + "/huge%03d.bmp", &series, &why));
    EXPECT_EQ(why, folder + "/huge000.bmp: the picture is 18000x18000, larger than 8192x8192");
    ASSERT_TRUE(open_picture_series(folder + "/later%03d.bmp", &series, &why)) << why;
    unsigned char fitted[CAMERA_BYTES];
    ASSERT_TRUE(read_series_picture(&series, fitted, &why));
    EXPECT_FALSE(read_series_picture(&series, fitted, &why));
    EXPECT_EQ(why, folder + "/later001.bmp: the picture is 18000x18000, larger than 8192x8192");
    EXPECT_LT(peak_memory() - before, 64ll << 20) << "the picture was read";
}

// Pictures of other kinds than BMP in a series, decoded by OpenCV: the same
// picture as a BMP gives the same bytes; a picture saying it is larger than
// the largest is refused from its header.
TEST(PictureSource, OtherKindsOfPicturesAreDecoded)
{
    std::string folder = fresh_folder("png");
    // A 2x1 PNG, white then black, made by zlib.
    const std::vector<unsigned char> png = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7b, 0x40, 0xe8, 0xdd, 0x00, 0x00, 0x00,
        0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xff, 0xff, 0x3f, 0x03, 0x03, 0x03, 0x00, 0x0e, 0xf8,
        0x02, 0xfe, 0x70, 0xf0, 0x3f, 0xb2, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    write_file(folder + "/p000.png", png);
    picture_series series;
    std::string why;
    ASSERT_TRUE(open_picture_series(folder + "/p%03d.png", &series, &why)) << why;
    unsigned char fitted[CAMERA_BYTES];
    ASSERT_TRUE(read_series_picture(&series, fitted, &why));
    // Fitted by area: the left half of the camera picture white, the right black.
    EXPECT_EQ(fitted[0], 255);
    EXPECT_EQ(fitted[3 * (CAMERA_W / 2 - 1)], 255);
    EXPECT_EQ(fitted[3 * (CAMERA_W / 2)], 0);
    EXPECT_EQ(fitted[3 * (CAMERA_W - 1)], 0);

    std::vector<unsigned char> wide = png;
    wide[18] = 0x4e;  // 20000 wide (big-endian), checked before anything is decoded
    wide[19] = 0x20;
    write_file(folder + "/w000.png", wide);
    EXPECT_FALSE(open_picture_series(folder + "/w%03d.png", &series, &why));
    EXPECT_EQ(why, folder + "/w000.png: the picture is 20000x1, larger than 8192x8192");
}

// A camera whose read never returns (a FIFO opened by a library, a hung
// driver): the grabber is left behind within a deadline, said once, and
// stops as soon as its read returns.
std::atomic<bool> let_go(false);
std::atomic<int> reads(0);

const unsigned char *never_returns()
{
    reads++;
    while (!let_go)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return nullptr;
}

TEST(PictureSource, AGrabberWhoseReadNeverReturnsIsLeftBehind)
{
    start_fitted_grabber(never_returns, 0, "hung test camera");
    while (reads == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    testing::internal::CaptureStderr();
    const auto asked = std::chrono::steady_clock::now();
    stop_picture_grabber();
    const auto waited = std::chrono::steady_clock::now() - asked;
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_LT(waited, std::chrono::seconds(5)) << "the game waited for the camera";
    EXPECT_EQ(said, "hung test camera does not answer: the game does not wait for it\n");
    EXPECT_TRUE(picture_grabber_running());

    let_go = true;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (picture_grabber_running() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(picture_grabber_running()) << "the grabber left behind did not stop once its read returned";
    EXPECT_EQ(reads, 1);
}

}  // namespace
