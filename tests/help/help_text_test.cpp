// Preparing help files: titles, topics, wrap, centred lines, pages, and files that break the limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help_text.h"

namespace {

// Owns one prepared text: the constructor fills it and the destructor frees it. Copying is off
// because two copies would free the same text twice. The check is an EXPECT, since ASSERT needs a
// plain return that a constructor cannot give it.
struct Prepared {
    HelpText help;
    explicit Prepared(const std::string& file) {
        EXPECT_EQ(prepare_help_text((const uint8_t*)file.data(), file.size(), &help), 1);
    }
    ~Prepared() { free_help_text(&help); }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
};

struct ShownLine {
    std::string text;
    int x, y;
};

// The callback for walk_help_page, with the vector passed through context. A line carries a
// centred flag rather than an x, so x is worked out here from 8-pixel characters: "Contents"
// starts at 320 - 4 x 8 = 288.
void collect(const HelpLine& l, void* context) {
    const std::string text = l.text;
    const int x = l.centred ? 320 - 4 * int(text.size()) : HELP_LINE_X;
    static_cast<std::vector<ShownLine>*>(context)->push_back({text, x, l.y});
}

// The page number k counts within the topic last given to paginate_topic, so that call has to come
// first.
std::vector<ShownLine> page_lines(const HelpText& h, int k) {
    std::vector<ShownLine> lines;
    walk_help_page(h, k, collect, &lines);
    return lines;
}

// Every line of every page of topic n, as "y:text" joined by "|".
std::string shown(HelpText& h, int n) {
    std::string all;
    // A topic with no pages gives an empty string, while a page without lines still gives its
    // "[0]", so the two can be told apart.
    const int pages = paginate_topic(&h, n);
    for (int k = 0; k < pages; ++k) {
        all += "[" + std::to_string(k) + "]";
        for (const ShownLine& l : page_lines(h, k)) all += std::to_string(l.y) + ":" + l.text + "|";
    }
    return all;
}

std::string numbered_lines(int count, const char* end = "\n") {
    std::string s;
    for (int i = 1; i <= count; ++i) s += "Line " + std::to_string(i) + end;
    return s;
}

TEST(HelpText, TitlesRunToTheirLineEndAndKeepTheBlankAfterTheNumber) {
    Prepared p("##1 How to see\n##2 The menu\r\n##4   Wide\n##END\n");
    // The count is the highest topic number, not the number of titles: 1, 2 and 4 give 4, and the
    // gap at 3 keeps a null title.
    EXPECT_EQ(p.help.topic_count, 4);
    EXPECT_STREQ(p.help.title[1], " How to see");
    EXPECT_STREQ(p.help.title[2], " The menu");
    EXPECT_EQ(p.help.title[3], nullptr);
    EXPECT_STREQ(p.help.title[4], "   Wide");
    EXPECT_EQ(paginate_topic(&p.help, 1), 0) << "a topic without text has no pages";
}

TEST(HelpText, CentredLinesWrapTabsAndTrailingBlanks) {
    const std::string eighty =
        "Stereograms hide a scene in depth inside a pattern that repeats across the page.";
    ASSERT_EQ(eighty.size(), 80u);
    // Five lines result: the heading, the long line in two, the tabbed line and the last. "across"
    // ends at character 70; adding " the" makes 74, and 24 + 8 x 75 = 624 is past 616, so the
    // break falls there.
    Prepared p("##1 T\n##END\n##1\n##CENTRE Contents\n" + eighty + "\n\tIndented   \nlast word   \n##END\n");
    const int pages = paginate_topic(&p.help, 1);
    ASSERT_EQ(pages, 1);
    const std::vector<ShownLine> lines = page_lines(p.help, 0);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "Contents");
    EXPECT_EQ(lines[0].x, 320 - 4 * 8);
    EXPECT_EQ(lines[0].y, 60);
    // Words while 24 + 8 x (length + 1) each stays within 616: 74 characters.
    EXPECT_EQ(lines[1].text, "Stereograms hide a scene in depth inside a pattern that repeats across");
    EXPECT_EQ(lines[2].text, "the page.");
    EXPECT_EQ(lines[2].x, 24);
    EXPECT_EQ(lines[3].text, "        Indented") << "a tab is eight blanks, and no line ends in blanks";
    EXPECT_EQ(lines[4].text, "last word");
    EXPECT_EQ(lines[4].y, 100);
}

