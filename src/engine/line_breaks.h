#pragma once
// Where a paragraph's lines break, from the widths of its words: a pure rule
// that needs no font, so any measure can stand behind it.
#include <cstddef>
#include <functional>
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

} // namespace engine
