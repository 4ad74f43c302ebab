// An Esc pressed where it does nothing must not quit the title at the main menu's next click.
#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace {

const char kPastLoader[] = "wait 100\nclick 320 240\nwait 500\n";

TEST(StrayKeys, AnEscLeftByAnotherScreenNeverQuitsFromTheMainMenu) {
    struct Case {
        const char* name;
        const char* there_and_back;  // from the main menu, an Esc somewhere, back to the main menu
    } cases[] = {
        // The test disc has no stereograms: the gallery leaves at its next click.
        {"gallery", "click 100 200\nwait 800\nkey 27\nwait 200\nclick 320 300\nwait 800\n"},
        {"exit question", "click 320 440\nwait 800\nkey 27\nwait 200\nclick 600 460\nwait 800\n"},
        {"object picker", "click 100 340\nwait 800\nclick 580 106\nwait 400\nkey 27\nwait 300\nclick 60 410\nwait 400\n"
                          "click 610 463\nwait 1000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun r(16);
        // The create tile then opens the editor, and the title leaves only through its question.
        const RunResult res = r.run(std::string(kPastLoader) + c.there_and_back + "click 100 340\nwait 800\n" +
                                    "shot editor\n" + kLeaveEditorAndProgram);
        EXPECT_EQ(res.status, 0) << res.err;
        const Shot editor = r.shot("editor");
        ASSERT_EQ(editor.width, 640);
    }
}

}  // namespace
