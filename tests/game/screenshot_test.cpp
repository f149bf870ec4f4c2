// Screenshots of the level view and a replay's frames: the folder is made
// when missing, the view rows are what is saved, byte for byte as Allegro's
// save_bmp would write them; numbers continue after the folder's highest and
// a shot never replaces or writes through anything; a failed write leaves no
// file, stops the shots until S is pressed again and stops the frames for
// good; every reason is said once.  The cases with symbolic links, /sys and
// a folder's permission mode are POSIX's, and Linux's alone.
#include <allegro.h>
#include <gtest/gtest.h>
#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/bmp_bytes.h"
#include "platform/files.h"
#include "platform/whole_file.h"
#include "game/frames.h"
#include "game/screenshots.h"
#include "support/file_bytes.h"
#include "support/headless.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

const size_t SHOT_BYTES = 54 + 160 * 3 * 80;  // a 24-bit BMP of the 160x80 view

// A disk with room bytes left, after which every write fails with error;
// writes counts the calls.  Installed by the fixture, unlimited by default.
struct fake_disk {
    long long room;
    int error;
    int writes;
};
fake_disk disk;

ssize_t write_to_fake_disk(int fd, const void *bytes, size_t count)
{
    disk.writes++;
    if (disk.room <= 0) {
        errno = disk.error;
        return -1;
    }
    size_t n = std::min<unsigned long long>(count, (unsigned long long)disk.room);
    ssize_t written = ::write(fd, bytes, n);
    if (written > 0)
        disk.room -= written;
    return written;
}

const long long ROOMY = 1LL << 40;

// The names in a folder, sorted (none when it is not a folder).
std::vector<std::string> names_in(const std::string &folder)
{
    std::vector<std::string> names;
    std::error_code failed;
    for (fs::directory_iterator entry(fs::u8path(folder), failed), end; !failed && entry != end;
         entry.increment(failed))
        names.push_back(entry->path().filename().u8string());
    std::sort(names.begin(), names.end());
    return names;
}

// A message as the game says it: the shot paths written "sss/..." here are
// joined with the system's own separator there (sss\shot0000.bmp on Windows).
std::string as_said(const char *text)
{
    std::string said = text;
    const std::string written = "sss/", joined = path_in("sss", "");
    for (size_t at = said.find(written); at != std::string::npos; at = said.find(written, at + joined.size()))
        said.replace(at, written.size(), joined);
    return said;
}

// Whether anything is there (a symbolic link itself too).
bool exists(const std::string &path) { return fs::exists(fs::symlink_status(fs::u8path(path))); }

// Makes folder anew, empty (and the folders above it).
void fresh_folder(const std::string &folder)
{
    fs::remove_all(fs::u8path(folder));
    fs::create_directories(fs::u8path(folder));
}

// Each test runs in a fresh temporary working folder, its writes going
// through the fake disk (roomy unless a test fills it).
class Screenshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_headless_allegro();
        reset_screenshots();
        disk = {ROOMY, 0, 0};
        use_file_write_call(write_to_fake_disk);
        frame = create_bitmap(160, 120);
        shot = create_bitmap(160, 80);
        clear_to_color(frame, makecol(0, 0, 0));
        // Marks in the header, the first and last view rows and the footer.
        putpixel(frame, 5, 19, makecol(255, 0, 0));
        putpixel(frame, 6, 20, makecol(0, 255, 0));
        putpixel(frame, 7, 99, makecol(0, 0, 255));
        putpixel(frame, 8, 100, makecol(255, 255, 0));
    }
    void TearDown() override
    {
        use_file_write_call(nullptr);
        reset_screenshots();
        destroy_bitmap(frame);
        destroy_bitmap(shot);
    }
    scratch_folder scratch;
    BITMAP *frame = nullptr;
    BITMAP *shot = nullptr;
};

