// Files read and replaced whole, as the settings file is: read back up to a
// limit, replaced by a rename under any name (the folder made private on
// the way), and what cannot be read or written named; on Windows also a
// file another program holds open.  Changed as it is on disk, by several
// at once, each change kept; through symbolic links, with its mode.
#include "platform/whole_file.h"

#ifndef _WIN32
#include <sys/stat.h>  // permission modes
#include <unistd.h>    // geteuid
#endif

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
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

// A change that sets "KEY=VALUE" in a text of such lines, the others kept.
static text_change set_line(const std::string &key, const std::string &value)
{
    return [key, value](std::string *text, std::string *) {
        const size_t at = text->find(key + "=");
        if (at == std::string::npos) {
            *text += key + "=" + value + "\n";
        } else {
            const size_t end = text->find('\n', at);
            text->replace(at, end - at, key + "=" + value);
        }
        return true;
    };
}

// Games changing one file at once, each its own line over and over, in
// threads of their own: every change finds the one before it, and the last
// of every game is kept (without the lock, one game's rename would put back
// what another's had replaced).  The file is read only by the changes, as
// on Windows a file being read cannot be replaced.
TEST(WholeFile, ChangesAtTheSameMomentTakeTurnsAndAllAreKept)
{
    scratch_folder here;
    const std::string path = here.path() + (char)fs::path::preferred_separator + "shared.conf";
    ASSERT_EQ(write_bytes(path, "# mine\n"), 0);
    const int games = 4, changes = 40;
    std::vector<std::string> failures(games);
    std::vector<std::thread> threads;
    for (int g = 0; g < games; g++)
        threads.emplace_back([&, g] {
            const std::string key = "game" + std::to_string(g);
            for (int i = 1; i <= changes; i++) {
                const text_change set = set_line(key, std::to_string(i));
                const text_change after_the_last = [&](std::string *text, std::string *why) {
                    if (i > 1 && text->find(key + "=" + std::to_string(i - 1) + "\n") == std::string::npos)
                        failures[g] = key + " lost change " + std::to_string(i - 1) + ": " + *text;
                    return set(text, why);
                };
                std::string why;
                if (!change_whole_file(path, 65536, 0700, after_the_last, &why))
                    failures[g] = why;
            }
        });
    for (std::thread &t : threads)
        t.join();
    for (int g = 0; g < games; g++)
        EXPECT_EQ(failures[g], "") << g;
    const std::string text = read_bytes(path);
    EXPECT_EQ(text.compare(0, 7, "# mine\n"), 0) << text;
    for (int g = 0; g < games; g++)
        EXPECT_NE(text.find("game" + std::to_string(g) + "=" + std::to_string(changes) + "\n"), std::string::npos)
            << text;
    EXPECT_EQ(entries_in(here.path()), 1);
}

// A file too large, one that cannot be read, or a change that refuses is
// left as it is, with nothing beside it.
TEST(WholeFile, AFileTooLargeOrAChangeRefusedIsLeftAsItIs)
{
    scratch_folder here;
    const std::string large(70000, '#');
    ASSERT_EQ(write_bytes("large.conf", large), 0);
    std::string why;
    EXPECT_FALSE(change_whole_file("large.conf", 65536, 0700, set_line("k", "1"), &why));
    EXPECT_EQ(why, "large.conf is larger than 65536 bytes, and is left as it is");
    EXPECT_EQ(read_bytes("large.conf"), large);
    ASSERT_TRUE(fs::create_directory("folder.conf"));
    EXPECT_FALSE(change_whole_file("folder.conf", 65536, 0700, set_line("k", "1"), &why));
    EXPECT_EQ(why, "cannot read folder.conf: is a folder, not a file");
    ASSERT_EQ(write_bytes("mine.conf", "k=0\n"), 0);
    const text_change refuse = [](std::string *text, std::string *reason) {
        *text = "lost";
        *reason = "not mine";
        return false;
    };
    EXPECT_FALSE(change_whole_file("mine.conf", 65536, 0700, refuse, &why));
    EXPECT_EQ(why, "not mine");
    EXPECT_EQ(read_bytes("mine.conf"), "k=0\n");
    // A file that is not there yet is made, its folder too.
    ASSERT_TRUE(change_whole_file("new/glowmites.conf", 65536, 0700, set_line("k", "2"), &why)) << why;
    EXPECT_EQ(read_bytes("new/glowmites.conf"), "k=2\n");
    EXPECT_EQ(entries_in("."), 4);
}

