// The camera's picture sources where the system has FIFOs and OpenCV: a
// picture that is no regular file is never waited on, a huge picture is
// refused from its headers, pictures of other kinds are decoded, and a
// grabber whose read never returns does not hold the game's end.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "camera/bmp_kinds.h"
#include "camera/grabber.h"
#include "camera/picture_series.h"

namespace {

// A picture that says which it is: its top left pixel's blue is `mark`.
std::vector<unsigned char> marked(int mark)
{
    return bmp_file(CAMERA_W, CAMERA_H, 24, false, false, [mark](int x, int y, unsigned char bgr[3]) {
        bgr[0] = x == 0 && y == 0 ? (unsigned char)mark : 0;
        bgr[1] = (unsigned char)x;
        bgr[2] = (unsigned char)y;
    });
}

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

}  // namespace
