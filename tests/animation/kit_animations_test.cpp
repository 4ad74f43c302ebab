// The kit's animations on the title disc, when the build made it: the index, each file whole.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "animation/animation_file.h"
#include "gallery/picture_index.h"
#include "platform/dos.h"
#include "support/headless_host.h"
#include "support/host_files.h"

namespace {

const std::string kAnims = std::string(VTP_BINARY_DIR) + "/disc/VANTAPOL/anims/";

TEST(KitAnimations, EveryIndexedAnimationLoadsAsALoopOfItsOwnImages) {
    // A build without the kit disc skips the test instead of failing it.
    if (!host_file_exists(kAnims + "animindx.txt")) GTEST_SKIP() << "no kit disc in the build";
    start_headless_host("", std::string(VTP_BINARY_DIR) + "/disc");
    static PictureIndex index;
    read_picture_index("D:\\VANTAPOL\\anims\\animindx.txt", 0, &index);
    ASSERT_GE(index.count, 6);
    for (const char* stem : {"strmil", "sbicar", "plane"}) {
        bool listed = false;
        // The whole index is searched, so the three names may stand at any place in it.
        for (int i = 0; i < index.count; ++i) listed |= std::string(index.stem[i]) == stem;
        EXPECT_TRUE(listed) << stem << ", which the installer's manifest names";
    }
    int with_holds = 0;
    for (int i = 0; i < index.count; ++i) {
        SCOPED_TRACE(index.stem[i]);
        // One Animation serves every file in turn, so its frames are freed at the end of each
        // pass, before the next load.
        static Animation a;
        DosFile* f = dos_open_host((kAnims + index.stem[i] + ".~ni").c_str(), "rb");
        ASSERT_EQ(read_animation(f, 1, &a, nullptr), ANIM_LOADED);
        dos_close(f);
        EXPECT_GE(a.frame_count, 8);
        EXPECT_LE(a.frame_count, 48);
        bool holds = false, every_image = true;
        for (int s = 0; s < a.steps; ++s) holds |= a.hold_of_step[s] > 0;
        for (int image = 0; image < a.frame_count; ++image) {
            bool shown = false;
            // An image counts as shown when at least one step names it; a stored image that no
            // step uses fails the test.
            for (int s = 0; s < a.steps; ++s) shown |= a.frame_of_step[s] == image;
            every_image &= shown;
        }
        EXPECT_TRUE(every_image);
        // Adds 1 for an animation with at least one held step, however many it has.
        with_holds += holds;
        // Each step moves the picture on, and the last leads back to the first without a repeat.
        for (int s = 0; s < a.steps; ++s) {
            const uint8_t* here = a.frames[a.frame_of_step[s]];
            // The remainder closes the loop: with 8 steps, step 7 is compared with step 0.
            const uint8_t* next = a.frames[a.frame_of_step[(s + 1) % a.steps]];
            // The first 6 bytes of both images are left out, so a difference there alone does not
            // count as motion.
            EXPECT_NE(std::memcmp(here + 6, next + 6, FRAME_IMAGE_BYTES - 6), 0) << "step " << s;
        }
        free_frames(&a);
    }
    EXPECT_GE(with_holds, 2) << "holds where a pause suits the motion";
}

}  // namespace
