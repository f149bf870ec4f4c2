// Writing the replay file: a recording replaces the file asked for only once
// it holds a game (never when the game did not start), refuses to replace
// what is not a replay unless told to and what is no file at all, reaches
// the file within a second, and a write that fails stops it once, leaving
// what was written playable; a new file a killed game left is removed by
// the next recording, and a recording finished from another thread as the
// process ends is whole.  On Windows the same, with its own device (NUL)
// for the FIFO and the devices of POSIX systems, and a replay another
// program holds open, which Windows will not replace.  A symbolic link
// (POSIX) is followed to the file it names, which is replaced, the link
// kept, and what is no file at its end refused.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>  // setrlimit
#include <sys/stat.h>      // mkfifo, umask
#include <unistd.h>        // pipe, close
#endif

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "record/replay.h"
#include "support/console.h"
#include "support/file_bytes.h"
#include "support/scratch.h"

namespace {

replay_pass a_pass(int x)
{
    replay_pass p{};
    p.ticks.push_back(replay_tick{x, 2 * x, 1, 0});
    return p;
}

// The names in the working folder that begin with prefix ("." and ".."
// aside).
std::vector<std::string> files_beginning(const std::string &prefix)
{
    std::vector<std::string> all, names;
    folder_names(".", &all);
    for (const std::string &name : all)
        if (name != "." && name != ".." && name.compare(0, prefix.size(), prefix) == 0)
            names.push_back(name);
    return names;
}

// The passes a replay file holds now, and whether it was cut short; -1 when
// it cannot be opened.
long passes_in(const char *file, bool *cut_short = nullptr)
{
    replay rec;
    std::string error;
    if (!open_replay(file, &rec, &error))
        return -1;
    if (cut_short)
        *cut_short = rec.cut_short;
    return rec.passes;
}

const std::string old_replay = [] {
    std::vector<unsigned char> b = replay_bytes(REPLAY_MOUSE_PROGRAM, 2, 1u, {}, {a_pass(1), a_pass(2), a_pass(3)});
    return std::string(b.begin(), b.end());
}();

TEST(ReplayWriter, TheFileAskedForIsReplacedOnlyOnceTheRecordingHoldsAGame)
{
    scratch_folder dir;
    ASSERT_EQ(write_bytes("k.glr", old_replay), 0);
    replay_writer w;
    std::string error;
    ASSERT_TRUE(start_replay(&w, "k.glr", REPLAY_MOUSE_PROGRAM, 1, 7u, {}, false, &error)) << error;
    EXPECT_EQ(read_bytes("k.glr"), old_replay) << "nothing played yet";
    EXPECT_EQ(files_beginning(".k.glr.").size(), 1u) << "the recording goes beside it";

    // The first pass: the file is the recording's, and plays (cut short:
    // the game goes on).
    write_replay_pass(&w, a_pass(10));
    bool cut = false;
    EXPECT_EQ(passes_in("k.glr", &cut), 1);
    EXPECT_TRUE(cut);
    EXPECT_TRUE(files_beginning(".k.glr.").empty());
    write_replay_pass(&w, a_pass(11));
    ASSERT_TRUE(finish_replay(&w));
    EXPECT_EQ(passes_in("k.glr", &cut), 2);
    EXPECT_FALSE(cut);

    // A game that never started: the old file stays, nothing is left beside it.
    ASSERT_EQ(write_bytes("k.glr", old_replay), 0);
    ASSERT_TRUE(start_replay(&w, "k.glr", REPLAY_MOUSE_PROGRAM, 1, 7u, {}, false, &error)) << error;
    cancel_replay(&w);
    EXPECT_EQ(read_bytes("k.glr"), old_replay);
    EXPECT_TRUE(files_beginning(".k.glr.").empty());

    // Nor one that ended before its first pass, which is said.
    ASSERT_TRUE(start_replay(&w, "k.glr", REPLAY_MOUSE_PROGRAM, 1, 7u, {}, false, &error)) << error;
    std::string said;
    bool finished = false;
    console_of([&] { finished = finish_replay(&w); }, &said);
    EXPECT_TRUE(finished);
    EXPECT_EQ(said, "the replay k.glr was not written: the game ended before its first frame\n");
    EXPECT_EQ(read_bytes("k.glr"), old_replay);
    EXPECT_TRUE(files_beginning(".k.glr.").empty());

#ifndef _WIN32  // permission modes and the umask are POSIX's
    // A new file is made with the permissions the umask gives.
    mode_t mask = umask(027);
    ASSERT_TRUE(start_replay(&w, "new.glr", REPLAY_MOUSE_PROGRAM, 1, 7u, {}, false, &error)) << error;
    write_replay_pass(&w, a_pass(12));
    ASSERT_TRUE(finish_replay(&w));
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat("new.glr", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
#endif
}

// No process has this number (past Linux's largest, and odd, where Windows
// numbers its processes by fours).
const char *const ENDED = "999999999";

TEST(ReplayWriter, ANewFileAGameThatEndedLeftIsRemovedByTheNextRecording)
{
    scratch_folder dir;
    const std::string alive = std::to_string(this_process_id());
    struct left_file {
        std::string name;
        std::string bytes;
        bool removed;
    } files[] = {
        {std::string(".a.glr.") + ENDED + ".Ab12Cd", "", true},               // killed before its first pass
        {std::string(".b.glr.") + ENDED + ".Xy34Zw", old_replay, true},       // killed as it replaced the file
        {".c.glr." + alive + ".Qw56Er", "", false},                           // a recording going on
        {std::string(".d.glr.") + ENDED + ".Rt78Yu", "not a replay", false},  // someone else's
        {std::string(".e.glr.") + ENDED + ".abc", "", false},                 // no name of a new recording
        {std::string("f.glr.") + ENDED + ".Ui90Op", "", false},
        {std::string(".g.glr.x") + ENDED + ".Ui90Op", "", false},
    };
    for (const left_file &f : files)
        ASSERT_EQ(write_bytes(f.name.c_str(), f.bytes), 0) << f.name;
    replay_writer w;
    std::string error, said;
    bool started = false;
    console_of([&] { started = start_replay(&w, "new.glr", REPLAY_MOUSE_PROGRAM, 1, 7u, {}, false, &error); }, &said);
    ASSERT_TRUE(started) << error;
    cancel_replay(&w);
    std::string removals;
    for (const left_file &f : files) {
        EXPECT_EQ(files_beginning(f.name).empty(), f.removed) << f.name;
        if (f.removed)
            removals += "removed " + f.name + ", a recording a game that ended left unfinished\n";
    }
    // The order is the folder's.
    EXPECT_EQ(said.size(), removals.size()) << said;
    for (const left_file &f : files)
        EXPECT_EQ(said.find(f.name) != std::string::npos, f.removed) << said;
}

TEST(ReplayWriter, TheNewFileCarriesTheNumberOfItsProcess)
{
    scratch_folder dir;
    replay_writer w;
    std::string error;
    ASSERT_TRUE(start_replay(&w, "n.glr", REPLAY_MOUSE_PROGRAM, 1, 7u, {}, false, &error)) << error;
    const std::vector<std::string> made = files_beginning(".n.glr." + std::to_string(this_process_id()) + ".");
    cancel_replay(&w);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].size(), std::string(".n.glr..").size() + std::to_string(this_process_id()).size() + 6);
}

