// The title's own help file: every topic there, on the menu, and fitting its pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help_text.h"
#include "support/title_run.h"

namespace {

struct Line {
    std::string text;
    int centred, y;
};

void keep(const HelpLine& l, void* context) {
    static_cast<std::vector<Line>*>(context)->push_back({l.text, l.centred, l.y});
}

TEST(KitHelp, EveryTopicHasTextThatFitsItsPages) {
    const std::string file = read_bytes(kit_file("vantapol.hlp"));
    ASSERT_FALSE(file.empty()) << "the kit made no vantapol.hlp";
    EXPECT_EQ(file.find('\t'), std::string::npos);
    HelpText h;
    ASSERT_EQ(prepare_help_text((const uint8_t*)file.data(), file.size(), &h), 1);
    // The menu's buttons stay inside the text panel (the 17th would reach below it).
    EXPECT_GE(h.topic_count, 12);
    EXPECT_LE(h.topic_count, 16);
    for (int n = 1; n <= h.topic_count; ++n) {
        SCOPED_TRACE(n);
        ASSERT_NE(h.title[n], nullptr);
        const std::string title = h.title[n];
        EXPECT_LE(200 + 8 * int(title.size()), 627) << title;
        const int pages = paginate_topic(&h, n);
        ASSERT_GE(pages, 1);
        EXPECT_LE(pages, 3) << title;
        int shown = 0;
        for (int k = 0; k < pages; ++k) {
            std::vector<Line> lines;
            walk_help_page(h, k, keep, &lines);
            EXPECT_FALSE(lines.empty()) << title << " page " << k + 1 << " is empty";
            // A page turned for a line or two reads badly: such a topic should be trimmed.
            if (k > 0) {
                EXPECT_GE(lines.back().y, HELP_FIRST_Y + 10 * 7) << title << ": its last page is nearly empty";
            }
            for (const Line& l : lines) {
                EXPECT_LE(HELP_LINE_X + 8 * int(l.text.size()), HELP_WRAP_X) << l.text;
                EXPECT_NE(l.text.rfind("##", 0), 0u) << "mark-up shown: " << l.text;
                EXPECT_TRUE(l.text.empty() || l.text.back() != ' ') << l.text;
                ++shown;
            }
        }
        EXPECT_GT(shown, 3) << title;
        // The first line of every topic is its centred heading.
        std::vector<Line> first;
        walk_help_page(h, 0, keep, &first);
        ASSERT_FALSE(first.empty());
        EXPECT_TRUE(first[0].centred) << title;
    }
    free_help_text(&h);
}

// The options topic tells how a Windows path without a drive is found: from the drive's current
// folder, so \WINDOWS and not WINDOWS names the drive's WINDOWS folder.
TEST(KitHelp, TheOptionsTopicNamesAWindowsPathThatWorksWithoutADrive) {
    const std::string file = read_bytes(kit_file("vantapol.hlp"));
    const size_t topic = file.find("##CENTRE Options and wallpaper");
    ASSERT_NE(topic, std::string::npos);
    const std::string text = file.substr(topic, file.find("##END", topic) - topic);
    EXPECT_NE(text.find("\\WINDOWS is that drive's WINDOWS folder"), std::string::npos) << text;
    EXPECT_EQ(text.find("such as WINDOWS, lies on"), std::string::npos) << text;
}

}  // namespace