#ifndef _WIN32  // a player's symbolic links and permission modes are POSIX's (Windows' links need a privilege)
// A file changed through symbolic links is the file they name: the links
// stay, its permissions too, and the new file is made beside it, not beside
// the link.
TEST(WholeFile, ALinkedFileIsChangedWhereTheLinkLeadsWithItsMode)
{
    scratch_folder here;
    ASSERT_TRUE(fs::create_directories("home/config/glowmites"));
    ASSERT_TRUE(fs::create_directories("dotfiles"));
    const std::string absolute = here.path() + "/dotfiles/glowmites.conf";
    const struct {
        const char *link_to;  // from home/config/glowmites/glowmites.conf; null: no link
        const char *file;     // the file changed
        unsigned mode;        // its permissions, 0: not there before
    } cases[] = {
        {nullptr, "home/config/glowmites/glowmites.conf", 0600},
        {"../../../dotfiles/glowmites.conf", "dotfiles/glowmites.conf", 0640},
        {"../../../dotfiles/link2", "dotfiles/glowmites.conf", 0600},  // a link to a link
        {absolute.c_str(), "dotfiles/glowmites.conf", 0644},
        {"../../../dotfiles/new.conf", "dotfiles/new.conf", 0},  // a link to nothing yet
    };
    const std::string link = "home/config/glowmites/glowmites.conf";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link_to ? c.link_to : "no link");
        fs::remove(link);
        fs::remove("dotfiles/link2");
        fs::remove("dotfiles/new.conf");
        if (c.link_to)
            fs::create_symlink(c.link_to, link);
        fs::create_symlink("glowmites.conf", "dotfiles/link2");
        if (c.mode) {
            ASSERT_EQ(write_bytes(c.file, "# mine\n"), 0);
            ASSERT_EQ(chmod(c.file, c.mode), 0);
        }
        std::string why;
        ASSERT_TRUE(change_whole_file(link, 65536, 0700, set_line("k", "1"), &why)) << why;
        EXPECT_EQ(read_bytes(c.file), c.mode ? "# mine\nk=1\n" : "k=1\n");
        EXPECT_EQ(fs::is_symlink(link), c.link_to != nullptr);
        struct stat st;
        ASSERT_EQ(stat(c.file, &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode ? c.mode : 0644u);
        EXPECT_EQ(entries_in("home/config/glowmites"), 1);
        for (const auto &entry : fs::directory_iterator("dotfiles"))
            EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
        // replace_whole_file goes the same way.
        ASSERT_TRUE(replace_whole_file(link, "k=2\n", 0700, &why)) << why;
        EXPECT_EQ(read_bytes(c.file), "k=2\n");
        EXPECT_EQ(fs::is_symlink(link), c.link_to != nullptr);
    }
    // Links that go round in a circle are named, and nothing is made.
    fs::remove(link);
    fs::create_symlink("loop", link);
    fs::create_symlink("glowmites.conf", "home/config/glowmites/loop");
    std::string why;
    EXPECT_FALSE(change_whole_file(link, 65536, 0700, set_line("k", "1"), &why));
    EXPECT_EQ(why, "cannot write " + link + ": its symbolic links go round in a circle");
    EXPECT_EQ(entries_in("home/config/glowmites"), 2);
}
#endif
