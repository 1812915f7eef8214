#pragma once
// The translated texts of one language, read from a compiled gettext
// catalogue (a .mo file, either byte order). English is the source text: a
// text the catalogue lacks, or any text while no catalogue is set, reads as
// itself. A file that is not a sound catalogue (truncated, a table or a text
// past its end, more entries than it can hold, too large) is logged once and
// leaves the catalogue empty.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/plural_rule.h"

namespace engine {

class Catalogue {
public:
    // The largest file read; the game's catalogues are a few kilobytes.
    static constexpr size_t kMaxBytes = 4u << 20;

    // Empty: every text reads as its English source.
    Catalogue() = default;

    // The catalogue held by `bytes`; `name` (its file, say) is what a log line
    // about a bad file calls it.
    static Catalogue fromMo(std::string_view bytes, std::string_view name);

    bool empty() const { return _texts.empty(); }
    // How many texts it translates.
    size_t size() const { return _texts.size(); }
    const PluralRule& pluralRule() const { return _plural; }

    // `text` in this language; `context` tells apart one English text used
    // for two things (empty: none).
    std::string text(std::string_view text, std::string_view context = {}) const;
    // The form for `n` of a text with a plural, `one` and `many` in English.
    std::string plural(std::string_view one, std::string_view many, unsigned long n,
                       std::string_view context = {}) const;
    // The English text that `translated` is a form of, or nullptr when it
    // translates none.
    const std::string* source(std::string_view translated) const;

private:
    const std::vector<std::string>* find(std::string_view context, std::string_view id) const;

    // Keyed by the context, "\x04", then the English text (the file's own
    // key); each holds the forms, one unless the text has a plural.
    std::unordered_map<std::string, std::vector<std::string>> _texts;
    // Each translated form, to the English text it stands for.
    std::unordered_map<std::string, std::string> _sources;
    PluralRule _plural;
};

// The catalogue the game's texts are read from (empty until one is set).
void setCurrentCatalogue(Catalogue catalogue);
const Catalogue& currentCatalogue();
// Counts the catalogues set: a text read in one can tell when it changed.
unsigned catalogueVersion();

// A text the player reads, in the current language: tr("Play").
std::string tr(std::string_view text);
// One with a plural, by the number shown: trn("%d hint", "%d hints", n).
std::string trn(std::string_view one, std::string_view many, unsigned long n);
// One whose English text is used for more than one thing, told apart by `context`.
std::string trc(std::string_view context, std::string_view text);
std::string trnc(std::string_view context, std::string_view one, std::string_view many, unsigned long n);
// Marks a text kept in a constant for the template; it is read with tr() where
// it is shown: static constexpr const char* Title = trMark("Paused").
constexpr const char* trMark(const char* text) { return text; }

// `pattern` with its placeholders replaced by `values`, the way printf reads
// them: "%s" and "%d" take the next value, "%2$s" the second one (so a
// translation can reorder them), "%%" is a percent sign. Numbers come as text:
// fill(tr("Level %d"), {std::to_string(n)}). A pattern whose placeholders do
// not match the values (one past the last, a value left over, an unknown
// directive, positional and sequential mixed) is logged once, and the English
// text it translates is shown instead; when that fails too, the pattern as it
// stands.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);

} // namespace engine
