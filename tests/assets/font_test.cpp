// The narration font: Allegro reads it as a grid font, it covers printable
// ASCII, its glyphs fit the 17 rows a strip can light, and every line of the
// narration fits the 160-column strip.
#include "world.h"

#include "support/headless.h"

#include <allegro.h>
#include <gtest/gtest.h>


namespace {

const char *const narration[] = {
    "Can you hear me?", "You must find me", "I will guide you", "Just listen to me", "Stay focused...",
    "This is Quelmar", "Pretty harmless", "Almost there!", "Your story...", "It does not end here",
    "Don't go too high!", "Aim lower...", "Your light", "It may awaken things", "You carry a soul",
    "Don't let them take it", "The Withering Trent", "Watch him closely",
};

FONT *narration_font()
{
    start_headless_allegro();
    static FONT *f = load_bitmap_font(data_path("font.bmp").c_str(), nullptr, nullptr);
    return f;
}

}  // namespace

TEST(Font, CoversPrintableAsciiInGlyphsOfAtMost17Rows)
{
    FONT *f = narration_font();
    ASSERT_TRUE(f);
    EXPECT_LE(text_height(f), 17);
    EXPECT_GE(text_height(f), 8);
    for (int c = 32; c <= 126; c++) {
        char s[2] = {(char)c, 0};
        EXPECT_GT(text_length(f, s), 0) << "character " << c;
    }
}

TEST(Font, EveryNarrationLineFitsTheStrip)
{
    FONT *f = narration_font();
    ASSERT_TRUE(f);
    BITMAP *strip = create_bitmap(160, 20), *wide = create_bitmap(400, 20);
    for (const char *line : narration) {
        EXPECT_LE(text_length(f, line), 160) << line;
        // Written as the strip writes it: white on black, centred on column
        // 80, top at row 2.  Nothing may be clipped and no ink may fall below
        // row 18, the last row the letter light reaches.
        clear_to_color(strip, makecol(0, 0, 0));
        clear_to_color(wide, makecol(0, 0, 0));
        textout_centre_ex(strip, f, line, 80, 2, makecol(255, 255, 255), makecol(0, 0, 0));
        textout_centre_ex(wide, f, line, 200, 2, makecol(255, 255, 255), makecol(0, 0, 0));
        int ink = 0, wide_ink = 0, low = 0;
        for (int y = 0; y < 20; y++) {
            for (int x = 0; x < 160; x++)
                if (getr(getpixel(strip, x, y)) > 128) {
                    ink++;
                    low += y > 18;
                }
            for (int x = 0; x < 400; x++)
                wide_ink += getr(getpixel(wide, x, y)) > 128;
        }
        EXPECT_GT(ink, 20) << line;
        EXPECT_EQ(ink, wide_ink) << line << " is clipped";
        EXPECT_EQ(low, 0) << line;
    }
    destroy_bitmap(strip);
    destroy_bitmap(wide);
}
