// Finding the game's files: the places are tried in their order (--data,
// $GLOWMITES_DATA, the working folder, the installed folder, beside the
// program), the first that holds the files wins, a named place passed over is
// said, and when none holds them one line lists every place tried.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/data_search.h"
#include "state/files.h"
#include "support/scratch.h"


namespace {

class DataSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = scratch.path();
        for (const char *d : {"opt", "env", "work", "prog", "prog/data", "empty"})
            mkdir((root + "/" + d).c_str(), 0755);
        ASSERT_EQ(chdir((root + "/work").c_str()), 0);
    }
    void TearDown() override
    {
        set_data_folder(nullptr);
    }
    void mark(const std::string &folder)
    {
        std::FILE *f = std::fopen((root + "/" + folder + "/level1_c.bmp").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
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
            std::remove((root + "/" + d + "/level1_c.bmp").c_str());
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
    mkdir((root + "/opt/level1_c.bmp").c_str(), 0755);
    std::string err;
    EXPECT_EQ(find(&err), "none");
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    for (const char *place : {"/opt (--data)", "/env ($GLOWMITES_DATA)", "/work (the working folder)",
                              "/prog/data (beside the program)"})
        EXPECT_NE(err.find(root + place), std::string::npos) << place << "\n" << err;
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

}  // namespace
