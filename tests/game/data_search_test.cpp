// Finding the game's files: the places are tried in their order (--data,
// $GLOWMITES_DATA, the working folder, the installed folder, beside the
// program), the first that holds the files wins, a named place passed over is
// said, and when none holds them one line lists every place tried.  The
// places lie in a folder named beyond ASCII, as players' folders are; and
// the running program finds its own folder, whatever that is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/game_files.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/whole_file.h"
#include "game/data_search.h"
#include "support/file_bytes.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

class DataSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = scratch.path() + "/dane \xc5\xbc\xc3\xb3\xc5\x82w \xe3\x83\x9b\xe3\x82\xbf\xe3\x83\xab";  // żółw ホタル
        for (const char *d : {"", "/opt", "/env", "/work", "/prog", "/prog/data", "/empty"})
            ASSERT_TRUE(fs::create_directory(fs::u8path(root + d))) << d;
        fs::current_path(fs::u8path(root + "/work"));
    }
    void TearDown() override
    {
        set_data_folder(nullptr);
    }
    void mark(const std::string &folder)
    {
        ASSERT_EQ(write_whole_file(root + "/" + folder + "/level1_c.bmp", {}, FILE_NEW), 0) << folder;
    }
    std::string find(std::string *err)
    {
        testing::internal::CaptureStderr();
        bool found = find_data_folder(root + "/opt", (root + "/env").c_str(), root + "/prog");
        *err = testing::internal::GetCapturedStderr();
        return found ? "found:" + data_folder() : "none";
    }
    scratch_folder scratch;
    std::string root;
};

TEST_F(DataSearch, TheFirstPlaceHoldingTheFilesWins)
{
    struct case_ {
        std::vector<const char *> marked;
        const char *expected;     // relative to root, "" for the working folder
        const char *said;         // part of standard error, or "" for silence
    };
    const case_ cases[] = {
        {{"opt", "env", "work", "prog/data"}, "opt", ""},
        {{"env", "work", "prog/data"}, "env", "--data"},
        {{"work", "prog/data"}, "", "$GLOWMITES_DATA"},
        {{"prog/data"}, "prog/data", "does not hold the game's files"},
    };
    for (const case_ &c : cases) {
        for (const char *d : {"opt", "env", "work", "prog/data"})
            fs::remove(fs::u8path(root + "/" + d + "/level1_c.bmp"));
        for (const char *d : c.marked)
            mark(d);
        std::string err;
        std::string expected = *c.expected ? "found:" + root + "/" + c.expected : "found:";
        EXPECT_EQ(find(&err), expected) << c.marked[0];
        if (*c.said)
            EXPECT_NE(err.find(c.said), std::string::npos) << err;
        else
            EXPECT_EQ(err, "");
    }
}

TEST_F(DataSearch, FilesInTheWorkingFolderAreNamedBare)
{
    mark("work");
    std::string err;
    ASSERT_EQ(find(&err), "found:");
    EXPECT_EQ(game_file("font.bmp"), "font.bmp");
    set_data_folder((root + "/opt/").c_str());
    EXPECT_EQ(game_file("font.bmp"), root + "/opt/font.bmp");
}

TEST_F(DataSearch, NoPlaceHoldingTheFilesIsOneLineListingThemAll)
{
    // A folder named level1_c.bmp is not the file.
    ASSERT_TRUE(fs::create_directory(fs::u8path(root + "/opt/level1_c.bmp")));
    std::string err;
    EXPECT_EQ(find(&err), "none");
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    // The working folder is named as the system names it.
    const std::string working = fs::current_path().u8string();
    for (const std::string &place : {root + "/opt (--data)", root + "/env ($GLOWMITES_DATA)",
                                     working + " (the working folder)", root + "/prog/data (beside the program)"})
        EXPECT_NE(err.find(place), std::string::npos) << place << "\n" << err;
    EXPECT_NE(err.find("level1_c.bmp"), std::string::npos);
}

TEST_F(DataSearch, UnsetPlacesAreNotTried)
{
    std::vector<data_place> places = data_places("", nullptr, "");
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(places[0].how, "the working folder");
    for (const data_place &p : places)
        EXPECT_NE(p.how, "beside the program");
    places = data_places("", "", "/opt/game/games");
    EXPECT_EQ(places[0].how, "the working folder");
    EXPECT_EQ(places.back().folder, "/opt/game/games/data");
}

// The place "beside the program" is looked for where the program is: its
// folder holds it.
TEST(RunningProgram, ItsFolderHoldsIt)
{
    const std::string dir = running_program_dir();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(fs::u8path(dir).is_absolute()) << dir;
    std::string why;
    EXPECT_TRUE(is_plain_file((dir + "/" GLOW_TEST_PROGRAM).c_str(), &why)) << dir << ": " << why;
}

// A copy of this program in a folder of any name (a space, letters beyond
// ASCII) finds its own folder there: the copy runs the case above, and its
// report (in the working folder) says that it did and that it passed.
TEST(RunningProgram, ACopyInAFolderOfAnyNameFindsItsFolder)
{
    const std::string program = running_program_dir() + "/" GLOW_TEST_PROGRAM;
    const char *const names[] = {
        "plain", "with space",
        "gl\xc3\xbchw\xc3\xbcrmchen \xe3\x83\x9b\xe3\x82\xbf\xe3\x83\xab ",  // glühwürmchen ホタル
    };
    for (const char *name : names) {
        const std::string copy = new_scratch_subfolder(name) + "/" GLOW_TEST_PROGRAM;
        std::error_code failed;
        ASSERT_TRUE(fs::copy_file(fs::u8path(program), fs::u8path(copy), failed)) << copy << ": " << failed.message();
        fs::remove("copy.xml");
        EXPECT_EQ(run_program(copy, {"--gtest_filter=RunningProgram.ItsFolderHoldsIt", "--gtest_brief=1",
                                     "--gtest_output=xml:copy.xml"}),
                  0)
            << copy;
        const std::string report = read_bytes("copy.xml");
        EXPECT_NE(report.find("<testcase name=\"ItsFolderHoldsIt\""), std::string::npos) << copy << "\n" << report;
        EXPECT_EQ(report.find("<failure"), std::string::npos) << copy << "\n" << report;
    }
}

}  // namespace