TEST_F(Screenshot, MakesTheFolderAndSavesTheViewRows)
{
    std::string why;
    ASSERT_EQ(save_screenshot(shot, frame, "sss", 0, &why), 0) << why;
    ASSERT_EQ(save_screenshot(shot, frame, "sss", 12, &why), 0) << why;
    BITMAP *saved = load_bmp("sss/shot0012.bmp", nullptr);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->w, 160);
    EXPECT_EQ(saved->h, 80);
    EXPECT_EQ(getpixel(saved, 6, 0), makecol(0, 255, 0));
    EXPECT_EQ(getpixel(saved, 7, 79), makecol(0, 0, 255));
    EXPECT_EQ(getpixel(saved, 5, 0), makecol(0, 0, 0));   // nothing of the header
    EXPECT_EQ(getpixel(saved, 8, 79), makecol(0, 0, 0));  // nothing of the footer
    destroy_bitmap(saved);
    EXPECT_TRUE(exists("sss/shot0000.bmp"));
}

// The game writes its pictures from bytes it makes itself: they must be the
// bytes Allegro's save_bmp writes, whatever the size (rows padded to four
// bytes) and the colour depth.
TEST_F(Screenshot, PictureBytesAreThoseOfSaveBmp)
{
    struct case_ {
        int w, h, depth;
    };
    const case_ cases[] = {{160, 80, 32}, {160, 120, 32}, {3, 2, 32}, {1, 1, 32}, {5, 3, 24}, {7, 2, 16}, {6, 3, 8}};
    for (const case_ &c : cases) {
        BITMAP *bmp = create_bitmap_ex(c.depth, c.w, c.h);
        ASSERT_NE(bmp, nullptr);
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++)
                putpixel(bmp, x, y,
                         c.depth == 8 ? (x * 7 + y * 31) & 255
                                      : makecol_depth(c.depth, x * 37 & 255, y * 53 & 255, (x + y) * 11 & 255));
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(bmp_bytes(bmp, &bytes));
        ASSERT_EQ(save_bmp("allegro.bmp", bmp, nullptr), 0);
        std::string expected = read_bytes("allegro.bmp");
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected) << c.w << "x" << c.h << " at " << c.depth;
        destroy_bitmap(bmp);
    }
}

// A folder that cannot be made is named as itself, with its own reason, not
// as a missing folder further down.
TEST_F(Screenshot, AFolderThatCannotBeMadeIsNamedWithTheRealReason)
{
    ASSERT_EQ(write_bytes("blocker", "x"), 0);
    struct case_ {
        const char *folder;
        const char *said;  // in the reason
    };
    std::vector<case_> cases = {
        {"blocker", "blocker is a file, not a folder"},
        {"blocker/glowmites/sss", "blocker is a file, not a folder"},
    };
#ifndef _WIN32  // POSIX's: /sys, and a folder's permission mode against the effective user
    // Nobody makes folders in /sys, root neither.
    cases.push_back({"/sys/glowmites-test/sss", "cannot create the folder /sys/glowmites-test: "});
    if (geteuid() != 0) {
        ASSERT_EQ(mkdir("locked", 0555), 0);
        cases.push_back({"locked/glowmites/sss", "cannot create the folder locked/glowmites: Permission denied"});
    }
#endif
    for (const case_ &c : cases) {
        std::string why;
        EXPECT_EQ(save_screenshot(shot, frame, c.folder, 3, &why), -1) << c.folder;
        EXPECT_NE(why.find(c.said), std::string::npos) << c.folder << ": " << why;
        EXPECT_EQ(why.find("No such file"), std::string::npos) << c.folder << ": " << why;
    }
    std::string why;
    EXPECT_TRUE(make_folders("made/on//the/way/", 0755, &why)) << why;
    EXPECT_TRUE(exists("made/on/the/way"));
}

