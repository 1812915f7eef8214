#pragma once
// Made-up languages whose texts run longer than English, in ASCII so every
// font draws them, and a writer of the compiled catalogue (.mo) that carries
// them to the game as a real language would come.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <string>

namespace testing_support {

// A little-endian .mo file holding `texts` (English source to translation).
inline std::string moBytes(const std::map<std::string, std::string>& texts) {
    std::map<std::string, std::string> all = texts;
    all[""] = "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=(n != 1);\n";
    const uint32_t n = static_cast<uint32_t>(all.size()), headerSize = 28;
    const uint32_t originals = headerSize, translations = originals + 8 * n;
    uint32_t at = translations + 8 * n;
    std::string tables, strings;
    auto word = [](std::string& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    std::string origTable, transTable;
    auto put = [&](std::string& table, const std::string& s) {
        word(table, static_cast<uint32_t>(s.size()));
        word(table, at);
        strings += s;
        strings += '\0';
        at += static_cast<uint32_t>(s.size()) + 1;
    };
    for (const auto& [id, text] : all) put(origTable, id); // keys in byte order, as the format asks
    for (const auto& [id, text] : all) put(transTable, text);
    std::string out;
    word(out, 0x950412de);
    word(out, 0);
    word(out, n);
    word(out, originals);
    word(out, translations);
    word(out, 0); // no hash table
    word(out, translations + 8 * n);
    return out + origTable + transTable + strings;
}

// About 40 % longer: every word grows by two fifths of its letters, taken
// from its own start. Numbers, signs and printf placeholders stay as they are.
inline std::string lengthened(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (!std::isalpha(static_cast<unsigned char>(text[i])) || (i > 0 && text[i - 1] == '%')) {
            out += text[i++];
            continue;
        }
        size_t end = i;
        while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
        std::string w = text.substr(i, end - i);
        std::string grown = w;
        for (size_t k = 0; k < (w.size() * 2 + 4) / 5; ++k)
            grown += static_cast<char>(std::tolower(static_cast<unsigned char>(w[k % w.size()])));
        out += grown;
        i = end;
    }
    return out;
}

// Its longest word joined to most of itself, as a compound of two nouns
// would read: one word to wrap around, too long for a narrow line.
inline std::string compounded(const std::string& text) {
    size_t best = std::string::npos, bestLen = 0;
    for (size_t i = 0; i < text.size();) {
        if (!std::isalpha(static_cast<unsigned char>(text[i])) || (i > 0 && text[i - 1] == '%')) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
        if (end - i > bestLen) {
            best = i;
            bestLen = end - i;
        }
        i = end;
    }
    if (best == std::string::npos || bestLen < 3) return text;
    std::string w = text.substr(best, bestLen), tail;
    for (size_t k = 0; k < (bestLen * 3 + 3) / 4; ++k) tail += static_cast<char>(std::tolower(static_cast<unsigned char>(w[k])));
    return text.substr(0, best + bestLen) + tail + text.substr(best + bestLen);
}

} // namespace testing_support