// Another thread records pass after pass while this one finishes the
// recording as the process ends: the file holds whole passes and its end.
// In a process of its own: the recording takes no pass after it, for good.
TEST(ReplayWriterDeathTest, ARecordingFinishedAsTheProcessEndsIsWhole)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    scratch_folder dir;
    auto record_and_end = [] {
        static replay_writer w;
        std::string error;
        if (!start_replay(&w, "x.glr", REPLAY_MOUSE_PROGRAM, 1, 7u, {}, false, &error))
            std::_Exit(2);
        std::thread player([] {
            for (int i = 0;; i++)
                write_replay_pass(&w, a_pass(i % 100));
        });
        player.detach();
        while (files_beginning("x.glr").empty())
            std::this_thread::yield();
        finish_replay_at_exit(&w);
        bool cut = true;
        const long passes = passes_in("x.glr", &cut);
        std::fprintf(stderr, "%ld passes%s\n", passes, cut ? ", cut short" : "");
        std::_Exit(passes > 0 && !cut ? 0 : 1);
    };
    EXPECT_EXIT(record_and_end(), ::testing::ExitedWithCode(0), "passes");
}

TEST(ReplayWriter, WhatIsNotAReplayIsReplacedOnlyWhenAskedAndWhatIsNoFileNever)
{
    scratch_folder dir;
    ASSERT_TRUE(std::filesystem::create_directory("folder"));
#ifndef _WIN32
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
#endif
    const struct {
        const char *file;
        const char *holds;  // written first, when not null
        bool replace_any;
        const char *refused;  // null: recorded
    } cases[] = {
        {"notes.txt", "my notes", false, "it is not a glowmites replay, and would be lost (--force replaces it)"},
        {"notes.txt", "my notes", true, nullptr},
        {"short.glr", "GLOW", false, "it is not a glowmites replay, and would be lost (--force replaces it)"},
        {"empty.glr", "", false, nullptr},
        {"old.glr", old_replay.c_str(), false, nullptr},
        {"new.glr", nullptr, false, nullptr},
        {"\xc5\xbc\xc3\xb3\xc5\x82w.glr", old_replay.c_str(), false, nullptr},  // żółw
        {"\xe3\x83\x9b\xe3\x82\xbf\xe3\x83\xab.glr", nullptr, false, nullptr},  // ホタル
        {"folder", nullptr, true, "it is a folder, not a file"},
#ifdef _WIN32
        {"NUL", nullptr, true, "it is a device, not a file"},  // Windows' /dev/null, a name in every folder
#else
        {"fifo", nullptr, true, "it is a FIFO, not a file"},
        {"/dev/full", nullptr, true, "it is a device, not a file"},
#endif
        {"nowhere/k.glr", nullptr, false, "No such file or directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        if (c.holds) {
            ASSERT_EQ(write_bytes(c.file, c.holds), 0);
        }
        replay_writer w;
        std::string error;
        bool started = start_replay(&w, c.file, REPLAY_MOUSE_PROGRAM, 1, 7u, {}, c.replace_any, &error);
        if (c.refused) {
            EXPECT_FALSE(started);
            EXPECT_EQ(error, c.refused);
            if (c.holds) {
                EXPECT_EQ(read_bytes(c.file), c.holds) << "left as it was";
            }
            continue;
        }
        ASSERT_TRUE(started) << error;
        write_replay_pass(&w, a_pass(1));
        ASSERT_TRUE(finish_replay(&w));
        EXPECT_EQ(passes_in(c.file), 1);
    }
    EXPECT_TRUE(files_beginning(".").empty()) << "nothing left beside";
}