// Numbers continue after the highest shot already in the folder, whatever
// else lies there; a run of three shots after shot0041 writes 0042..0044.
TEST_F(Screenshot, NumbersContinueAfterTheHighestShotInTheFolder)
{
    struct case_ {
        std::vector<const char *> present;
        long long next;
    };
    const case_ cases[] = {
        {{}, 0},
        {{"shot0000.bmp"}, 1},
        {{"shot0003.bmp", "shot0041.bmp", "shot0007.bmp"}, 42},
        {{"shot12345.bmp"}, 12346},                                             // past 9999 the numbers grow a digit
        {{"shot041.bmp", "shot0041.png", "xshot0099.bmp", "shot00a1.bmp"}, 0},  // not shots
        {{"shot0009.bmp.tmp", "shot0002.bmp"}, 3},
        {{"shot2147483647.bmp"}, 2147483648LL},  // none left
    };
    for (const case_ &c : cases) {
        fresh_folder("sss");
        for (const char *name : c.present)
            ASSERT_EQ(write_bytes(std::string("sss/") + name, ""), 0);
        EXPECT_EQ(next_shot_number("sss"), c.next) << (c.present.empty() ? "" : c.present[0]);
    }

    // The run's shots in the folder the game chooses (sss), and in one asked
    // for with a name beyond ASCII.
    const char *const asked[] = {"", "zrzuty \xc5\xbc\xc3\xb3\xc5\x82w/\xe3\x83\x9b\xe3\x82\xbf\xe3\x83\xab"};
    for (const char *folder : asked) {
        const std::string where = *folder ? folder : "sss";
        fresh_folder(where);
        ASSERT_EQ(write_bytes(where + "/shot0041.bmp", ""), 0);
        reset_screenshots();
        choose_screenshot_folder(folder);
        testing::internal::CaptureStderr();
        std::vector<shot_result> results;
        for (int i = 0; i < 3; i++)
            results.push_back(screenshot_pass(true, shot, frame));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(results, (std::vector<shot_result>{SHOT_SAVED, SHOT_SAVED, SHOT_SAVED})) << where;
        EXPECT_EQ(names_in(where),
                  (std::vector<std::string>{"shot0041.bmp", "shot0042.bmp", "shot0043.bmp", "shot0044.bmp"}))
            << where;
    }
}

// A name the folder takes for a shot's is counted as that shot: where names
// are alike in capitals and small letters (Windows), SHOT0041.BMP is the
// name shot0041.bmp, and the run goes on after it rather than trying every
// number below it, which the folder would refuse one by one.
TEST_F(Screenshot, ANameTheFolderTakesForAShotsCountsAsThatShot)
{
    const char *const names[] = {"SHOT0041.BMP", "Shot0041.Bmp", "shot0041.BMP"};
    for (const char *name : names) {
        fresh_folder("sss");
        for (int number = 0; number <= 41; number++) {
            char shot_name[32];
            std::snprintf(shot_name, sizeof shot_name, "sss/%.4s%04d%s", name, number, name + 8);
            ASSERT_EQ(write_bytes(shot_name, "theirs"), 0);
        }
        const bool alike = exists("sss/shot0041.bmp");  // what the folder says
        EXPECT_EQ(next_shot_number("sss"), alike ? 42 : 0) << name;
        reset_screenshots();
        testing::internal::CaptureStderr();
        const shot_result result = screenshot_pass(true, shot, frame);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, SHOT_SAVED) << name << ": " << err;
        EXPECT_EQ(err, "") << name;
        EXPECT_EQ(read_bytes(alike ? "sss/shot0042.bmp" : "sss/shot0000.bmp").size(), SHOT_BYTES) << name;
        EXPECT_EQ(read_bytes(std::string("sss/") + name), "theirs") << name;
    }
}

