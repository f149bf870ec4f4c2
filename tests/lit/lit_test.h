// Common start of the lit picture tests: the program's scratch folder, and
// the lit layer's fresh start (lit/fixtures.h).
#ifndef GLOWMITES_TESTS_LIT_LIT_TEST_H
#define GLOWMITES_TESTS_LIT_LIT_TEST_H

#include "state/state.h"
#include "lit/fixtures.h"
#include "lit/hd_sprite.h"
#include "lit/light.h"
#include "support/scratch.h"
#include "support/headless.h"
#include "support/pixels.h"

#include <allegro.h>
#include <gtest/gtest.h>

class LitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        enter_scratch_folder();
        start_fresh_lit();
    }
    void TearDown() override
    {
        reset_sprites();
        reset_lights();
        key[KEY_A] = 0;
        key[KEY_Y] = 0;
    }
};

#endif
