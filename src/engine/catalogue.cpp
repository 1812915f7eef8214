/*
 * Reads a compiled gettext file into maps of translated texts and answers lookups from them,
 * falling back to English when a text or form is missing. fromMo checks the header and the table
 * bounds first, then copies the strings out, so the catalogue does not depend on the file's bytes
 * afterwards. The tr functions and fill share one process-wide catalogue; setCurrentCatalogue
 * replaces it and raises the version. fill checks a pattern's placeholders against its values and,
 * on a mismatch, retries with the English source recorded for that translation.
 */
#include "engine/catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>

#include "engine/log.h"

namespace engine {

namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kMagicSwapped = 0xde120495;

// Bounds-checked reads from the file. It views the caller's bytes without copying, so the strings
// it hands out last no longer than those bytes.
class Reader {
public:
    explicit Reader(std::string_view bytes) : _bytes(bytes) {}

    // Four bytes as a number, in the byte order chosen by setSwapped; false, with `out` untouched,
    // when they would run past the end.
    bool word(uint64_t at, uint32_t& out) const {
        if (at + 4 > _bytes.size()) return false;
        auto b = [&](uint64_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(_bytes[at + i])); };
        out = _swapped ? (b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3)) : (b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0));
        return true;
    }
    void setSwapped(bool swapped) { _swapped = swapped; }

    // The string that the table entry at `at` describes: its length and
    // offset, the bytes followed by a NUL inside the file.
    bool string(uint64_t at, std::string_view& out) const {
        uint32_t length = 0, offset = 0;
        if (!word(at, length) || !word(at + 4, offset)) return false;
        // Summed in 64 bits, since two 32-bit values could wrap to a small end and pass the check.
        // `end` is the place of the NUL, so it must itself lie inside the file: hence >= and not
        // >.
        uint64_t end = static_cast<uint64_t>(offset) + length;
        if (end >= _bytes.size() || _bytes[end] != '\0') return false;
        out = _bytes.substr(offset, length);
        return true;
    }

private:
    std::string_view _bytes;
    bool _swapped = false;
};

// The parts of `s` between NULs: a text with a plural holds its forms so.
std::vector<std::string> parts(std::string_view s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t end = s.find('\0', start);
        out.emplace_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

// The charset a header's Content-Type names, lower-cased, or "" when none.
std::string charset(std::string_view header) {
    size_t at = header.find("charset=");
    if (at == std::string_view::npos) return "";
    std::string name;
    // at + 8 skips "charset=" itself. The name ends at white space or a semicolon, so
    // "charset=UTF-8; x" gives "utf-8".
    for (size_t i = at + 8; i < header.size() && !std::isspace(static_cast<unsigned char>(header[i])) && header[i] != ';'; ++i)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(header[i])));
    return name;
}

// Spells the key as the file does, so that a lookup matches the ids stored by fromMo: "menu" and
// "Play" give "menu\x04Play", and an empty context gives "Play" alone.
std::string key(std::string_view context, std::string_view id) {
    std::string k;
    if (!context.empty()) {
        k.append(context);
        k += '\x04';
    }
    k.append(id);
    return k;
}

Catalogue& current() {
    static Catalogue catalogue;
    return catalogue;
}

unsigned& version() {
    static unsigned set = 1;
    return set;
}

} // namespace

Catalogue Catalogue::fromMo(std::string_view bytes, std::string_view name) {
    auto refuse = [&](const char* why) {
        Log::warn("Catalogue", std::string(name) + " not read (" + why + "); its texts stay English");
        return Catalogue();
    };
    if (bytes.size() > kMaxBytes) return refuse("too large");
    Reader in(bytes);
    uint32_t magic = 0, revision = 0, count = 0, originals = 0, translations = 0;
    if (!in.word(0, magic)) return refuse("truncated");
    // The magic was read least significant byte first; a file written in the other order shows it
    // reversed, and the words after it are then read swapped.
    if (magic == kMagicSwapped) in.setSwapped(true);
    else if (magic != kMagic) return refuse("not a compiled catalogue");
    if (!in.word(4, revision) || !in.word(8, count) || !in.word(12, originals) || !in.word(16, translations))
        return refuse("truncated");
    if ((revision >> 16) > 1) return refuse("unknown revision");
    // Each table entry is 8 bytes and both tables lie inside the file.
    uint64_t tableBytes = static_cast<uint64_t>(count) * 8;
    if (originals + tableBytes > bytes.size() || translations + tableBytes > bytes.size())
        return refuse("tables past the end");

    Catalogue catalogue;
    std::string header;
    for (uint32_t i = 0; i < count; ++i) {
        std::string_view id, text;
        if (!in.string(originals + static_cast<uint64_t>(i) * 8, id) ||
            !in.string(translations + static_cast<uint64_t>(i) * 8, text))
            return refuse("a text past the end");
        // The empty id carries the file's header, not a text, and is kept out of both maps.
        if (id.empty()) {
            header = std::string(text);
            continue;
        }
        // The key is the English text up to its plural, if it has one.
        std::string_view single = id.substr(0, id.find('\0'));
        std::vector<std::string> forms = parts(text);
        // The English of each form: the plural's for every form past the first.
        size_t bar = id.find('\x04');
        std::vector<std::string> english = parts(bar == std::string_view::npos ? id : id.substr(bar + 1));
        // With the id "%d hint\0%d hints" and three forms, form 0 leads to "%d hint" and forms 1
        // and 2 to "%d hints". emplace keeps an existing entry, so a translation shared by several
        // texts leads back to the one read first.
        for (size_t f = 0; f < forms.size(); ++f)
            if (!forms[f].empty()) catalogue._sources.emplace(forms[f], english[std::min(f, english.size() - 1)]);
        catalogue._texts[std::string(single)] = std::move(forms);
    }
    std::string set = charset(header);
    // A header that names no charset is accepted; a named one other than UTF-8 refuses the whole
    // file.
    if (!set.empty() && set != "utf-8") return refuse("not UTF-8");
    bool ruleOk = false;
    catalogue._plural = PluralRule::fromHeader(header, &ruleOk);
    if (!ruleOk && header.find("Plural-Forms:") != std::string::npos)
        Log::warn("Catalogue", std::string(name) + ": plural rule not understood; English's is used");
    return catalogue;
}

