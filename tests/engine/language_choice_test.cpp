/*
 * Checks how a wish for a language becomes one the game has. Raw tags come from the desktop's
 * environment or from a browser's comma-separated list, are normalised to one spelling, are
 * widened to a chain of fallbacks, and the first wanted tag that reaches a game language decides.
 * The tests are tables of input and expected output, run through each of these steps and once
 * through the desktop path as a whole.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/language_choice.h"

using engine::chooseLanguage;
using engine::desktopLanguages;
using engine::languageFallbacks;
using engine::normaliseLanguageTag;

namespace {

using Tags = std::vector<std::string>;

// Language is written small, script with a capital and region in capitals, joined by hyphens:
// "zh_hans_cn" gives "zh-Hans-CN". Encoding, modifier, variant and extension fall away. What is no
// language tag, such as "C" or "english", gives an empty string.
TEST(LanguageChoice, TagsAreSpelledOneWay) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"pt_BR.UTF-8", "pt-BR"},  {"PT-br", "pt-BR"},          {"de_DE@euro", "de-DE"},
        {"vi_VN.utf8", "vi-VN"},   {"zh_hans_cn", "zh-Hans-CN"}, {"ZH-HANT-tw", "zh-Hant-TW"},
        {"es-419", "es-419"},      {"en-US-u-ca-gregory", "en-US"}, {"fr", "fr"},
        {"sr_RS@latin", "sr-RS"},  {"de-DE-1996", "de-DE"},      {"fil-PH", "fil-PH"},
        {"C", ""},                 {"C.UTF-8", ""},              {"POSIX", ""},
        {"", ""},                  {"english", ""},              {"12", ""},
        {"-de", ""},               {".UTF-8", ""},               {"e\xc3\xa9", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(normaliseLanguageTag(in), out) << '"' << in << '"';
}

// Chinese breaks the plain pattern: "zh" and "zh-CN" pass through "zh-Hans", while "zh-TW" goes
// straight to "en" without "zh", which would lead to the other script. A locale without a
// language, like "POSIX", has no fallbacks, not even English.
TEST(LanguageChoice, FallbacksDropPartsFromTheEndAndEndInEnglish) {
    const std::vector<std::pair<std::string, Tags>> cases = {
        {"pt-BR", {"pt-BR", "pt", "en"}},
        {"pt_PT.UTF-8", {"pt-PT", "pt", "en"}},
        {"de", {"de", "en"}},
        {"en-GB", {"en-GB", "en"}},
        {"zh", {"zh-Hans", "zh", "en"}},
        {"zh-CN", {"zh-CN", "zh-Hans", "zh", "en"}},
        {"zh-Hans-SG", {"zh-Hans-SG", "zh-Hans", "zh", "en"}},
        {"zh-TW", {"zh-TW", "en"}},
        {"zh-Hant-HK", {"zh-Hant-HK", "zh-Hant", "en"}},
        {"POSIX", {}},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(languageFallbacks(in), out) << '"' << in << '"';
}

// The closing "en" of a chain must not beat a later wish: {"nl-NL", "de-NL"} gives "de", although
// Dutch alone would end in English. English wins early only when asked for itself, as in {"en-US",
// "vi"}.
TEST(LanguageChoice, TheFirstWantedTagTheGameReachesWins) {
    const std::vector<std::pair<Tags, std::string>> cases = {
        {{}, "en"},
        {{"vi"}, "vi"},
        {{"vi-VN"}, "vi"},
        {{"pt-BR"}, "pt-BR"},
        {{"pt-PT"}, "pt-BR"},
        {{"pt"}, "pt-BR"},
        {{"zh"}, "zh-Hans"},
        {{"zh-CN"}, "zh-Hans"},
        {{"zh-SG"}, "zh-Hans"},
        {{"zh-Hans-HK"}, "zh-Hans"},
        {{"zh-TW"}, "en"},
        {{"zh-Hant", "ja"}, "ja"},
        {{"ko-KR"}, "ko"},
        {{"id_ID.UTF-8"}, "id"},
        {{"tr"}, "tr"},
        {{"ru-RU"}, "ru"},
        {{"it-CH"}, "it"},
        {{"fr-CA"}, "fr"},
        {{"es-419"}, "es"},
        {{"de_AT@euro"}, "de"},
        {{"en-US", "vi"}, "en"},
        {{"nl-NL", "de-NL"}, "de"},
        {{"xx", "", "C", "ja-JP"}, "ja"},
        {{"sv", "da"}, "en"},
        {{"PT_br.UTF-8"}, "pt-BR"},
    };
    for (const auto& [wanted, out] : cases) {
        std::string shown;
        for (const std::string& t : wanted) shown += '"' + t + "\" ";
        EXPECT_EQ(chooseLanguage(wanted), out) << shown;
    }
    // Every language of the game is reached by its own code.
    for (const std::string& code : engine::gameLanguages()) EXPECT_EQ(chooseLanguage({code}), code);
}

TEST(LanguageChoice, TheDesktopAsksForLanguageThenTheLocaleOfMessages) {
    using Env = std::map<std::string, std::string>;
    // LC_ALL goes before LC_MESSAGES, and that before LANG; an empty LC_ALL counts as unset.
    // LANGUAGE is a colon-separated list put in front of the locale, but it is ignored when the
    // locale is C, POSIX or not set. Tags stay as written here.
    const std::vector<std::pair<Env, Tags>> cases = {
        {{}, {}},
        {{{"LANG", "vi_VN.UTF-8"}}, {"vi_VN.UTF-8"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, {"fr_FR.UTF-8"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LC_ALL", "ja_JP.UTF-8"}}, {"ja_JP.UTF-8"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}}, {"de_DE.UTF-8"}},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "pt_BR:pt::en"}}, {"pt_BR", "pt", "en", "en_US.UTF-8"}},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "ru"}}, {}},
        {{{"LC_ALL", "POSIX"}, {"LANG", "ru_RU.UTF-8"}}, {}},
        {{{"LANGUAGE", "ru"}}, {}},
    };
    for (const auto& [vars, out] : cases) {
        // The alias in the capture is needed because C++17 lambdas cannot capture a structured
        // binding by name. The returned pointers lead into the map's strings, which outlive the
        // call.
        auto env = [&vars = vars](const char* name) -> const char* {
            auto it = vars.find(name);
            return it == vars.end() ? nullptr : it->second.c_str();
        };
        std::string shown;
        for (const auto& [k, v] : vars) shown += k + "=" + v + " ";
        EXPECT_EQ(desktopLanguages(env), out) << shown;
    }
    EXPECT_EQ(desktopLanguages(nullptr), Tags{});
    // What the desktop asks for decides the language.
    auto env = [](const char* name) -> const char* {
        // The list becomes sv, pt_PT, en_GB.UTF-8. The game has no Swedish, so Portuguese decides
        // before English is reached.
        return std::string(name) == "LANGUAGE" ? "sv:pt_PT" : std::string(name) == "LANG" ? "en_GB.UTF-8" : nullptr;
    };
    EXPECT_EQ(chooseLanguage(desktopLanguages(env)), "pt-BR");
}

TEST(LanguageChoice, ABrowserListSplitsAtCommas) {
    // Spaces around an entry are trimmed and empty entries dropped, so " , " gives no tags at all.
    const std::vector<std::pair<std::string, Tags>> cases = {
        {"", {}},
        {"ja", {"ja"}},
        {"vi-VN,vi, en-US ,,en", {"vi-VN", "vi", "en-US", "en"}},
        {" , ", {}},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(engine::splitLanguageList(in), out) << '"' << in << '"';
}

} // namespace