// A shot never replaces anything and never writes through a symbolic link:
// a number in use (another game's shot, a link planted there, a folder) is
// passed over for the first number past the highest.
TEST_F(Screenshot, AShotNeverReplacesAnythingNorFollowsALink)
{
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links are POSIX's here: Windows makes them only with a privilege, Wine not at all";
#else
    ASSERT_EQ(mkdir("sss", 0755), 0);
    ASSERT_EQ(write_bytes("sss/shot0003.bmp", "theirs"), 0);
    ASSERT_EQ(screenshot_pass(true, shot, frame), SHOT_SAVED);
    EXPECT_TRUE(exists("sss/shot0004.bmp"));

    // Planted after the first shot, on the numbers this run goes on with.
    ASSERT_EQ(write_bytes("victim", "keep"), 0);
    ASSERT_EQ(symlink("../victim", "sss/shot0005.bmp"), 0);
    ASSERT_EQ(write_bytes("sss/shot0006.bmp", "another game's"), 0);
    ASSERT_EQ(symlink("../nowhere", "sss/shot0007.bmp"), 0);
    ASSERT_EQ(mkdir("sss/shot0008.bmp", 0755), 0);
    ASSERT_EQ(screenshot_pass(true, shot, frame), SHOT_SAVED);
    ASSERT_EQ(screenshot_pass(true, shot, frame), SHOT_SAVED);

    EXPECT_EQ(read_bytes("victim"), "keep");
    EXPECT_EQ(read_bytes("sss/shot0003.bmp"), "theirs");
    EXPECT_EQ(read_bytes("sss/shot0006.bmp"), "another game's");
    EXPECT_FALSE(exists("nowhere"));
    EXPECT_EQ(read_bytes("sss/shot0009.bmp").size(), SHOT_BYTES);
    EXPECT_EQ(read_bytes("sss/shot0010.bmp").size(), SHOT_BYTES);
    EXPECT_EQ(names_in("sss").size(), 8u);
#endif
}

