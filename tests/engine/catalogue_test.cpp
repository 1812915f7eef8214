/*
 * Checks how engine::Catalogue reads compiled gettext files, picks plural forms and falls back to
 * English, and how engine::fill puts values into the texts. Most catalogues here are built in
 * memory: entries go through mo() into bytes, and fromMo reads those back under a file name that
 * its log lines mention. A LogCapture has to exist before the call whose messages it is to
 * collect. The current catalogue is shared by the whole process, so tests that set it put an empty
 * one back or start from one. The last test reads the Vietnamese catalogue made by the build.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/catalogue.h"
#include "engine/log.h"
#include "support/mo_file.h"

using engine::Catalogue;
using engine::LogCapture;

namespace {

using namespace std::string_literals;

using Entry = testing_support::MoEntry;

std::string mo(const std::vector<Entry>& entries, bool bigEndian = false) {
    return testing_support::moBytes(entries, bigEndian);
}

// The value of the entry with the empty msgid, where gettext keeps a catalogue's charset and
// plural rule.
std::string header(const std::string& pluralForms) {
    return "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + pluralForms + "\n";
}

// The parts of a plural entry are joined by a NUL, so those literals need the s suffix; a plain
// one would end at the NUL. \x04 divides a context from its text. A hex escape takes in every hex
// digit that follows, and ends here because L is not one; a text beginning with A to F would need
// its literal split.
std::vector<Entry> french() {
    return {{"", header("nplurals=2; plural=(n > 1);")},
            {"Play", "Jouer"},
            {"%d hint\0%d hints"s, "%d indice\0%d indices"s},
            {"menu\x04Level", "Niveau"},
            {"Untranslated", ""}};
}

TEST(Catalogue, ReadsTextsPluralsAndContextsInEitherByteOrder) {
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        LogCapture log;
        Catalogue c = Catalogue::fromMo(mo(french(), bigEndian), "fr.mo");
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(c.text("Play"), "Jouer");
        // French counts 0 as singular: n > 1 is false for 0 and 1, which gives form 0, and true
        // for 2, which gives form 1. English would use the plural for 0.
        EXPECT_EQ(c.plural("%d hint", "%d hints", 0), "%d indice");
        EXPECT_EQ(c.plural("%d hint", "%d hints", 1), "%d indice");
        EXPECT_EQ(c.plural("%d hint", "%d hints", 2), "%d indices");
        EXPECT_EQ(c.text("Level", "menu"), "Niveau");
        // The same English without its context, or with another, is not that text.
        EXPECT_EQ(c.text("Level"), "Level");
        EXPECT_EQ(c.text("Level", "popup"), "Level");
        // What the catalogue lacks or leaves empty reads as English; the header is no text.
        EXPECT_EQ(c.text("Quit"), "Quit");
        EXPECT_EQ(c.text("Untranslated"), "Untranslated");
        // The header is stored under the empty msgid, so a plain lookup of "" would return it.
        EXPECT_EQ(c.text(""), "");
        EXPECT_EQ(c.plural("%d star", "%d stars", 1), "%d star");
        EXPECT_EQ(c.plural("%d star", "%d stars", 3), "%d stars");
    }
}

TEST(Catalogue, PicksEachLanguagesPluralForm) {
    // numberToForm pairs a number with the index in forms that the rule must give for it.
    struct Case {
        const char* language;
        std::string rule;
        std::vector<std::string> forms;
        std::vector<std::pair<unsigned long, int>> numberToForm;
    };
    // The Russian rows cover the teens, where the last digit misleads. 21 ends in 1 and 21 % 100
    // is not 11, so it takes form 0; 111 % 100 is 11, so it falls through to form 2. 12 ends in 2,
    // but 12 % 100 is neither below 10 nor at least 20, so it takes form 2 while 22 takes form 1.
    const std::vector<Case> cases = {
        {"English", "nplurals=2; plural=(n != 1);", {"one", "other"}, {{0, 1}, {1, 0}, {2, 1}, {11, 1}}},
        {"French", "nplurals=2; plural=(n > 1);", {"un", "plusieurs"}, {{0, 0}, {1, 0}, {2, 1}, {100, 1}}},
        {"Russian",
         "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
         {"one", "few", "many"},
         {{1, 0}, {21, 0}, {101, 0}, {2, 1}, {4, 1}, {22, 1}, {0, 2}, {5, 2}, {11, 2}, {12, 2}, {14, 2}, {111, 2}, {25, 2}}},
        {"Japanese", "nplurals=1; plural=0;", {"only"}, {{0, 0}, {1, 0}, {2, 0}, {1000, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.language);
        std::string joined;
        // Puts a NUL between the forms but not before the first: "one", "few" and "many" become
        // "one\0few\0many". A lone form, as for Japanese, stays as it is.
        for (size_t i = 0; i < k.forms.size(); ++i) joined += (i ? "\0"s : ""s) + k.forms[i];
        Catalogue c = Catalogue::fromMo(mo({{"", header(k.rule)}, {"%d hint\0%d hints"s, joined}}), "plural.mo");
        EXPECT_EQ(c.pluralRule().count(), k.forms.size());
        for (auto [n, form] : k.numberToForm) {
            SCOPED_TRACE(n);
            EXPECT_EQ(c.plural("%d hint", "%d hints", n), k.forms[static_cast<size_t>(form)]);
        }
    }
}

// A damaged file is refused whole: even "Play", whose own entry is intact in many of these cases,
// reads as English.
TEST(Catalogue, LeavesTextsEnglishWhenTheFileIsBadAndSaysSoOnce) {
    const std::string good = mo(french());
    // Copies the good file and overwrites one 32-bit word at the given byte offset, little-endian
    // as mo() writes by default.
    auto withWord = [&](size_t at, uint32_t v) {
        std::string s = good;
        testing_support::putWord(s, at, v, false);
        return s;
    };
    // With five entries this is 28 + 8 * 5 = 68: the header, then the table of originals at eight
    // bytes an entry. The length stands at 68 and the offset at 72.
    const size_t firstText = 28 + 8 * french().size(); // the first translation's table entry
    std::string noNul = good;
    noNul.back() = 'x';
    // Word 4 holds the revision, its major part in the upper 16 bits, word 8 the number of entries
    // and word 16 the place of the translations' table. A count of size / 8 needs a table about as
    // long as the file, which leaves no room for the header. Values near 2^32 wrap round when
    // added to in 32 bits: 0xfffffff0 + 0x20 is 0x10, which would look like a place inside the
    // file.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"shorter than its header", good.substr(0, 20)},
        {"cut inside its tables", good.substr(0, 60)},
        {"cut inside its strings", good.substr(0, good.size() - 3)},
        {"not a catalogue", "msgid \"Play\"\nmsgstr \"Jouer\"\n"},
        {"an unknown revision", withWord(4, 2u << 16)},
        {"a huge count", withWord(8, 0xffffffffu)},
        {"a count its tables cannot hold", withWord(8, static_cast<uint32_t>(good.size() / 8))},
        {"a table past the end", withWord(16, 0xfffffff0u)},
        {"a text offset past the end", withWord(firstText + 4, 0xffffff00u)},
        {"a text length past the end", withWord(firstText, 0xfffffff0u)},
        {"a text without its final NUL", noNul},
        {"too large", good + std::string(Catalogue::kMaxBytes, '\0')},
        {"another charset", mo({{"", "Content-Type: text/plain; charset=ISO-8859-1\n"}, {"Play", "Jouer"}})},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // A new capture for each case, so the single line expected below belongs to this file
        // alone.
        LogCapture log;
        Catalogue c = Catalogue::fromMo(bytes, "fr.mo");
        EXPECT_TRUE(c.empty());
        EXPECT_EQ(c.text("Play"), "Play");
        EXPECT_EQ(c.plural("%d hint", "%d hints", 1), "%d hint");
        EXPECT_EQ(c.plural("%d hint", "%d hints", 2), "%d hints");
        // Stops the test on failure, as front() below needs a line to exist.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("fr.mo")) << log.lines().front();
    }
}

// A bad rule costs the catalogue its rule and not its texts: it is not empty, and its own forms A
// and B are still used.
TEST(Catalogue, FallsBackToEnglishsPluralRuleWhenTheHeadersRuleIsBad) {
    // In turn: an unclosed bracket, an operator outside the rule language, no expression, no
    // forms, a count that is not a number, and a variable other than n.
    const std::vector<std::string> rules = {"nplurals=2; plural=(n > 1;", "nplurals=2; plural=n >> 1;", "nplurals=2; plural=;",
                             "nplurals=0; plural=0;", "nplurals=x; plural=n>1;", "nplurals=2; plural=m != 1;",
        // Nested deeper than any language's rule, and longer.
        "nplurals=2; plural=" + std::string(200, '(') + "n" + std::string(200, ')') + ";",
        "nplurals=2; plural=n" + std::string(3000, ' ') + ";"};
    for (const std::string& rule : rules) {
        // Shortened because the last rule runs to thousands of characters.
        SCOPED_TRACE(rule.substr(0, 60));
        LogCapture log;
        Catalogue c = Catalogue::fromMo(mo({{"", header(rule)}, {"%d hint\0%d hints"s, "A\0B"s}}), "xx.mo");
        EXPECT_FALSE(c.empty());
        // Zero tells the rules apart: English's n != 1 gives form 1, B, where a rule of n > 1
        // would give A.
        EXPECT_EQ(c.plural("%d hint", "%d hints", 0), "B");
        EXPECT_EQ(c.plural("%d hint", "%d hints", 1), "A");
        EXPECT_EQ(c.plural("%d hint", "%d hints", 2), "B");
        // One message for the catalogue, although three lookups have used the rule by now.
        EXPECT_EQ(log.count("plural rule"), 1);
    }
}

TEST(Catalogue, TheCurrentOneServesTheGamesLookups) {
    engine::setCurrentCatalogue(Catalogue());
    EXPECT_EQ(engine::tr("Play"), "Play");
    EXPECT_EQ(engine::trn("%d hint", "%d hints", 1), "%d hint");
    EXPECT_EQ(engine::trn("%d hint", "%d hints", 5), "%d hints");

    engine::setCurrentCatalogue(Catalogue::fromMo(mo(french()), "fr.mo"));
    EXPECT_EQ(engine::tr("Play"), "Jouer");
    EXPECT_EQ(engine::trn("%d hint", "%d hints", 5), "%d indices");
    EXPECT_EQ(engine::trc("menu", "Level"), "Niveau");
    // The French entry for this text has no context, so asking for it under "menu" finds nothing
    // and gives the English plural.
    EXPECT_EQ(engine::trnc("menu", "%d hint", "%d hints", 5), "%d hints");
    // Takes the French texts away again, so that tests run later in the same process start from
    // English.
    engine::setCurrentCatalogue(Catalogue());
    EXPECT_EQ(engine::tr("Play"), "Play");
}

TEST(Catalogue, FillsPlaceholdersInOrderOrByPosition) {
    engine::setCurrentCatalogue(Catalogue());
    // logged tells whether the pattern and its values disagree, in which case out is the pattern
    // unchanged.
    struct Case {
        const char* pattern;
        std::vector<std::string> values;
        const char* out;
        bool logged;
    };
    const Case cases[] = {
        {"Level %d", {"12"}, "Level 12", false},
        {"%s of %s", {"3", "5"}, "3 of 5", false},
        {"%2$s, then %1$s", {"one", "two"}, "two, then one", false},
        {"%1$s and %1$s", {"x"}, "x and x", false},
        {"100%% done", {}, "100% done", false},
        {"%d%%", {"40"}, "40%", false},
        {"no placeholder", {}, "no placeholder", false},
        // Wrong ones show the pattern as it stands, never a value past the end.
        {"%d of %d", {"3"}, "%d of %d", true},
        {"Level %d", {"1", "2"}, "Level %d", true},
        {"%2$s", {"a"}, "%2$s", true},
        {"%1$s %s", {"a", "b"}, "%1$s %s", true},
        {"%x marks", {"1"}, "%x marks", true},
        {"trailing %", {}, "trailing %", true},
    };
    for (const Case& k : cases) {
        LogCapture log;
        std::string out;
        // The values are passed as braced lists, whose length is fixed when compiling, so each
        // count has its own call. The default branch passes two values; a row with three needs a
        // branch of its own.
        switch (k.values.size()) {
        case 0: out = engine::fill(k.pattern, {}); break;
        case 1: out = engine::fill(k.pattern, {k.values[0]}); break;
        default: out = engine::fill(k.pattern, {k.values[0], k.values[1]}); break;
        }
        EXPECT_EQ(out, k.out) << k.pattern;
        EXPECT_EQ(log.count(k.pattern), k.logged ? 1 : 0) << k.pattern;
    }
    // Told once, however often it is drawn.
    LogCapture log;
    // This pattern was already reported in the loop above, so the new capture stays empty. What
    // has been reported is remembered beyond a single LogCapture, and this check has to come after
    // the loop.
    engine::fill("%d of %d", {"3"});
    EXPECT_TRUE(log.lines().empty());
}

TEST(Catalogue, FillShowsTheEnglishWhenATranslationsPlaceholdersAreWrong) {
    engine::setCurrentCatalogue(Catalogue::fromMo(
        mo({{"", header("nplurals=2; plural=(n > 1);")},
            {"Level %d", "Niveau %d %d"},
            {"%d hint\0%d hints"s, "%d indice\0%s indices %s"s},
            {"menu\x04%s of %s", "%2$s sur %1$s"}}),
        "fr.mo"));
    LogCapture log;
    // The translation asks for two values and gets one, so the English pattern is filled instead.
    // fill receives nothing but the result of tr, so that result must lead back to the English
    // text.
    EXPECT_EQ(engine::fill(engine::tr("Level %d"), {"4"}), "Level 4");
    EXPECT_EQ(engine::fill(engine::trn("%d hint", "%d hints", 1), {"1"}), "1 indice");
    // 3 picks form 1, which has a placeholder too many, and the English plural steps in. The line
    // before picks form 0, which is sound and stays French: one bad form does not spoil the other.
    EXPECT_EQ(engine::fill(engine::trn("%d hint", "%d hints", 3), {"3"}), "3 hints");
    // The positions swap the values: %2$s takes "9" and %1$s takes "2".
    EXPECT_EQ(engine::fill(engine::trc("menu", "%s of %s"), {"2", "9"}), "9 sur 2");
    EXPECT_EQ(log.count("Niveau %d %d"), 1);
    EXPECT_EQ(log.count("%s indices %s"), 1);
    engine::setCurrentCatalogue(Catalogue());
}

// The msgid and msgstr pairs of a catalogue's translated one-line entries,
// the header and texts with a plural left out.
std::vector<std::pair<std::string, std::string>> poTexts(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::pair<std::string, std::string>> out;
    std::string line, id;
    // Takes what stands between the first and the last quote: in msgid "Play" these are at 6 and
    // 11, so 11 - 6 - 1 = 4 characters remain.
    auto quoted = [](const std::string& l) { return l.substr(l.find('"') + 1, l.rfind('"') - l.find('"') - 1); };
    while (std::getline(in, line)) {
        // An entry wrapped over several lines starts with an empty msgid, as the header does, so
        // id is empty and its msgstr is passed over. A msgid_plural line does not match this
        // prefix and clears id below.
        if (line.rfind("msgid \"", 0) == 0) id = quoted(line);
        else if (line.rfind("msgid_plural", 0) == 0) id.clear();
        else if (line.rfind("msgstr \"", 0) == 0 && !id.empty() && !quoted(line).empty())
            out.emplace_back(id, quoted(line));
    }
    return out;
}

TEST(Catalogue, ReadsTheCatalogueTheBuildCompiled) {
    std::ifstream in(TWINPATH_ASSET_DIR "/Locale/vi.mo", std::ios::binary);
    ASSERT_TRUE(in) << "the build compiles po/vi.po into the assets";
    std::stringstream bytes;
    bytes << in.rdbuf();
    LogCapture log;
    Catalogue c = Catalogue::fromMo(bytes.str(), "vi.mo");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(c.pluralRule().count(), 1u);

    std::vector<std::pair<std::string, std::string>> texts = poTexts(TWINPATH_SOURCE_DIR "/po/vi.po");
    ASSERT_FALSE(texts.empty());
    // A few words read the same in both ("OK", "Menu"); most do not.
    size_t different = 0;
    for (const auto& [english, vietnamese] : texts) {
        EXPECT_EQ(c.text(english), vietnamese);
        // The comparison adds 1 when the texts differ and 0 when they are the same.
        different += vietnamese != english;
    }
    EXPECT_GT(different, texts.size() / 2);
    // Vietnamese has one form for every number.
    const char* one = "You received: %d hint and %d random";
    const char* many = "You received: %d hints and %d randoms";
    // If the entry were missing, 1 and 7 would give the two different English texts and this would
    // fail. The next line makes sure that the shared form is a translation.
    EXPECT_EQ(c.plural(one, many, 1), c.plural(one, many, 7));
    EXPECT_NE(c.plural(one, many, 7), many);
}

} // namespace
