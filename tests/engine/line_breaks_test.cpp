/*
 * Checks how a paragraph is cut into pieces and how those pieces are spread over lines.
 * breakPieces finds where a break is allowed, lineBreaks picks the piece that starts each line by
 * asking a callback for the width of a span, and joinPieces puts a span back into text. Widths are
 * made up, one unit for a character, so expected lines can be counted by hand. Fixed examples show
 * the intended look, and random paragraphs compare the result with a plain filling of the lines.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/line_breaks.h"
#include "engine/utf8.h"

using engine::BreakPiece;
using engine::breakPieces;
using engine::joinPieces;
using engine::lineBreaks;

namespace {

// Runs of white space count as one gap, and an empty text gives no words.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Joins the words from first up to but not including end, the same half-open span that lineBreaks
// hands to its callback.
std::string joined(const std::vector<std::string>& words, size_t first, size_t end) {
    std::string s;
    for (size_t i = first; i < end; ++i) s += (i > first ? " " : "") + words[i];
    return s;
}

// The lines of a text whose every letter and space is one unit wide.
std::vector<std::string> lines(const std::string& text, float width) {
    std::vector<std::string> words = split(text);
    std::vector<size_t> starts = lineBreaks(words.size(), width, [&](size_t first, size_t end) {
        return static_cast<float>(joined(words, first, end).size());
    });
    std::vector<std::string> out;
    // A line runs to the start of the next, the last one to the end of the words. With no words,
    // one start must still come back for the expected single empty line.
    for (size_t k = 0; k < starts.size(); ++k)
        out.push_back(joined(words, starts[k], k + 1 < starts.size() ? starts[k + 1] : words.size()));
    return out;
}

using Lines = std::vector<std::string>;

TEST(LineBreaks, FillLinesAndMoveWordsDownRatherThanLeaveOneAloneAtTheEnd) {
    struct Case {
        const char* what;
        const char* text;
        float width;
        Lines expected;
    };
    // Worked example: at width 6, "aa bb cc" fills to "aa bb" and "cc"; since "bb cc" is 5 wide,
    // "bb" moves down. At width 9, "bb cccccccc" would be 11 wide, so that case stays as filled.
    // In the Banners case the filled first line is exactly 30 wide and leaves "stop." alone;
    // moving "levels" would be enough, but 15 and 20 are more even.
    const std::vector<Case> cases = {
        {"all on one line", "Tap two creatures", 17, {"Tap two creatures"}},
        {"filled lines that end with two words stay", "aa bb cc dd", 5, {"aa bb", "cc dd"}},
        {"a word moves down to the one alone", "aa bb cc", 6, {"aa", "bb cc"}},
        {"the lines come out even, not just two at the end",
         "Banners and ads between levels stop.",
         30,
         {"Banners and ads", "between levels stop."}},
        {"three lines, spread over all three",
         "one two three four five six seven",
         13,
         {"one two three", "four five", "six seven"}},
        {"a word wider than the line keeps its own line",
         "aaaaaaaaaa bb cc dd",
         5,
         {"aaaaaaaaaa", "bb", "cc dd"}},
        {"the last two words do not fit on one line: left as filled", "aa bb cccccccc", 9, {"aa bb", "cccccccc"}},
        {"one word a line, as many lines as words: left as filled", "aa bbbbbbb cc", 7, {"aa", "bbbbbbb", "cc"}},
        {"a single word", "Paused", 3, {"Paused"}},
        {"no words: one empty line", "", 10, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lines(c.text, c.width), c.expected);
    }
}

// Over many made-up paragraphs and widths: as many lines as filling them
// gives, every line within the width (unless it is one word wider than
// that), every word once and in order, and two words on the last line
// whenever the filled lines had one and some spread of as many lines fits.
TEST(LineBreaks, KeepTheLineCountAndTheWidthForAnyParagraph) {
    // A fixed seed makes each run try the same paragraphs, so a failing round can be repeated.
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        // Unsigned arithmetic wraps by definition. The high bits are used because the low bits of
        // such a generator repeat after short periods; the result lies in 0 to n - 1.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 16) % n;
    };
    int rebalanced = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<float> words(1 + next(14));
        for (float& w : words) w = static_cast<float>(1 + next(9));
        const float width = static_cast<float>(4 + next(24));
        // Counts how often lineBreaks measures each span. The counts must be checked before the
        // test calls span itself further down, which adds to them.
        std::map<std::pair<size_t, size_t>, int> asked;
        auto span = [&](size_t first, size_t end) {
            ++asked[{first, end}];
            float w = 0;
            // One unit for the space before each word but the first of the span.
            for (size_t i = first; i < end; ++i) w += words[i] + (i > first ? 1.f : 0.f);
            return w;
        };
        const std::vector<size_t> starts = lineBreaks(words.size(), width, span);
        SCOPED_TRACE("round " + std::to_string(round));
        for (auto& [s, times] : asked) EXPECT_EQ(times, 1) << "a span is measured once";

        // Filled lines, the plain way.
        size_t filled = 1;
        // Greedy filling: a word joins the line if it fits with its space, or else opens a new
        // one. filledEndsAlone is true while the current line holds a single word, so after the
        // loop it tells about the last line.
        float line = words[0];
        bool filledEndsAlone = true;
        for (size_t i = 1; i < words.size(); ++i) {
            if (line + 1 + words[i] <= width) {
                line += 1 + words[i];
                filledEndsAlone = false;
            } else {
                ++filled;
                line = words[i];
                filledEndsAlone = true;
            }
        }
        // Fatal checks, because the code below indexes starts and calls back() on it.
        ASSERT_EQ(starts.size(), filled);
        ASSERT_EQ(starts[0], 0u);
        for (size_t k = 0; k < starts.size(); ++k) {
            size_t end = k + 1 < starts.size() ? starts[k + 1] : words.size();
            ASSERT_LT(starts[k], end) << "no empty line";
            // A line of one word may be wider than the limit, since a word is not split; two or
            // more words must fit.
            if (end - starts[k] > 1) {
                EXPECT_LE(span(starts[k], end), width) << "line " << k;
            }
        }
        const bool lastAlone = words.size() - starts.back() == 1;
        // Counts the rounds in which filling left one word alone and lineBreaks mended it.
        if (filled >= 2 && filledEndsAlone && !lastAlone) ++rebalanced;
        // Two words fit on the last line of some spread of as many lines when the
        // last two fit together and the rest still need no more lines.
        if (filled >= 2 && lastAlone && words.size() >= 2) {
            const size_t n = words.size();
            const bool lastTwoFit = words[n - 2] + 1 + words[n - 1] <= width;
            size_t restLines = 1;
            float l = words[0];
            // Fills lines with the words except the last two. Writing i + 2 < n avoids n - 2,
            // which would wrap round for a single word.
            for (size_t i = 1; i + 2 < n; ++i) {
                if (l + 1 + words[i] <= width) {
                    l += 1 + words[i];
                } else {
                    ++restLines;
                    l = words[i];
                }
            }
            // A better spread exists if the last two words fit together, the others need at most
            // filled - 1 lines, and there are enough of them to give each of those lines a word.
            // Three words of width 2 on lines of 6 fill as two and one; the last two take 5 and
            // the first stands alone, so a lone last word would be an error.
            EXPECT_FALSE(lastTwoFit && n >= 3 && restLines + 1 <= filled && n - 2 >= filled - 1)
                << "one word is left alone though the others fit on the lines before";
        }
    }
    // Keeps the random part from passing without having met the interesting case.
    EXPECT_GT(rebalanced, 20) << "the made-up paragraphs try the spreading often";
}

// The pieces of a paragraph written out: "/" where a line may break between
// two characters, the space where it may break at a space.
std::string cuts(const std::string& paragraph) {
    std::string out;
    const std::vector<BreakPiece> pieces = breakPieces(paragraph);
    // The first piece gets no mark, as no break lies before it.
    for (size_t i = 0; i < pieces.size(); ++i) out += (i == 0 ? "" : pieces[i].spaceBefore ? " " : "/") + pieces[i].text;
    return out;
}

TEST(LineBreaks, JapaneseAndChineseBreakBetweenCharactersOtherLanguagesAtSpaces) {
    struct Case {
        const char* what;
        const char* paragraph;
        const char* cuts;
    };
    // The mark for a space is a single one, so the second space of "two  creatures" must sit in
    // the text of a piece. Where a break is forbidden, the characters share a piece: "す。" keeps
    // the full stop off the start of a line.
    const std::vector<Case> cases = {
        {"Latin at its spaces, a double space kept", "Tap two  creatures.", "Tap two  creatures."},
        {"Cyrillic and Vietnamese likewise", "Как играть, Tiếp tục", "Как играть, Tiếp tục"},
        {"Korean at its spaces only", "게임 방법을 보세요", "게임 방법을 보세요"},
        {"kana and ideographs anywhere", "同じ種類の生き物", "同/じ/種/類/の/生/き/物"},
        {"never before a small kana or the long sound mark", "シャッフルプレイヤー", "シャッ/フ/ル/プ/レ/イ/ヤー"},
        {"never before closing punctuation", "消えます。次へ、どうぞ！", "消/え/ま/す。/次/へ、/ど/う/ぞ！"},
        {"never after an opening bracket", "「消えます」と（二つ）", "「消/え/ま/す」/と/（二/つ）"},
        {"a Latin word or a number stays whole", "Twinpathでレベル10をクリア", "Twinpath/で/レ/ベ/ル/10/を/ク/リ/ア"},
        {"a number's sign stays with it", "ヒント%d個", "ヒ/ン/ト%d/個"},
        {"Chinese, full-width punctuation", "路径最多，它们就会消失。", "路/径/最/多，/它/们/就/会/消/失。"},
        {"a space in Japanese text is a break too", "レベル 3", "レ/ベ/ル 3"},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cuts(c.paragraph), c.cuts);
        // Joined again, the pieces are the paragraph.
        const std::vector<BreakPiece> pieces = breakPieces(c.paragraph);
        // Holds for the spaces too: pieces joined over their whole range lose nothing.
        EXPECT_EQ(joinPieces(pieces, 0, pieces.size()), c.paragraph);
    }
}

TEST(LineBreaks, JapaneseLinesFillCharacterByCharacterAndLeaveNoneAloneAtTheEnd) {
    // Every character one unit wide, a space too.
    auto lines = [](const std::string& paragraph, float width) {
        const std::vector<BreakPiece> pieces = breakPieces(paragraph);
        const std::vector<size_t> starts = lineBreaks(pieces.size(), width, [&](size_t first, size_t end) {
            // Counts characters rather than bytes, since a kana takes three bytes in UTF-8.
            return static_cast<float>(engine::codePoints(joinPieces(pieces, first, end)).size());
        });
        Lines out;
        for (size_t k = 0; k < starts.size(); ++k)
            out.push_back(joinPieces(pieces, starts[k], k + 1 < starts.size() ? starts[k + 1] : pieces.size()));
        return out;
    };
    EXPECT_EQ(lines("同じ種類の生き物を二つタップしてください。", 8),
              (Lines{"同じ種類の生き物", "を二つタップして", "ください。"}));
    // At width 4 filling gives "ありがと" and "う。". The last line has two characters but is one piece,
    // so it counts as alone and "と" moves down.
    EXPECT_EQ(lines("ありがとう。", 4), (Lines{"ありが", "とう。"})) << "the full stop does not begin a line, nor stands with one character alone";
    EXPECT_EQ(lines("Tap two creatures", 9), (Lines{"Tap two", "creatures"})) << "Latin as before";
}

} // namespace