// Whatever holds the number a run goes on with (another game's shot, a
// folder, a file nobody may write) is really tried, found taken, left as it
// is, and the shot goes past the highest number there.
TEST_F(Screenshot, ANumberTakenByAnythingIsPassedOverAndLeftAsItIs)
{
    enum taker { A_FILE, A_FOLDER, A_READ_ONLY_FILE };
    struct case_ {
        const char *what;
        taker kind;
    };
    const case_ cases[] = {
        {"another game's shot", A_FILE},
        {"a folder", A_FOLDER},
        {"a read-only file", A_READ_ONLY_FILE},
    };
    const fs::path taken = fs::u8path("sss/shot0001.bmp");
    for (const case_ &c : cases) {
        fresh_folder("sss");
        reset_screenshots();
        ASSERT_EQ(screenshot_pass(true, shot, frame), SHOT_SAVED) << c.what;
        // Taken after the run counted: the number it tries next, and a
        // higher one by another game.
        if (c.kind == A_FOLDER) {
            ASSERT_TRUE(fs::create_directory(taken));
        } else {
            ASSERT_EQ(write_bytes(taken.u8string(), c.what), 0);
        }
        if (c.kind == A_READ_ONLY_FILE) {
            fs::permissions(taken, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
            ASSERT_EQ(fs::status(taken).permissions() & fs::perms::owner_write, fs::perms::none);
        }
        ASSERT_EQ(write_bytes("sss/shot0003.bmp", "theirs"), 0);

        EXPECT_EQ(screenshot_pass(true, shot, frame), SHOT_SAVED) << c.what;
        EXPECT_EQ(names_in("sss"),
                  (std::vector<std::string>{"shot0000.bmp", "shot0001.bmp", "shot0003.bmp", "shot0004.bmp"}))
            << c.what;
        EXPECT_EQ(read_bytes("sss/shot0004.bmp").size(), SHOT_BYTES) << c.what;
        EXPECT_EQ(read_bytes("sss/shot0003.bmp"), "theirs") << c.what;
        if (c.kind == A_FOLDER) {
            EXPECT_TRUE(fs::is_directory(taken)) << c.what;
        } else {
            EXPECT_EQ(read_bytes(taken.u8string()), c.what);
        }
        if (c.kind == A_READ_ONLY_FILE)
            fs::permissions(taken, fs::perms::owner_write, fs::perm_options::add);  // so that it can be removed
    }
}

// Past shot2147483647 there is no number left: that is said once and the
// shots end for the run (pressing S again says nothing more), and the shot
// that holds the last number is never rewritten.
TEST_F(Screenshot, ShotsEndAtTheTopOfTheNumbers)
{
    struct case_ {
        const char *present;
        std::vector<shot_result> results;  // held, held, released, held
        const char *written;               // a shot this run saved, or null
    };
    const case_ cases[] = {
        {"shot2147483646.bmp", {SHOT_SAVED, SHOT_FAILED, SHOT_NONE, SHOT_NONE}, "shot2147483647.bmp"},
        {"shot2147483647.bmp", {SHOT_FAILED, SHOT_NONE, SHOT_NONE, SHOT_NONE}, nullptr},
        {"shot9999999999.bmp", {SHOT_FAILED, SHOT_NONE, SHOT_NONE, SHOT_NONE}, nullptr},
    };
    const bool held[] = {true, true, false, true};
    for (const case_ &c : cases) {
        fresh_folder("sss");
        ASSERT_EQ(write_bytes(std::string("sss/") + c.present, "theirs"), 0);
        reset_screenshots();
        testing::internal::CaptureStderr();
        std::vector<shot_result> results;
        for (bool h : held)
            results.push_back(screenshot_pass(h, shot, frame));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(results, c.results) << c.present;
        EXPECT_NE(err.find("the screenshot numbers in sss have run out (shot2147483647.bmp is the last"),
                  std::string::npos)
            << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(read_bytes(std::string("sss/") + c.present), "theirs");
        EXPECT_EQ(names_in("sss").size(), c.written ? 2u : 1u) << c.present;
        if (c.written) {
            EXPECT_EQ(read_bytes(std::string("sss/") + c.written).size(), SHOT_BYTES);
        }
    }
}

// A full disk: the first failed write ends the shot at once and its file is
// removed; the reason is said; no shot is tried again until S is released
// and pressed again, and then one; a reason is said again only when it is
// not the one said last, a shot saved in between or not.
TEST_F(Screenshot, AFailedWriteStopsTheShotsUntilSIsPressedAgain)
{
    struct step {
        bool held;
        long long room;
        int error;
        shot_result result;
        int writes;
        const char *said;  // the line said in this pass, or "" for none
        std::vector<std::string> files;
    };
    const std::vector<std::string> none, first = {"shot0000.bmp"};
    const step steps[] = {
        {true, 1000, ENOSPC, SHOT_FAILED, 2, "cannot save the screenshot sss/shot0000.bmp: No space left on device",
         none},
        {true, ROOMY, 0, SHOT_NONE, 0, "", none},  // still held: off
        {false, ROOMY, 0, SHOT_NONE, 0, "", none},
        {true, 0, ENOSPC, SHOT_FAILED, 1, "", none},  // pressed again: one try, the same reason
        {true, 0, ENOSPC, SHOT_NONE, 0, "", none},
        {false, 0, ENOSPC, SHOT_NONE, 0, "", none},
        {true, 5, EIO, SHOT_FAILED, 2, "sss/shot0000.bmp: Input/output error", none},
        {false, ROOMY, 0, SHOT_NONE, 0, "", none},
        {true, ROOMY, 0, SHOT_SAVED, 1, "", first},  // the number of the removed file
        {true, 0, EIO, SHOT_FAILED, 1, "", first},
        {false, 0, ENOSPC, SHOT_NONE, 0, "", first},
        {true, 0, ENOSPC, SHOT_FAILED, 1, "sss/shot0001.bmp: No space left on device", first},
    };
    int n = 0;
    for (const step &s : steps) {
        disk = {s.room, s.error, 0};
        testing::internal::CaptureStderr();
        EXPECT_EQ(screenshot_pass(s.held, shot, frame), s.result) << "step " << n;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(disk.writes, s.writes) << "step " << n;
        if (*s.said) {
            EXPECT_NE(err.find(as_said(s.said)), std::string::npos) << "step " << n << ": " << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "step " << n << ": " << err;
        } else {
            EXPECT_EQ(err, "") << "step " << n;
        }
        EXPECT_EQ(names_in("sss"), s.files) << "step " << n;
        n++;
    }
    EXPECT_EQ(read_bytes("sss/shot0000.bmp").size(), SHOT_BYTES);
}

// A folder that cannot be made stops the shots the same way; once it can
// be, the next press of S saves.
TEST_F(Screenshot, AFolderInTheWayStopsTheShotsUntilSIsPressedAgain)
{
    ASSERT_EQ(write_bytes("sss", "x"), 0);  // a file where the folder should be
    testing::internal::CaptureStderr();
    std::vector<shot_result> results;
    for (int pass = 0; pass < 4; pass++)
        results.push_back(screenshot_pass(true, shot, frame));
    ASSERT_EQ(std::remove("sss"), 0);
    results.push_back(screenshot_pass(true, shot, frame));
    results.push_back(screenshot_pass(false, shot, frame));
    results.push_back(screenshot_pass(true, shot, frame));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(results, (std::vector<shot_result>{SHOT_FAILED, SHOT_NONE, SHOT_NONE, SHOT_NONE, SHOT_NONE, SHOT_NONE,
                                                 SHOT_SAVED}));
    EXPECT_NE(err.find(as_said("sss/shot0000.bmp: sss is a file, not a folder")), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(names_in("sss"), (std::vector<std::string>{"shot0000.bmp"}));
}

// Frames replace the frames of the same name an earlier run left, but only
// the name: a symbolic link there is removed, never written through.
TEST_F(Screenshot, FramesReplaceTheirNamesakesButNeverFollowALink)
{
    fresh_folder("frames");
    ASSERT_EQ(write_bytes("victim", "keep"), 0);
#ifndef _WIN32  // symbolic links are POSIX's here: Windows makes them only with a privilege
    ASSERT_EQ(symlink("../victim", "frames/frame000003.bmp"), 0);
#endif
    ASSERT_EQ(write_bytes("frames/frame000004.bmp", "an earlier run's"), 0);
    std::vector<unsigned char> expected;
    ASSERT_TRUE(bmp_bytes(frame, &expected));
    for (long pass : {3, 4, 5})
        EXPECT_TRUE(write_replay_frame("frames", pass, frame)) << pass;
    EXPECT_EQ(read_bytes("victim"), "keep");
    for (const char *name : {"frames/frame000003.bmp", "frames/frame000004.bmp", "frames/frame000005.bmp"}) {
        EXPECT_EQ(fs::symlink_status(fs::u8path(name)).type(), fs::file_type::regular) << name;
        EXPECT_EQ(read_bytes(name), std::string(expected.begin(), expected.end())) << name;
    }
    EXPECT_FALSE(frames_failed());
}

// The first frame that cannot be written is said, leaves no file, and ends
// the frames of the run: none is tried again.
TEST_F(Screenshot, AFrameThatCannotBeWrittenEndsTheFrames)
{
    ASSERT_EQ(write_bytes("blocker", "x"), 0);
    struct case_ {
        const char *folder;
        long long room;  // on the fake disk for the second frame
        int error;
        const char *said;
        int first_written;  // frames written before the failure
    };
    const case_ cases[] = {
        {"frames", 100, ENOSPC, "cannot write the frame frames/frame000001.bmp: No space left on device", 1},
        {"blocker", ROOMY, 0, "cannot write the frame blocker/frame000000.bmp: blocker is a file, not a folder", 0},
        {"missing/frames", ROOMY, 0, "cannot create the folder missing/frames: No such file or directory", 0},
    };
    for (const case_ &c : cases) {
        reset_frames();
        fs::remove_all("frames");
        testing::internal::CaptureStderr();
        disk = {ROOMY, 0, 0};
        std::vector<bool> written;
        written.push_back(write_replay_frame(c.folder, 0, frame));
        disk = {c.room, c.error, 0};
        written.push_back(write_replay_frame(c.folder, 1, frame));
        disk = {ROOMY, 0, 0};
        written.push_back(write_replay_frame(c.folder, 2, frame));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(written, (std::vector<bool>{c.first_written == 1, false, false})) << c.folder;
        EXPECT_TRUE(frames_failed()) << c.folder;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(names_in(c.folder).size(), (size_t)c.first_written) << c.folder;
    }
    EXPECT_EQ(disk.writes, 0);  // the last case's last frame was not tried
}

}  // namespace