// The pointer leads into _texts and holds until this catalogue is replaced or destroyed. The
// vector behind it has at least one form, because parts() returns one even for an empty string, so
// callers may use front() unchecked.
const std::vector<std::string>* Catalogue::find(std::string_view context, std::string_view id) const {
    if (_texts.empty() || id.empty()) return nullptr;
    auto it = _texts.find(key(context, id));
    return it == _texts.end() ? nullptr : &it->second;
}

std::string Catalogue::text(std::string_view text, std::string_view context) const {
    const std::vector<std::string>* forms = find(context, text);
    if (!forms || forms->front().empty()) return std::string(text);
    return forms->front();
}

std::string Catalogue::plural(std::string_view one, std::string_view many, unsigned long n,
                              std::string_view context) const {
    const std::vector<std::string>* forms = find(context, one);
    if (forms) {
        unsigned long form = _plural.index(n);
        // A text with fewer forms than the rule names gives its first.
        const std::string& chosen = form < forms->size() ? (*forms)[form] : forms->front();
        if (!chosen.empty()) return chosen;
    }
    // Reached when the text is missing or its chosen form is empty. English's own rule then picks,
    // so 0 takes `many`.
    return std::string(n == 1 ? one : many);
}

const std::string* Catalogue::source(std::string_view translated) const {
    auto it = _sources.find(std::string(translated));
    return it == _sources.end() ? nullptr : &it->second;
}

namespace {

// `pattern` filled, or nothing when its placeholders do not match `values`.
std::optional<std::string> filled(std::string_view pattern, std::initializer_list<std::string_view> values) {
    const std::string_view* value = values.begin();
    const size_t count = values.size();
    std::vector<bool> used(count, false);
    std::string out;
    size_t next = 0;
    bool positional = false, sequential = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        if (++i == pattern.size()) return std::nullopt;
        if (pattern[i] == '%') {
            out += '%';
            continue;
        }
        size_t index = 0;
        if (pattern[i] >= '1' && pattern[i] <= '9') {
            size_t n = 0;
            // Stopping once n reaches 100 keeps a long run of digits from overflowing; a digit
            // left over is then not the '$' expected next, and the pattern is refused.
            while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i])) && n < 100)
                n = n * 10 + static_cast<size_t>(pattern[i++] - '0');
            if (i == pattern.size() || pattern[i] != '$') return std::nullopt;
            if (++i == pattern.size()) return std::nullopt;
            index = n - 1;
            positional = true;
        } else {
            index = next++;
            sequential = true;
        }
        if (pattern[i] != 's' && pattern[i] != 'd') return std::nullopt;
        if (positional && sequential) return std::nullopt;
        if (index >= count) return std::nullopt;
        used[index] = true;
        out.append(value[index]);
    }
    // Each value must be used at least once, though a position may repeat, as in "%1$s %1$s".
    if (std::find(used.begin(), used.end(), false) != used.end()) return std::nullopt;
    return out;
}

} // namespace

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
    if (std::optional<std::string> out = filled(pattern, values)) return *out;
    static std::set<std::string, std::less<>> told;
    if (told.insert(std::string(pattern)).second)
        Log::warn("Catalogue", "\"" + std::string(pattern) + "\" does not take " + std::to_string(values.size()) +
                                   " value(s); the English text is shown");
    if (const std::string* english = current().source(pattern))
        if (std::optional<std::string> out = filled(*english, values)) return *out;
    return std::string(pattern);
}

// Assigns over the shared object, which ends the use of pointers that source() gave from the old
// catalogue. References from currentCatalogue() stay valid and see the new texts.
void setCurrentCatalogue(Catalogue catalogue) {
    current() = std::move(catalogue);
    ++version();
}
unsigned catalogueVersion() { return version(); }
const Catalogue& currentCatalogue() { return current(); }

std::string tr(std::string_view text) { return current().text(text); }
std::string trn(std::string_view one, std::string_view many, unsigned long n) { return current().plural(one, many, n); }
std::string trc(std::string_view context, std::string_view text) { return current().text(text, context); }
std::string trnc(std::string_view context, std::string_view one, std::string_view many, unsigned long n) {
    return current().plural(one, many, n, context);
}

} // namespace engine
