#pragma once
// Which of the game's languages the player reads, from what the player, the
// desktop or the browser asks for. Plain values in, a language code out.
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The languages the game is written in, English (the source) first.
const std::vector<std::string>& gameLanguages();

// A game language's name in that language ("Tiếng Việt" for "vi"), which
// reads the same in every language; "" for a code that is not one of them.
std::string languageEndonym(const std::string& code);

// A language tag in one spelling: "pt_BR.UTF-8", "PT-br" and "pt-BR" are all
// "pt-BR"; "de_DE@euro" is "de-DE"; "zh_hans_cn" is "zh-Hans-CN". Codeset and
// modifier are dropped, and so is everything from the first part that is not
// a script or a region. "" for "C", "POSIX", "" and what is not a tag.
std::string normaliseLanguageTag(const std::string& tag);

// The tags tried for one asked for, closest first, ending in "en": each part
// dropped from the end in turn ("pt-BR", "pt", "en"). Chinese written in the
// simplified script or in a place that writes it ("zh", "zh-CN", "zh-SG")
// tries "zh-Hans" before "zh"; Chinese in the traditional script ("zh-Hant",
// "zh-TW", "zh-HK", "zh-MO") never reaches "zh-Hans". Empty for a bad tag.
std::vector<std::string> languageFallbacks(const std::string& tag);

// The game's language for a tag of a chain: the same tag, or for a bare
// language ("pt") the one the game has in it ("pt-BR"); "" when none.
std::string gameLanguageFor(const std::string& tag);

// The game's language for the tags asked for, most wanted first: the first
// that one of them reaches along its fallbacks before English, else "en".
std::string chooseLanguage(const std::vector<std::string>& wanted);

// The tags a desktop asks for, most wanted first, read from its environment
// through `env` (null or "" when a variable is not set): the locale of
// messages is LC_ALL, else LC_MESSAGES, else LANG; LANGUAGE, a list split by
// ':', comes before it, but only when that locale is set and is not "C" or
// "POSIX" (as gettext reads them).
std::vector<std::string> desktopLanguages(const std::function<const char*(const char*)>& env);

// The tags in a list split by ',' (the browser's languages, say), blanks left out.
std::vector<std::string> splitLanguageList(const std::string& list);

} // namespace engine
