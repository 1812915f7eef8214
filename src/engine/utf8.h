#pragma once
// UTF-8 text as code points and back.
#include <string>
#include <vector>

namespace engine {

// The code points of a UTF-8 text; a byte that starts no sequence stands as itself.
std::vector<char32_t> codePoints(const std::string& utf8);
// `cp` appended to `out` in UTF-8.
void appendUtf8(std::string& out, char32_t cp);

} // namespace engine