// A line of n characters fits while 24 + 8 x (n + 1) is at most 616, so 73 just fits. 68 + 1 + 4
// is 73 and stays on one line; 68 + 1 + 5 is 74, so the last word moves down and 68 remain.
TEST(HelpText, ALineHolds73CharactersAndOneBlankBefore616) {
    const struct {
        std::string line;
        size_t first_line;
    } cases[] = {{std::string(68, 'a') + " bbbb", 73}, {std::string(68, 'a') + " bbbbb", 68}, {std::string(73, 'a'), 73},
                 {std::string(90, 'a'), 90}};  // a word longer than a line stays whole
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Prepared p("##1 T\n##END\n##1\n" + c.line + "\n##END\n");
        paginate_topic(&p.help, 1);
        const std::vector<ShownLine> lines = page_lines(p.help, 0);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].text.size(), c.first_line);
    }
}

TEST(HelpText, TabsAndBlankRunsCountForTheWrapAsTheyAreDrawn) {
    // 8 tab blanks + 70 characters would pass x 616 if only the words counted.
    std::string words;
    // 14 words and 13 blanks are 69 characters, which alone would fit. With the tab they make 77,
    // ending at 24 + 8 x 77 = 640, so the line has to break.
    for (int i = 0; i < 14; ++i) words += (i ? " " : "") + std::string("word");
    Prepared p("##1 T\n##END\n##1\n\t" + words + "\nx  y\n##END\n");
    paginate_topic(&p.help, 1);
    for (const ShownLine& l : page_lines(p.help, 0)) {
        SCOPED_TRACE(l.text);
        EXPECT_LE(HELP_LINE_X + 8 * int(l.text.size()), HELP_WRAP_X);
    }
    EXPECT_EQ(page_lines(p.help, 0).back().text, "x  y");
}

TEST(HelpText, CrLfAndLfFilesShowTheSamePages) {
    // Four rows come before the 40 numbered lines, which pushes the last 7 onto a second page, so
    // the page break is compared as well.
    const std::string body = "##1 T\n##END\n##1\nFirst\n\n\nAfter two empty lines\n" + numbered_lines(40) + "##END\n";
    std::string crlf;
    for (char c : body) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Prepared lf(body), dos(crlf);
    const std::string a = shown(lf.help, 1);
    EXPECT_EQ(a, shown(dos.help, 1));
    EXPECT_NE(a.find("60:First|90:After two empty lines|"), std::string::npos) << "empty lines count, after a line";
}

