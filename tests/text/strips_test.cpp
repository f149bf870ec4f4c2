// The narration with the real text strips: a spoken line starts its strip
// with the script's speed and colour; a busy strip keeps its own text.
#include <gtest/gtest.h>

#include "state/state.h"
#include "text/fixtures.h"
#include "text/narration.h"
#include "text/text_line.h"

namespace {

// Every test starts from zeroed strips and cleared quote flags, because header, footer and quotes
// are globals that outlive a test.
class Strips : public ::testing::Test {
protected:
    void SetUp() override { start_fresh_text(); }
};

TEST_F(Strips, SpokenLinesStartTheirStrip)
{
    struct {
        int level, column;
        bool in_header;
        float speed;
        int red, green, blue;
    } cases[] = {
        {1, 50, true, 1.0f, 222, 222, 222},
        {1, 100, false, 2.0f, 222, 222, 222},
        {2, 100, true, 1.5f, 222, 111, 55},
        {2, 340, false, 1.5f, 222, 222, 222},
    };
    for (const auto &c : cases) {
        // Without a new start for each case, the header begun by the first case would still be
        // active in the second, where it must be idle.
        start_fresh_text();
        current_level = c.level;
        fx = c.column;
        textsystem();
        text_line *line = c.in_header ? header : footer;
        text_line *other = c.in_header ? footer : header;
        EXPECT_EQ(line->active, 1);
        EXPECT_EQ(other->active, 0);
        EXPECT_EQ(line->speed, c.speed);
        EXPECT_EQ(line->red, c.red);
        EXPECT_EQ(line->green, c.green);
        EXPECT_EQ(line->blue, c.blue);
        // Zeroing leaves light_x at 0, so -40 shows that starting the line set it.
        EXPECT_EQ(line->light_x, -40.0f);
    }
}

TEST_F(Strips, ABusyStripKeepsItsTextAndTheLineIsLost)
{
    current_level = 1;
    // Speed 3 and red 1 differ from the script's 2 and 222 for column 100, so an overwrite would
    // show.
    typetext(footer, 3.0f, 1, 2, 3, "earlier");
    fx = 100;
    textsystem();
    EXPECT_EQ(footer->speed, 3.0f);
    EXPECT_EQ(footer->red, 1);
    // The slot is flagged even though the strip dropped the line.
    EXPECT_EQ(quotes[1], 1);
}

}  // namespace