// A kill loses at most the last second: what is older is in the file.
TEST(ReplayWriter, WhatIsRecordedReachesTheFileWithinASecond)
{
    scratch_folder dir;
    replay_writer w;
    std::string error;
    ASSERT_TRUE(start_replay(&w, "k.glr", REPLAY_MOUSE_PROGRAM, 1, 7u, {}, false, &error)) << error;
    write_replay_pass(&w, a_pass(1));
    write_replay_pass(&w, a_pass(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    write_replay_pass(&w, a_pass(3));
    bool cut = false;
    EXPECT_EQ(passes_in("k.glr", &cut), 3) << "a pass a second later writes all before it";
    EXPECT_TRUE(cut);
    // Many passes within the second: written once enough waits.
    for (int i = 0; i < 10000; i++)
        write_replay_pass(&w, a_pass(i));
    EXPECT_GT(passes_in("k.glr"), 3);
    cancel_replay(&w);
}

// A full disk (here: the largest file the process may write) stops the
// recording, said once; what was written plays, cut short.
TEST(ReplayWriter, AWriteThatFailsStopsTheRecordingOnce)
{
#ifdef _WIN32
    GTEST_SKIP() << "the largest file a process may write is POSIX's setrlimit";
#else
    scratch_folder dir;
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    // A header of 20 game files, over 500 bytes.  The limit holds the
    // standard error's capture too: it is left room for the one line.
    std::vector<replay_data_file> files;
    for (int i = 10; i < 30; i++)
        files.push_back({"file" + std::to_string(i) + ".bmp", 1, 2});
    const struct {
        rlim_t limit;
        long passes_left;  // -1: the file asked for is left as it was
    } cases[] = {{4096, 1}, {300, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.limit);
        ASSERT_EQ(write_bytes("k.glr", old_replay), 0);
        replay_writer w;
        std::string error;
        ASSERT_TRUE(start_replay(&w, "k.glr", REPLAY_MOUSE_PROGRAM, 1, 7u, files, false, &error)) << error;
        struct rlimit small = old_limit;
        small.rlim_cur = c.limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        std::string said;
        bool finished = true;
        console_of(
            [&] {
                for (int i = 0; i < 20000; i++)
                    write_replay_pass(&w, a_pass(i));
                finished = finish_replay(&w);
            },
            &said);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);
        EXPECT_FALSE(finished);
        EXPECT_EQ(said, "cannot write the replay k.glr: File too large; the recording stops here (the game goes on)\n");
        if (c.passes_left < 0) {
            EXPECT_EQ(read_bytes("k.glr"), old_replay);
        } else {
            bool cut = false;
            EXPECT_GE(passes_in("k.glr", &cut), c.passes_left);
            EXPECT_TRUE(cut);
        }
        EXPECT_TRUE(files_beginning(".k.glr.").empty());
    }
    std::signal(SIGXFSZ, old_handler);
#endif
}

#ifdef _WIN32
// Windows puts no file in the place of one another program holds open (as
// most programs open files: without letting it be deleted), where a POSIX
// rename would: the recording stops at its first pass, said once, and the
// replay held open is left as it was, with nothing beside it.
TEST(ReplayWriter, AReplayAnotherProgramHoldsOpenIsLeftAsItWas)
{
    scratch_folder dir;
    ASSERT_EQ(write_bytes("k.glr", old_replay), 0);
    std::ifstream held("k.glr", std::ios::binary);
    ASSERT_TRUE(held.is_open());
    replay_writer w;
    std::string error;
    ASSERT_TRUE(start_replay(&w, "k.glr", REPLAY_MOUSE_PROGRAM, 1, 7u, {}, false, &error)) << error;
    std::string said;
    bool finished = true;
    console_of(
        [&] {
            write_replay_pass(&w, a_pass(1));
            write_replay_pass(&w, a_pass(2));
            finished = finish_replay(&w);
        },
        &said);
    EXPECT_FALSE(finished);
    EXPECT_EQ(said, "cannot write the replay k.glr: Permission denied; the recording stops here (the game goes on)\n");
    held.close();
    EXPECT_EQ(read_bytes("k.glr"), old_replay);
    EXPECT_TRUE(files_beginning(".k.glr.").empty());
}
#endif

#ifndef _WIN32  // symbolic links are the player's own on POSIX systems (Windows' need a privilege)
// A recording into a symbolic link goes where the link leads: the file
// there is checked and replaced in its own folder, the link stays; what is
// no file at the end of a link is refused as it is without one, forced or
// not, and so are links that go round in a circle.
TEST(ReplayWriter, ALinkIsFollowedToTheFileItNames)
{
    scratch_folder dir;
    ASSERT_TRUE(std::filesystem::create_directories("kept/folder"));
    ASSERT_EQ(mkfifo("kept/fifo", 0600), 0);
    ASSERT_EQ(write_bytes("kept/old.glr", old_replay), 0);
    ASSERT_EQ(write_bytes("kept/notes.txt", "my notes"), 0);
    ASSERT_EQ(write_bytes("kept/empty.glr", ""), 0);
    const struct {
        const char *to;  // what link.glr names
        bool replace_any;
        const char *refused;   // null: recorded
        const char *replaced;  // the file that holds the recording then
    } cases[] = {
        {"kept/old.glr", false, nullptr, "kept/old.glr"},
        {"kept/empty.glr", false, nullptr, "kept/empty.glr"},
        {"kept/../kept/link2.glr", false, nullptr, "kept/old.glr"},  // a link to a link
        {"kept/new.glr", false, nullptr, "kept/new.glr"},            // a link to nothing yet
        {"kept/notes.txt", false, "it is not a glowmites replay, and would be lost (--force replaces it)", nullptr},
        {"kept/notes.txt", true, nullptr, "kept/notes.txt"},
        {"kept/folder", true, "it is a folder, not a file", nullptr},
        {"kept/fifo", true, "it is a FIFO, not a file", nullptr},
        {"/dev/null", true, "it is a device, not a file", nullptr},
        {"/dev/full", false, "it is a device, not a file", nullptr},
        {"loop.glr", true, "its symbolic links go round in a circle", nullptr},
        {"nowhere/k.glr", false, "No such file or directory", nullptr},
    };
    std::filesystem::create_symlink("old.glr", "kept/link2.glr");
    std::filesystem::create_symlink("link.glr", "loop.glr");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.to);
        std::filesystem::remove("link.glr");
        std::filesystem::create_symlink(c.to, "link.glr");
        replay_writer w;
        std::string error;
        bool started = start_replay(&w, "link.glr", REPLAY_MOUSE_PROGRAM, 1, 7u, {}, c.replace_any, &error);
        EXPECT_TRUE(std::filesystem::is_symlink("link.glr"));
        if (c.refused) {
            EXPECT_FALSE(started);
            EXPECT_EQ(error, c.refused);
            continue;
        }
        ASSERT_TRUE(started) << error;
        EXPECT_TRUE(files_beginning(".").empty()) << "the recording goes beside the file linked to";
        write_replay_pass(&w, a_pass(1));
        ASSERT_TRUE(finish_replay(&w));
        EXPECT_TRUE(std::filesystem::is_symlink("link.glr"));
        EXPECT_EQ(passes_in(c.replaced), 1);
        ASSERT_EQ(write_bytes("kept/old.glr", old_replay), 0);
    }
    EXPECT_EQ(read_bytes("kept/old.glr"), old_replay);
    EXPECT_TRUE(std::filesystem::is_symlink("kept/link2.glr"));
    std::vector<std::string> kept;
    folder_names("kept", &kept);
    for (const std::string &name : kept)
        EXPECT_NE(name[0] == '.' && name != "." && name != "..", true) << name << " left beside";
}

