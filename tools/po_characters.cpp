// Writes every character the translations of some catalogues use, once each
// in code point order, as UTF-8 text: the list pyftsubset keeps a font's
// glyphs for (--text-file). Only the translations (msgstr, each plural form)
// count, not the English nor the catalogue's header; comments and entries
// kept from older versions (#~) are skipped. A file that cannot be read
// fails the build.
//
//   twinpath_po_characters OUT.txt CATALOGUE.po...
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "engine/utf8.h"

namespace {

// The text of a quoted PO string starting at `line[at]` ('"'), escapes decoded.
std::string unquote(const std::string& line, size_t at) {
    std::string out;
    for (size_t i = at + 1; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] != '\\' || i + 1 >= line.size()) {
            out += line[i];
            continue;
        }
        char e = line[++i];
        out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
    }
    return out;
}

void addCodePoints(const std::string& s, std::set<char32_t>& out) {
    for (char32_t cp : engine::codePoints(s))
        if (cp >= 0x20 && cp != 0x7F) out.insert(cp);
}

// The characters of one catalogue's translations; false when it cannot be read.
bool readCatalogue(const std::string& path, std::set<char32_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    enum class Field { Other, Id, Context, Translation } field = Field::Other;
    std::string id, context, translation;
    bool sawId = false;
    auto finish = [&] {
        if (sawId && !(id.empty() && context.empty())) addCodePoints(translation, out);
        id.clear();
        context.clear();
        translation.clear();
        sawId = false;
    };
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        const std::string rest = line.substr(start);
        size_t quote = rest.find('"');
        if (rest[0] == '"') {
            std::string piece = unquote(rest, 0);
            if (field == Field::Id) id += piece;
            else if (field == Field::Context) context += piece;
            else if (field == Field::Translation) translation += piece;
            continue;
        }
        if (quote == std::string::npos) continue;
        const std::string keyword = rest.substr(0, rest.find_first_of(" \t"));
        if (keyword == "msgctxt") {
            finish();
            field = Field::Context;
            context = unquote(rest, quote);
        } else if (keyword == "msgid") {
            if (sawId || !translation.empty()) finish();
            field = Field::Id;
            sawId = true;
            id = unquote(rest, quote);
        } else if (keyword == "msgid_plural") {
            field = Field::Id;
            id += unquote(rest, quote);
        } else if (keyword.rfind("msgstr", 0) == 0) {
            field = Field::Translation;
            translation += unquote(rest, quote);
        }
    }
    finish();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: twinpath_po_characters OUT.txt CATALOGUE.po...\n";
        return 2;
    }
    std::set<char32_t> characters;
    for (int i = 2; i < argc; ++i)
        if (!readCatalogue(argv[i], characters)) {
            std::cerr << "twinpath_po_characters: cannot read " << argv[i] << "\n";
            return 1;
        }
    std::string text;
    for (char32_t cp : characters) engine::appendUtf8(text, cp);
    text += '\n';
    const std::string out = argv[1];
    const std::string part = out + ".part";
    {
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        f << text;
        if (!f.flush()) {
            std::cerr << "twinpath_po_characters: cannot write " << part << "\n";
            return 1;
        }
    }
    if (std::rename(part.c_str(), out.c_str()) != 0) {
        std::cerr << "twinpath_po_characters: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}
