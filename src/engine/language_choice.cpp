/*
 * Turns language requests from a player, desktop or browser into one code from a fixed list. Raw
 * lists are first cut into tags by desktopLanguages or splitLanguageList, and chooseLanguage then
 * takes the tags in order of preference. For each it builds a chain with languageFallbacks, which
 * normalises the tag, and looks up the steps with gameLanguageFor until one gives a code. No state
 * changes between calls; the two static tables are constant.
 */
#include "engine/language_choice.h"

#include <cctype>
#include <map>

namespace engine {

namespace {
// False for an empty string, so an empty part never passes as a language, script or region. The
// cast matters because the ctype functions are undefined for negative char values.
bool allOf(const std::string& s, int (*is)(int)) {
    for (char c : s)
        if (!is(static_cast<unsigned char>(c))) return false;
    return !s.empty();
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Gives at least one part, so callers may read parts[0] even for "". Empty parts are kept: "a::b"
// gives "a", "" and "b".
std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t at = s.find(by, from);
        parts.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

// Expects normalised parts, as the comparison is case-sensitive. The first script or listed place
// decides, so "zh-Hans-TW" is simplified.
bool isTraditionalChinese(const std::vector<std::string>& parts) {
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        if (p == "Hans") return false;
        if (p == "Hant" || p == "TW" || p == "HK" || p == "MO") return true;
    }
    return false;
}
} // namespace

const std::vector<std::string>& gameLanguages() {
    static const std::vector<std::string> Codes = {"en", "vi", "es", "pt-BR", "fr", "de", "it",
                                                   "ru", "tr", "id", "ja", "ko", "zh-Hans"};
    return Codes;
}

std::string languageEndonym(const std::string& code) {
    static const std::map<std::string, std::string> Names = {
        {"en", "English"},       {"vi", "Tiếng Việt"},       {"es", "Español"},  {"pt-BR", "Português (Brasil)"},
        {"fr", "Français"},      {"de", "Deutsch"},          {"it", "Italiano"}, {"ru", "Русский"},
        {"tr", "Türkçe"},        {"id", "Bahasa Indonesia"}, {"ja", "日本語"},   {"ko", "한국어"},
        {"zh-Hans", "简体中文"},
    };
    auto it = Names.find(code);
    return it == Names.end() ? std::string() : it->second;
}

std::string normaliseLanguageTag(const std::string& tag) {
    std::string t = tag.substr(0, tag.find_first_of(".@"));
    for (char& c : t)
        if (c == '_') c = '-';
    std::vector<std::string> parts = split(t, '-');
    std::string language = lower(parts[0]);
    // The length check turns away "C" (one letter) and "POSIX" (five).
    if (!allOf(language, std::isalpha) || language.size() < 2 || language.size() > 3) return {};
    std::string out = language;
    bool script = false, region = false;
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        // A script counts only before a region, and each at most once; anything else ends the tag.
        if (!script && !region && p.size() == 4 && allOf(p, std::isalpha)) {
            out += "-" + upper(p.substr(0, 1)) + lower(p.substr(1));
            script = true;
        } else if (!region && ((p.size() == 2 && allOf(p, std::isalpha)) || (p.size() == 3 && allOf(p, std::isdigit)))) {
            out += "-" + upper(p);
            region = true;
        } else {
            break;
        }
    }
    return out;
}

std::vector<std::string> languageFallbacks(const std::string& tag) {
    std::string t = normaliseLanguageTag(tag);
    if (t.empty()) return {};
    std::vector<std::string> parts = split(t, '-');
    bool chinese = parts[0] == "zh";
    bool traditional = chinese && isTraditionalChinese(parts);
    std::vector<std::string> chain;
    // Skips duplicates: "zh-Hans-CN" would otherwise list "zh-Hans" twice, and "en-GB" would list
    // "en" twice.
    auto add = [&chain](const std::string& s) {
        for (const std::string& c : chain)
            if (c == s) return;
        chain.push_back(s);
    };
    for (size_t n = parts.size(); n >= 1; --n) {
        std::string step = parts[0];
        for (size_t i = 1; i < n; ++i) step += "-" + parts[i];
        if (chinese && n == 1) {
            // Bare "zh" must be left out too, since gameLanguageFor would match it to "zh-Hans".
            // So "zh-Hant-TW" gives "zh-Hant-TW", "zh-Hant", "en".
            if (traditional) break;
            add("zh-Hans");
        }
        add(step);
    }
    add("en");
    return chain;
}

std::string gameLanguageFor(const std::string& tag) {
    for (const std::string& code : gameLanguages())
        if (code == tag) return code;
    // A tag with a script or region must match exactly: "pt-PT" finds nothing here, and its later
    // step "pt" reaches "pt-BR".
    if (tag.find('-') != std::string::npos) return {};
    for (const std::string& code : gameLanguages())
        if (code.compare(0, tag.size() + 1, tag + "-") == 0) return code;
    return {};
}

std::string chooseLanguage(const std::vector<std::string>& wanted) {
    for (const std::string& tag : wanted) {
        std::vector<std::string> chain = languageFallbacks(tag);
        // The English that ends every chain stands for "nothing closer": it
        // counts only for a tag that asks for English itself.
        if (!chain.empty() && chain.front().substr(0, chain.front().find('-')) != "en") chain.pop_back();
        // With "nl" then "fr-CA" wanted, "nl" finds nothing once its "en" is dropped, and "fr-CA"
        // reaches "fr".
        for (const std::string& step : chain) {
            std::string code = gameLanguageFor(step);
            if (!code.empty()) return code;
        }
    }
    return "en";
}

std::vector<std::string> desktopLanguages(const std::function<const char*(const char*)>& env) {
    auto read = [&env](const char* name) -> std::string {
        // A null result becomes "", because a std::string cannot be built from a null pointer.
        const char* v = env ? env(name) : nullptr;
        return v ? v : "";
    };
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = read(name);
        // A variable set to "" counts as unset, and the next one is tried.
        if (!locale.empty()) break;
    }
    if (normaliseLanguageTag(locale).empty()) return {};
    std::vector<std::string> tags;
    for (const std::string& t : split(read("LANGUAGE"), ':'))
        if (!t.empty()) tags.push_back(t);
    // The locale goes last, as the choice when nothing in LANGUAGE matches. Tags stay raw here;
    // languageFallbacks normalises them.
    tags.push_back(locale);
    return tags;
}

std::vector<std::string> splitLanguageList(const std::string& list) {
    std::vector<std::string> tags;
    // Taken by value because the trimming below edits it.
    for (std::string t : split(list, ',')) {
        while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.erase(t.begin());
        while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
        if (!t.empty()) tags.push_back(t);
    }
    return tags;
}

} // namespace engine