// A link to a descriptor's file, as /dev/stdout is (/proc/self/fd/1), leads
// to the file the descriptor has open: a file with a name is replaced; a
// pipe or a deleted file, which have none to replace, are refused.
TEST(ReplayWriter, ALinkToADescriptorLeadsToItsFile)
{
    if (!std::filesystem::is_directory("/proc/self/fd"))
        GTEST_SKIP() << "no /proc/self/fd to link to on this system";
    scratch_folder dir;
    ASSERT_EQ(write_bytes("out.glr", ""), 0);
    ASSERT_EQ(write_bytes("gone.glr", ""), 0);
    std::FILE *out = std::fopen("out.glr", "ab");
    std::FILE *gone = std::fopen("gone.glr", "ab");
    ASSERT_TRUE(out && gone);
    std::filesystem::remove("gone.glr");
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const struct {
        int fd;
        const char *refused;  // null: recorded into out.glr
    } cases[] = {
        {fileno(out), nullptr},
        {pipe_ends[1], "it is a FIFO, not a file"},
        {fileno(gone), "its symbolic links lead to "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fd);
        const std::string link = "/proc/self/fd/" + std::to_string(c.fd);
        replay_writer w;
        std::string error;
        bool started = start_replay(&w, link.c_str(), REPLAY_MOUSE_PROGRAM, 1, 7u, {}, true, &error);
        if (c.refused) {
            EXPECT_FALSE(started);
            EXPECT_EQ(error.compare(0, std::strlen(c.refused), c.refused), 0) << error;
            continue;
        }
        ASSERT_TRUE(started) << error;
        write_replay_pass(&w, a_pass(1));
        ASSERT_TRUE(finish_replay(&w));
        EXPECT_EQ(passes_in("out.glr"), 1);
    }
    std::fclose(out);
    std::fclose(gone);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    EXPECT_EQ(files_beginning("."), std::vector<std::string>{});
}
#endif

}  // namespace
