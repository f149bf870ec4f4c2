// The narration script against a recording stand-in for the text strips:
// which line starts in which strip, with which speed and colour, and when.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/state.h"
#include "text/narration.h"
#include "text/text_line.h"


// The stand-in strips: typetext records every call and, like the real one,
// drops a text while its strip is busy.
static text_line header_line, footer_line;
text_line *header = &header_line;
text_line *footer = &footer_line;

struct typed {
    std::string strip;
    float speed;
    int red, green, blue;
    std::string text;
    bool accepted;
};
static std::vector<typed> calls;

void typetext(text_line *line, float speed, int red, int green, int blue, const char *text)
{
    bool accepted = !line->active;
    calls.push_back({line == header ? "header" : "footer", speed, red, green, blue, text, accepted});
    if (accepted)
        line->active = 1;
}

namespace {

class Narration : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_game_state();
        reset_quotes();
        header_line = text_line{};
        footer_line = text_line{};
        calls.clear();
    }

    // One narration step with the glowmite on a column; the strips are free
    // again afterwards unless kept busy.
    static void stand_on(int column, bool keep_busy = false)
    {
        fx = column;
        textsystem();
        if (!keep_busy)
            header_line.active = footer_line.active = 0;
    }
};

struct script_row {
    int level, column, slot;
    const char *strip;
    float speed;
    int red, green, blue;
    const char *text;
};

const script_row script[] = {
    {1, 50, 0, "header", 1.0f, 222, 222, 222, "Can you hear me?"},
    {1, 100, 1, "footer", 2.0f, 222, 222, 222, "You must find me"},
    {1, 200, 2, "header", 1.5f, 222, 222, 222, "I will guide you"},
    {1, 200, 3, "footer", 0.8f, 222, 222, 222, "Just listen to me"},
    {1, 300, 4, "header", 0.6f, 222, 222, 222, "Stay focused..."},
    {1, 380, 5, "footer", 1.0f, 222, 222, 222, "This is Quelmar"},
    {1, 380, 6, "header", 0.7f, 222, 222, 222, "Pretty harmless"},
    {1, 580, 7, "footer", 2.2f, 222, 222, 222, "Almost there!"},
    {2, 50, 0, "header", 2.0f, 222, 222, 222, "Your story..."},
    {2, 60, 1, "footer", 2.0f, 222, 222, 222, "It does not end here"},
    {2, 100, 2, "header", 1.5f, 222, 111, 55, "Don't go too high!"},
    {2, 120, 3, "footer", 0.8f, 222, 222, 222, "Aim lower..."},
    {2, 160, 4, "header", 2.0f, 222, 222, 222, "Your light"},
    {2, 170, 5, "footer", 1.5f, 222, 222, 222, "It may awaken things"},
    {2, 330, 6, "header", 1.5f, 222, 222, 222, "You carry a soul"},
    {2, 340, 7, "footer", 1.5f, 222, 222, 222, "Don't let them take it"},
    {2, 450, 8, "header", 1.8f, 222, 222, 222, "The Withering Trent"},
    {2, 450, 9, "footer", 1.0f, 222, 222, 222, "Watch him closely"},
};

// Walking a level column by column speaks every line once, in script order,
// with its strip, speed and colour, and flags exactly the used slots.
TEST_F(Narration, WalkingEachLevelSpeaksItsScript)
{
    for (int level = 1; level <= 2; level++) {
        SetUp();
        current_level = level;
        for (int column = -5; column < 645; column++)
            stand_on(column);
        std::vector<const script_row *> expect;
        for (const script_row &r : script)
            if (r.level == level)
                expect.push_back(&r);
        ASSERT_EQ(calls.size(), expect.size()) << "level " << level;
        for (size_t i = 0; i < calls.size(); i++) {
            const script_row &r = *expect[i];
            EXPECT_EQ(calls[i].text, r.text);
            EXPECT_EQ(calls[i].strip, r.strip) << r.text;
            EXPECT_EQ(calls[i].speed, r.speed) << r.text;
            EXPECT_EQ(calls[i].red, r.red) << r.text;
            EXPECT_EQ(calls[i].green, r.green) << r.text;
            EXPECT_EQ(calls[i].blue, r.blue) << r.text;
            EXPECT_EQ(quotes[r.slot], 1) << r.text;
        }
        for (int slot = (level == 1 ? 8 : 10); slot < QUOTE_SLOTS; slot++)
            EXPECT_EQ(quotes[slot], 0) << "slot " << slot;
    }
}

TEST_F(Narration, FiresOnlyOnTheExactColumnInEitherDirection)
{
    current_level = 1;
    stand_on(49);
    stand_on(51);  // passed over 50 without landing on it
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(quotes[0], 0);
    stand_on(50);  // walking back onto it still fires
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "Can you hear me?");
    stand_on(50);
    stand_on(51);
    stand_on(50);
    EXPECT_EQ(calls.size(), 1u) << "once per visit of the level";
}

TEST_F(Narration, TwoLinesOnOneColumnStartOnTheSameTick)
{
    current_level = 1;
    stand_on(200, true);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].strip, "header");
    EXPECT_EQ(calls[0].text, "I will guide you");
    EXPECT_EQ(calls[1].strip, "footer");
    EXPECT_EQ(calls[1].text, "Just listen to me");
    EXPECT_TRUE(calls[0].accepted && calls[1].accepted);
}

TEST_F(Narration, ABusyStripSwallowsTheLineForTheWholeVisit)
{
    current_level = 1;
    footer_line.active = 1;  // still crossing with an earlier text
    stand_on(100, true);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].accepted);
    EXPECT_EQ(quotes[1], 1);
    footer_line.active = 0;
    stand_on(100);
    EXPECT_EQ(calls.size(), 1u) << "\"You must find me\" is not offered again";
}

TEST_F(Narration, LevelsTwoAndOneShareSlotNumbers)
{
    current_level = 1;
    stand_on(50);
    current_level = 2;
    stand_on(50);  // slot 0 is taken: level 2's line at 50 stays silent
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Narration, OtherLevelsHaveNoVoice)
{
    for (int level : {0, 3, 4, 5, 6, 7}) {
        current_level = level;
        for (int column = 0; column < 640; column++)
            stand_on(column);
    }
    EXPECT_TRUE(calls.empty());
    for (int q : quotes)
        EXPECT_EQ(q, 0);
}

}  // namespace
