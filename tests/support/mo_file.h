#pragma once
// Compiled catalogues made in memory, laid out as msgfmt lays one out, and the
// messages of a template (po/twinpath.pot) read back for them.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

struct MoEntry {
    std::string id;   // "ctx\x04id" with a context, "one\0many" with a plural
    std::string text; // the forms joined by NULs
};

inline void putWord(std::string& out, size_t at, uint32_t v, bool bigEndian) {
    for (int i = 0; i < 4; ++i) {
        int shift = bigEndian ? 24 - 8 * i : 8 * i;
        out[at + static_cast<size_t>(i)] = static_cast<char>((v >> shift) & 0xff);
    }
}

// The header words, the table of English texts, the table of translations,
// then the strings; no hash table.
inline std::string moBytes(const std::vector<MoEntry>& entries, bool bigEndian = false) {
    const size_t n = entries.size();
    const size_t originals = 28, translations = originals + 8 * n;
    std::string out(translations + 8 * n, '\0');
    putWord(out, 0, 0x950412de, bigEndian);
    putWord(out, 8, static_cast<uint32_t>(n), bigEndian);
    putWord(out, 12, static_cast<uint32_t>(originals), bigEndian);
    putWord(out, 16, static_cast<uint32_t>(translations), bigEndian);
    putWord(out, 24, static_cast<uint32_t>(out.size()), bigEndian);
    auto add = [&](size_t table, const std::string& s) {
        putWord(out, table, static_cast<uint32_t>(s.size()), bigEndian);
        putWord(out, table + 4, static_cast<uint32_t>(out.size()), bigEndian);
        out += s;
        out += '\0';
    };
    for (size_t i = 0; i < n; ++i) add(originals + 8 * i, entries[i].id);
    for (size_t i = 0; i < n; ++i) add(translations + 8 * i, entries[i].text);
    return out;
}

// One message of a template: its context, English text and plural, if any.
struct PotMessage {
    std::string context, id, plural;
};

// The messages of the template at `path`, escapes decoded; the header left out.
inline std::vector<PotMessage> potMessages(const std::string& path) {
    std::ifstream in(path);
    std::vector<PotMessage> out;
    PotMessage m;
    std::string* field = nullptr;
    auto finish = [&] {
        if (!m.id.empty()) out.push_back(m);
        m = PotMessage();
    };
    auto quoted = [](const std::string& line) {
        std::string s;
        size_t end = line.rfind('"');
        for (size_t i = line.find('"') + 1; i < end; ++i) {
            if (line[i] != '\\') {
                s += line[i];
                continue;
            }
            char e = line[++i];
            s += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        }
        return s;
    };
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("msgctxt ", 0) == 0) {
            finish();
            field = &m.context;
        } else if (line.rfind("msgid ", 0) == 0) {
            if (!m.id.empty() || m.context.empty()) finish();
            field = &m.id;
        } else if (line.rfind("msgid_plural ", 0) == 0) {
            field = &m.plural;
        } else if (line.rfind("msgstr", 0) == 0) {
            field = nullptr;
            continue;
        } else if (line.empty() || line[0] != '"') {
            continue;
        }
        if (field) *field += quoted(line);
    }
    finish();
    return out;
}

} // namespace testing_support
