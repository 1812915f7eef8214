#pragma once
// Where a paragraph's lines break, from the widths of its words: a pure rule
// that needs no font, so any measure can stand behind it.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The width of the words [first, end) of a paragraph, joined by single spaces.
using SpanWidth = std::function<float(size_t first, size_t end)>;

// The index of the first word of each line of a paragraph of `wordCount`
// words set in `maxWidth` (the first line starts at word 0; no words, one
// empty line). Lines are filled word by word, as many as fit; a word wider
// than `maxWidth` stands on a line of its own. When that leaves one word
// alone on the last line, the words are spread over the same number of lines
// as evenly as they go, with at least two on the last, where every line still
// fits; otherwise the filled lines stay.
std::vector<size_t> lineBreaks(size_t wordCount, float maxWidth, const SpanWidth& width);

// A piece of a paragraph that a line may begin with, and whether a space
// stands before it (dropped where a line breaks there).
struct BreakPiece {
    std::string text;
    bool spaceBefore = false;
};

// A paragraph cut where its lines may break: at each space, as in Latin,
// Cyrillic or Korean text, and also between two characters of Japanese or
// Chinese, which leave no spaces between words (ideographs, kana, their
// punctuation and the full-width forms), but never before closing
// punctuation, a small kana or the prolonged sound mark, nor after an
// opening bracket. A Latin word or a number among them stays whole. Joined
// again (each piece after a space where it had one), the pieces are the
// paragraph; a paragraph without such characters gives its space-separated
// words.
std::vector<BreakPiece> breakPieces(const std::string& paragraph);

// The pieces [first, end) as one line: joined, the first without its space.
std::string joinPieces(const std::vector<BreakPiece>& pieces, size_t first, size_t end);

} // namespace engine
