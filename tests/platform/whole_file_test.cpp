// Files read and replaced whole, as the settings file is: read back up to a
// limit, replaced by a rename under any name (the folder made private on
// the way), and what cannot be read or written named; on Windows also a
// file another program holds open.
#include "platform/whole_file.h"

#ifndef _WIN32
#include <sys/stat.h>  // permission modes
#include <unistd.h>    // geteuid
#endif

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/file_bytes.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

// The file's text through the game's reader (at most 64 KiB, as the
// settings): its errno, 0 when read whole.
static int read_text(const std::string &path, std::string *text, std::string *why)
{
    std::vector<unsigned char> bytes;
    int failed = read_whole_file(path.c_str(), 65536, &bytes, why);
    text->assign(bytes.begin(), bytes.end());
    return failed;
}

// A file is read whole up to the limit; a longer one gives its first bytes
// and says it is longer.
TEST(WholeFile, ReadUpToTheLimit)
{
    scratch_folder here;
    struct read_case {
        size_t size, limit;
        int result;
        size_t kept;
    };
    const read_case cases[] = {
        {0, 10, 0, 0},
        {10, 10, 0, 10},
        {11, 10, EFBIG, 10},
        {200000, 65536, EFBIG, 65536},
        {65536, 65536, 0, 65536},
        {200000, (size_t)-1, 0, 200000},
    };
    for (const read_case &c : cases) {
        std::string text(c.size, '\0');
        for (size_t i = 0; i < c.size; i++)
            text[i] = (char)(i * 7);
        ASSERT_EQ(write_bytes("file", text), 0);
        std::vector<unsigned char> bytes;
        std::string why;
        EXPECT_EQ(read_whole_file("file", c.limit, &bytes, &why), c.result) << c.size << " " << c.limit;
        ASSERT_EQ(bytes.size(), c.kept) << c.size << " " << c.limit;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text.substr(0, c.kept)) << c.size << " " << c.limit;
    }
}

// How many names the folder holds.
static long entries_in(const std::string &folder)
{
    return (long)std::distance(fs::directory_iterator(fs::u8path(folder)), fs::directory_iterator());
}

// In a folder of a plain name and in one of a name beyond ASCII (a player's
// name in the path), every separator the system's own.
TEST(WholeFile, ReplacedWholeAndReadBack)
{
    const char sep = (char)fs::path::preferred_separator;
    for (const char *config : {"cfg", "\xc3\xa9t\xc3\xa9 \xe3\x83\x9b\xe3\x82\xbf\xe3\x83\xab"}) {  // été ホタル
        SCOPED_TRACE(config);
        scratch_folder here;
        const std::string folder = here.path() + sep + config + sep + "glowmites";
        const std::string path = folder + sep + "glowmites.conf";
        std::string why;
        ASSERT_TRUE(replace_whole_file(path, "mute = yes\n", 0700, &why)) << why;
#ifndef _WIN32  // a folder's permission mode is POSIX's
        struct stat st;
        ASSERT_EQ(stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
#endif
        std::string text;
        EXPECT_EQ(read_text(path, &text, &why), 0) << why;
        EXPECT_EQ(text, "mute = yes\n");
        // Replaced, not written into: a link to the old file keeps the old text.
        const std::string old = here.path() + sep + "old";
        std::error_code failed;
        fs::create_hard_link(fs::u8path(path), fs::u8path(old), failed);
        ASSERT_FALSE(failed) << failed.message();
        ASSERT_TRUE(replace_whole_file(path, "mute = no\n", 0700, &why)) << why;
        EXPECT_EQ(read_bytes(path), "mute = no\n");
        EXPECT_EQ(read_bytes(old), "mute = yes\n");
        // Nothing else is left in the folder.
        EXPECT_EQ(entries_in(folder), 1);
    }
}

TEST(WholeFile, MissingAndUnwritableFilesSayWhy)
{
    scratch_folder here;
    std::string text, why;
    EXPECT_EQ(read_text(here.path() + "/none.conf", &text, &why), ENOENT);
    ASSERT_TRUE(fs::create_directory("folder.conf"));
    EXPECT_NE(read_text("folder.conf", &text, &why), 0);
    EXPECT_NE(why.find("folder"), std::string::npos) << why;
    // A folder where the file should be is left as it is, nothing beside it.
    why.clear();
    EXPECT_FALSE(replace_whole_file("folder.conf", "mute = yes\n", 0700, &why));
    EXPECT_NE(why.find("cannot write folder.conf: "), std::string::npos) << why;
    EXPECT_TRUE(fs::is_directory("folder.conf"));
    EXPECT_EQ(entries_in("."), 1);
    // A file where the folder should be stops anyone, root too.
    ASSERT_EQ(write_bytes("blocker", ""), 0);
    why.clear();
    EXPECT_FALSE(replace_whole_file("blocker/glowmites/glowmites.conf", "mute = yes\n", 0700, &why));
    EXPECT_NE(why.find("blocker"), std::string::npos) << why;
#ifndef _WIN32  // a folder locked by its POSIX permission mode, which root passes
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    ASSERT_EQ(mkdir("locked", 0500), 0);
    why.clear();
    EXPECT_FALSE(replace_whole_file("locked/glowmites.conf", "mute = yes\n", 0700, &why));
    EXPECT_NE(why.find("locked"), std::string::npos) << why;
    why.clear();
    EXPECT_FALSE(replace_whole_file("locked/glowmites/glowmites.conf", "mute = yes\n", 0700, &why));
    EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
    chmod("locked", 0755);
#endif
}

#ifdef _WIN32
// Windows puts no file in the place of one another program holds open (as
// most programs open files: without letting it be deleted), where a POSIX
// rename would: the write says why and the file keeps its text, with
// nothing left beside it; once it is closed, the write goes through.
TEST(WholeFile, AFileAnotherProgramHoldsOpenKeepsItsText)
{
    scratch_folder here;
    const std::string path = here.path() + "\\glowmites.conf";
    std::string why;
    ASSERT_TRUE(replace_whole_file(path, "mute = yes\n", 0700, &why)) << why;
    {
        std::ifstream held(fs::u8path(path));
        ASSERT_TRUE(held.is_open());
        EXPECT_FALSE(replace_whole_file(path, "mute = no\n", 0700, &why));
        EXPECT_EQ(why, "cannot write " + path + ": Permission denied");
    }
    EXPECT_EQ(read_bytes(path), "mute = yes\n");
    EXPECT_EQ(entries_in(here.path()), 1);
    ASSERT_TRUE(replace_whole_file(path, "mute = no\n", 0700, &why)) << why;
    EXPECT_EQ(read_bytes(path), "mute = no\n");
}
#endif
