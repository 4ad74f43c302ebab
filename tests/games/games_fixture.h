// The games over the content kit's title disc: its library loaded in process.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "games/common/game_library.h"

extern const std::string kKitDisc;

// Loads the kit disc's library in the mode, on a fresh headless host; skips without the disc.
class KitLibrary : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override;
    void TearDown() override;
    GameLibrary library;
    int colours = 256;
};
