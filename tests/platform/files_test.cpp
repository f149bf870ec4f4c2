// The calls on files each system makes its own way, held to one behaviour:
// folders made on the way, names with letters beyond ASCII written, listed,
// read back and replaced, a new file whole or not at all, a temporary file
// moved over another, reads at an offset, and bytes read through Allegro
// from memory.  The same cases run on Linux and on Windows (under Wine).
#include "platform/files.h"

#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory_file.h"
#include "platform/whole_file.h"
#include "support/headless.h"
#include "support/scratch.h"

// The whole content of path read through the game's own reader; "<none>"
// when it cannot be opened.
static std::string content(const std::string &path)
{
    std::string why;
    std::FILE *f = open_plain_file(path.c_str(), &why);
    if (!f)
        return "<none>";
    std::string text;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    std::fclose(f);
    return text;
}

static std::vector<unsigned char> bytes_of(const std::string &text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

static bool listed(const std::string &folder, const std::string &name)
{
    std::vector<std::string> names;
    EXPECT_TRUE(folder_names(folder, &names)) << folder;
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Names as players give them: accents, other scripts, spaces.
static const char *const names[] = {
    "plain.bmp",
    "z\xc5\xbc\xc3\xb3\xc5\x82w.bmp",            // żółw
    "\xe3\x83\x9b\xe3\x82\xbf\xe3\x83\xab.rec",  // ホタル
    "with space \xc3\xa9t\xc3\xa9.conf",         // été
};

TEST(Files, FoldersAreMadeOnTheWayWithAnyName)
{
    const std::string made = new_scratch_subfolder("made");
    const std::string deep = made + "/\xc3\xa9t\xc3\xa9//b/\xe5\xa4\x9c/";
    std::string why;
    ASSERT_TRUE(make_folders(deep, 0755, &why)) << why;
    EXPECT_TRUE(make_folders(deep, 0755, &why)) << "a folder that is there is taken as it is: " << why;
    ASSERT_EQ(write_whole_file(deep + "in.txt", bytes_of("x"), FILE_NEW), 0);
    EXPECT_EQ(content(deep + "in.txt"), "x");

    // A file in the way is named as such, and nothing is made past it.
    ASSERT_EQ(write_whole_file(made + "/blocker", bytes_of("x"), FILE_NEW), 0);
    EXPECT_FALSE(make_folders(made + "/blocker/below", 0755, &why));
    EXPECT_NE(why.find("blocker"), std::string::npos) << why;
}

TEST(Files, NamesBeyondAsciiAreWrittenListedReadAndReplaced)
{
    const std::string folder = new_scratch_subfolder("names");
    for (const char *name : names) {
        const std::string path = folder + "/" + name;
        ASSERT_EQ(write_whole_file(path, bytes_of(name), FILE_NEW), 0) << name;
        EXPECT_EQ(write_whole_file(path, bytes_of("other"), FILE_NEW), EEXIST) << name;
        EXPECT_EQ(content(path), name) << "a name in use is left alone";
        EXPECT_TRUE(listed(folder, name)) << name;
        std::string why;
        EXPECT_TRUE(is_plain_file(path.c_str(), &why)) << name << ": " << why;
        EXPECT_TRUE(is_readable_plain_file(path.c_str())) << name;
        unsigned mode = 0;
        long long size = -1;
        EXPECT_EQ(file_facts(path.c_str(), &mode, &size), 0) << name;
        EXPECT_EQ(size, (long long)std::strlen(name));

        ASSERT_EQ(write_whole_file(path, bytes_of("new"), FILE_REPLACE), 0) << name;
        EXPECT_EQ(content(path), "new");
        EXPECT_EQ(remove_file(path.c_str()), 0) << name;
        EXPECT_EQ(content(path), "<none>");
        EXPECT_FALSE(listed(folder, name));
    }
}

TEST(Files, WhatIsNotAFileIsRefusedAndNamed)
{
    const std::string folder = new_scratch_subfolder("refused");
    std::string why;
    errno = 0;
    EXPECT_LT(open_plain_fd(folder.c_str(), &why), 0);
    EXPECT_EQ(why, "is a folder, not a file");
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(open_plain_file((folder + "/missing").c_str(), &why), nullptr);
    EXPECT_EQ(why, std::strerror(ENOENT));
    EXPECT_FALSE(is_readable_plain_file(folder.c_str()));
    unsigned mode = 0;
    long long size = 0;
    EXPECT_EQ(file_facts((folder + "/missing").c_str(), &mode, &size), ENOENT);

    // A device is one, not a missing file (Windows' C library finds NUL and
    // CON nowhere).
#ifdef _WIN32
    const char *const devices[] = {"NUL", "CON"};
#else
    const char *const devices[] = {"/dev/null"};
#endif
    for (const char *device : devices) {
        errno = 0;
        EXPECT_LT(open_plain_fd(device, &why), 0) << device;
        EXPECT_EQ(why, "is a device, not a file") << device;
        EXPECT_EQ(errno, EINVAL) << device;
        EXPECT_FALSE(is_plain_file(device, &why)) << device;
        EXPECT_EQ(why, "is a device, not a file") << device;
        EXPECT_FALSE(is_readable_plain_file(device)) << device;
    }
}

TEST(Files, ATemporaryFileIsWrittenReadAtOffsetsAndMovedOverAnother)
{
    const std::string folder = new_scratch_subfolder("moved");
    const std::string target = folder + "/" + names[2];
    ASSERT_EQ(write_whole_file(target, bytes_of("old"), FILE_NEW), 0);

    std::string first = folder + "/.new-XXXXXX", second = first;
    int fd = create_temporary_file(&first);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    int other = create_temporary_file(&second);
    ASSERT_GE(other, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.find("XXXXXX"), std::string::npos) << first;
    EXPECT_EQ(close_file(other), 0);
    EXPECT_EQ(remove_file(second.c_str()), 0);

    const std::string text = "0123456789";
    EXPECT_EQ(write_file(fd, text.data(), text.size()), (long)text.size());
    EXPECT_EQ(sync_file(fd), 0);
    // Moved while still open, as a recording is once it holds a game.
    EXPECT_EQ(replace_file(first.c_str(), target.c_str()), 0) << std::strerror(errno);
    EXPECT_EQ(write_file(fd, "!", 1), 1);
    EXPECT_EQ(close_file(fd), 0);
    EXPECT_EQ(content(target), "0123456789!");
    EXPECT_EQ(content(first), "<none>");

    std::string why;
    int reader = open_plain_fd(target.c_str(), &why);
    ASSERT_GE(reader, 0) << why;
    long long size = 0;
    EXPECT_EQ(open_file_size(reader, &size), 0);
    EXPECT_EQ(size, 11);
    struct at_offset {
        long long at;
        size_t n;
        const char *got;
    };
    const at_offset reads[] = {{4, 3, "456"}, {0, 2, "01"}, {9, 5, "9!"}, {11, 4, ""}, {5, 1, "5"}};
    for (const at_offset &r : reads) {
        char got[16] = {};
        EXPECT_EQ(read_file_at(reader, got, r.n, r.at), (long)std::strlen(r.got)) << r.at;
        EXPECT_STREQ(got, r.got) << r.at;
    }
    EXPECT_EQ(close_file(reader), 0);
}

TEST(Files, PlacesAreToldApart)
{
    const std::string a = new_scratch_subfolder("a"), b = new_scratch_subfolder("b");
    // The subfolders are made in the program's scratch folder, entered.
    EXPECT_TRUE(same_place(".", (a + "/..").c_str()));
    EXPECT_TRUE(same_place(a.c_str(), (a + "/.").c_str()));
    EXPECT_FALSE(same_place(a.c_str(), b.c_str()));
    EXPECT_FALSE(same_place(a.c_str(), (a + "/missing").c_str()));
    EXPECT_TRUE(folder_writable(a.c_str()));
    EXPECT_TRUE(same_place(working_folder().c_str(), (b + "/..").c_str()));

    struct split {
        const char *path;
        size_t name_at;
    };
    const split splits[] = {{"name", 0}, {"a/name", 2}, {"/name", 1}, {"a/b/", 4}, {"", 0}};
    for (const split &s : splits)
        EXPECT_EQ(file_name_start(s.path), s.name_at) << s.path;
}

// Two names are one name exactly when the folder takes them for one: the
// file written under the first is read under the second (on Windows
// capitals and small letters alike, letters beyond ASCII too).
TEST(Files, NamesAreOneWhenTheFolderTakesThemForOne)
{
    const std::string folder = new_scratch_subfolder("alike");
    struct pair {
        const char *written, *other;
    };
    const pair pairs[] = {
        {"Shot0001.Bmp", "Shot0001.Bmp"},
        {"Shot0001.Bmp", "shot0001.bmp"},
        {"Shot0001.Bmp", "SHOT0001.BMP"},
        {"Shot0001.Bmp", "shot0002.bmp"},
        {"Shot0001.Bmp", "Shot0001"},
        {"\xc5\xbb\xc3\xb3\xc5\x82w.bmp", "\xc5\xbc\xc3\x93\xc5\x81W.BMP"},  // Żółw.bmp, żÓŁW.BMP
        {"\xc5\xbb\xc3\xb3\xc5\x82w.bmp", "Zolw.bmp"},
    };
    for (const pair &p : pairs) {
        const std::string written = folder + "/" + p.written;
        if (content(written) == "<none>") {
            ASSERT_EQ(write_whole_file(written, bytes_of(p.written), FILE_NEW), 0) << p.written;
        }
        EXPECT_EQ(same_name(p.written, p.other), content(folder + "/" + p.other) == p.written) << p.other;
    }
}

TEST(Files, BytesInMemoryReadThroughAllegro)
{
    start_headless_allegro();
    const unsigned char data[] = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 5};
    memory_file m = {data, (long)sizeof data, 0};
    PACKFILE *pf = open_memory_file(&m);
    ASSERT_NE(pf, nullptr);
    char head[5] = {};
    EXPECT_EQ(pack_fread(head, 4, pf), 4);
    EXPECT_STREQ(head, "RIFF");
    EXPECT_EQ(pack_fseek(pf, 2), 0);
    EXPECT_EQ(pack_getc(pf), 3);
    unsigned char rest[8];
    EXPECT_EQ(pack_fread(rest, 8, pf), 2) << "the read stops at the end";
    EXPECT_TRUE(pack_feof(pf));
    pack_fclose(pf);
}
