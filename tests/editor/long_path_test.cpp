// A long DEST_PATH in the file dialog leaves nothing behind in the saved stereogram.
#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace {

// The file dialog over the result screen shows a long DEST_PATH cut to its field, so nothing of
// it is left in the picture that is saved.
TEST(LongDestPath, TheSavedStereogramIsTheOneOfAShortPath) {
    const std::string long_path = "C:\\VANTINST\\A_VERY_LONG_FOLDER_NAME\\ANOTHER_LONG_ONE\\AND_MOR";
    ASSERT_EQ(long_path.size(), 60u);
    std::string saved[2];
    for (int i = 0; i < 2; ++i) {
        EditorRun r(16);
        std::string out = r.c + "/VANTINST/OUT";
        if (i == 1) {
            out = r.c + "/VANTINST/A_VERY_LONG_FOLDER_NAME/ANOTHER_LONG_ONE/AND_MOR/out";
            make_folders(out);
            write_bytes(r.c + "/VANTINST/vantapol.cfg", "DEST_PATH = " + long_path + "\r\n");
        }
        const RunResult res = r.run(std::string(kIntoEditor) + "click 580 38\nwait 400\nmove 60 80\nwait 100\nclick 60 80\n" +
                                    "wait 100\nmove 150 120\nwait 100\nclick 150 120\nwait 200\nkey 27\nwait 300\n" +
                                    "click 530 463\nwait 600\nmove 260 155\nwait 100\nclick 260 155\nwait 500\n" +
                                    "click 75 463\nwait 800\ntype stereo\nkey 13\nwait 600\nclick 400 300\nwait 500\n" +
                                    kLeaveEditorAndProgram);
        EXPECT_EQ(res.status, 0) << res.err;
        const std::string file = find_host_file(out, "stereo.bmp");
        ASSERT_FALSE(file.empty()) << i;
        saved[i] = read_bytes(file);
    }
    EXPECT_EQ(saved[0].size(), 142838u);
    EXPECT_TRUE(saved[0] == saved[1]);
}

}  // namespace