TEST(HelpText, PagesHold37LinesAndEmptyLinesAfterABreakTakeNoSpace) {
    // 37 and 74 lines fill their pages exactly, and 38 and 75 spill one line over. The last case
    // ends in empty lines after a full page, which must not open another.
    const struct {
        int lines;
        const char* after;  // what follows the numbered lines
        int pages;
    } cases[] = {{36, "", 1}, {37, "", 1}, {38, "", 2}, {40, "", 2}, {74, "", 2}, {75, "", 3}, {37, "\n\n\n", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines");
        Prepared p("##1 T\n##END\n##1\n" + numbered_lines(c.lines) + c.after + "##END\n");
        EXPECT_EQ(paginate_topic(&p.help, 1), c.pages);
        const std::vector<ShownLine> first = page_lines(p.help, 0);
        EXPECT_EQ(int(first.size()), c.lines < 37 ? c.lines : 37);
        EXPECT_EQ(first.back().y, c.lines < 37 ? 60 + 10 * (c.lines - 1) : 420);
        if (c.pages > 1) {
            const std::vector<ShownLine> second = page_lines(p.help, 1);
            ASSERT_FALSE(second.empty());
            EXPECT_EQ(second[0].text, "Line 38");
            EXPECT_EQ(second[0].y, 60);
        }
    }
    // Empty lines straight after a page break start no line of their own.
    Prepared p("##1 T\n##END\n##1\n" + numbered_lines(37) + "\n\nLine 38\n##END\n");
    ASSERT_EQ(paginate_topic(&p.help, 1), 2);
    EXPECT_EQ(page_lines(p.help, 1)[0].y, 60);
    EXPECT_EQ(page_lines(p.help, 1)[0].text, "Line 38");
}

TEST(HelpText, TopicsInAnyOrderAndTopicsWithoutTextOrEnd) {
    // Topic 2 has its own markers but no text, which gives one empty page; a topic only named
    // among the titles, as in titles_only below, gets none. The line between topics belongs to
    // neither neighbour and is not shown.
    Prepared p(
        "##1 One\n##2 Two\n##3 Three\n##END\n"
        "between topics\n"
        "##3\nthird\n##END\n"
        "##1 the rest of a marker line is ignored\nfirst\n##END\n"
        "##2\n##END\n");
    EXPECT_EQ(shown(p.help, 1), "[0]60:first|");
    EXPECT_EQ(shown(p.help, 2), "[0]") << "an empty topic shows an empty page";
    EXPECT_EQ(shown(p.help, 3), "[0]60:third|");

    // No "##END": a topic ends where the next begins, or with the file.
    Prepared open("##1 A\n##2 B\n##END\n##1\nalpha\n##2\nbeta\n");
    EXPECT_EQ(shown(open.help, 1), "[0]60:alpha|");
    EXPECT_EQ(shown(open.help, 2), "[0]60:beta|");
    // No "##END" after the titles: the titles end with the file, and no topic has text.
    Prepared titles_only("##1 A\n##2 B\n");
    EXPECT_EQ(titles_only.help.topic_count, 2);
    EXPECT_STREQ(titles_only.help.title[2], " B");
    EXPECT_EQ(paginate_topic(&titles_only.help, 1), 0);
}

TEST(HelpText, NumbersAndPagesBeyondTheTablesAreLeftOut) {
    // Topic 20 and a number too big for 32 bits are both dropped, so only topic 1 counts. Its 37 x
    // 70 lines would fill 70 pages, and those past HELP_PAGE_MAX are cut.
    Prepared p("##1 A\n##20 Twenty\n##999999999999 Huge\n##END\n##20\ntext\n##END\n##1\n" + numbered_lines(37 * 70) +
               "##END\n");
    EXPECT_EQ(p.help.topic_count, 1);
    EXPECT_EQ(paginate_topic(&p.help, 1), HELP_PAGE_MAX);
    EXPECT_EQ(page_lines(p.help, HELP_PAGE_MAX - 1)[0].text, "Line " + std::to_string(37 * 63 + 1));
    EXPECT_EQ(paginate_topic(&p.help, 20), 0);
    EXPECT_TRUE(page_lines(p.help, HELP_PAGE_MAX).empty());
}

TEST(HelpText, AFileOfTabsNeedsEightTimesItsSize) {
    const std::string tabs(5000, '\t');
    Prepared p("##1 T\n##END\n##1\n" + tabs + "x\n##END\n");
    // 5000 tabs become 40000 blanks, so the prepared text needs far more room than the file took.
    EXPECT_GE(p.help.size, 8 * tabs.size());
    ASSERT_EQ(paginate_topic(&p.help, 1), 1);
    const std::vector<ShownLine> lines = page_lines(p.help, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].text.size() <= 255u);
    // An empty file and a file of nothing but blanks prepare to nothing.
    Prepared empty("");
    EXPECT_EQ(empty.help.topic_count, 0);
    Prepared blanks("   \n\t \r\n");
    EXPECT_EQ(blanks.help.topic_count, 0);
}

}  // namespace
