#include "engine/line_breaks.h"

#include <limits>

#include "engine/utf8.h"

namespace engine {

namespace {

// Japanese and Chinese text, where a line may break between two characters.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF)      // radicals
           || (c >= 0x3000 && c <= 0x303F)   // ideographic space and punctuation
           || (c >= 0x3040 && c <= 0x30FF)   // hiragana, katakana
           || (c >= 0x31F0 && c <= 0x31FF)   // small katakana
           || (c >= 0x3400 && c <= 0x4DBF)   // ideographs, extension A
           || (c >= 0x4E00 && c <= 0x9FFF)   // ideographs
           || (c >= 0xF900 && c <= 0xFAFF)   // compatibility ideographs
           || (c >= 0xFE30 && c <= 0xFE4F)   // compatibility forms
           || (c >= 0xFF00 && c <= 0xFFEF)   // full-width and half-width forms
           || (c >= 0x20000 && c <= 0x3FFFF); // ideographs, further planes
}

bool among(char32_t c, const char32_t* set) {
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

// What may not begin a line: closing punctuation, small kana, the prolonged
// sound and iteration marks.
bool closes(char32_t c) {
    static const char32_t set[] = U"、。，．！？：；・…‥」』）〕】〉》〗〙〛］｝｠"
                                  U"ー〜～ゝゞヽヾ々〻"
                                  U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
                                  U"ｧｨｩｪｫｯｬｭｮｰ｡､｣"
                                  U",.!?:;%)]}’”";
    return among(c, set);
}

// What may not end a line: opening brackets and quotes.
bool opens(char32_t c) {
    static const char32_t set[] = U"「『（〔【〈《〖〘〚［｛｟｢([{‘“";
    return among(c, set);
}

} // namespace

std::vector<BreakPiece> breakPieces(const std::string& paragraph) {
    std::vector<BreakPiece> pieces(1);
    char32_t before = 0; // the last character of the piece being made
    for (size_t i = 0; i < paragraph.size();) {
        // One character, its bytes as they are.
        size_t n = 1;
        auto b = static_cast<unsigned char>(paragraph[i]);
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        while (n <= static_cast<size_t>(extra) && i + n < paragraph.size() &&
               (static_cast<unsigned char>(paragraph[i + n]) & 0xC0) == 0x80)
            ++n;
        const std::string bytes = paragraph.substr(i, n);
        i += n;
        const std::vector<char32_t> decoded = codePoints(bytes);
        const char32_t c = decoded.empty() ? 0 : decoded[0];
        if (c == U' ') {
            pieces.push_back({"", true});
            before = 0;
            continue;
        }
        if (before && (breaksAnywhere(before) || breaksAnywhere(c)) && !closes(c) && !opens(before))
            pieces.push_back({"", false});
        pieces.back().text += bytes;
        before = c;
    }
    return pieces;
}

std::string joinPieces(const std::vector<BreakPiece>& pieces, size_t first, size_t end) {
    std::string s;
    for (size_t i = first; i < end; ++i) {
        if (i > first && pieces[i].spaceBefore) s += ' ';
        s += pieces[i].text;
    }
    return s;
}

std::vector<size_t> lineBreaks(size_t wordCount, float maxWidth, const SpanWidth& width) {
    std::vector<size_t> starts{0};
    if (wordCount == 0) return starts;
    const size_t n = wordCount;

    // Each span is measured once: measured[i][k] is the width of [i, i + k + 1).
    std::vector<std::vector<float>> measured(n);
    auto span = [&](size_t first, size_t end) {
        std::vector<float>& row = measured[first];
        while (row.size() < end - first) row.push_back(width(first, first + row.size() + 1));
        return row[end - first - 1];
    };
    // A word alone always has its line, however wide it is.
    auto fits = [&](size_t first, size_t end) { return end == first + 1 || span(first, end) <= maxWidth; };

    // Filled lines: each takes words while they fit.
    for (size_t first = 0;;) {
        size_t end = first + 1;
        while (end < n && fits(first, end + 1)) ++end;
        if (end >= n) break;
        starts.push_back(end);
        first = end;
    }
    const size_t lines = starts.size();
    if (lines < 2 || n - starts.back() >= 2) return starts;

    // One word alone at the end: the even spread over as many lines, the one
    // whose line widths have the least sum of squares, with two words or more
    // on the last line.
    constexpr double None = std::numeric_limits<double>::infinity();
    // cost[k][j]: the best spread of the words [0, j) over k lines; from[k][j]: where its last line starts.
    std::vector<std::vector<double>> cost(lines + 1, std::vector<double>(n + 1, None));
    std::vector<std::vector<size_t>> from(lines + 1, std::vector<size_t>(n + 1, 0));
    cost[0][0] = 0;
    for (size_t k = 1; k <= lines; ++k) {
        const bool last = k == lines;
        for (size_t first = k - 1; first < n; ++first) {
            if (cost[k - 1][first] == None) continue;
            for (size_t end = first + 1; end <= n && fits(first, end); ++end) {
                if (last && end < n) continue;
                if (last && end - first < 2) continue;
                const double w = span(first, end);
                const double c = cost[k - 1][first] + w * w;
                if (c < cost[k][end]) {
                    cost[k][end] = c;
                    from[k][end] = first;
                }
            }
        }
    }
    if (cost[lines][n] == None) return starts; // the last two words do not go on one line
    std::vector<size_t> spread(lines);
    for (size_t k = lines, end = n; k > 0; --k) {
        spread[k - 1] = from[k][end];
        end = from[k][end];
    }
    return spread;
}

} // namespace engine
