/*
 * Turns a stored language code into the catalogue the game's texts are read from. A stored code
 * counts only if it is in the engine's language list; otherwise the services' language is used.
 * followTextsLanguage ties this together: it resolves the code once at the call and again before
 * each scene, and loads a catalogue only when the code differs from the last one applied.
 */
#include "game/language/texts_language.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/language_choice.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "game/progress/save.h"
#include "game/ui/ui_kit.h"

namespace game {

namespace {
bool isGameLanguage(const std::string& code) {
    const auto& all = engine::gameLanguages();
    return std::find(all.begin(), all.end(), code) != all.end();
}
} // namespace

std::string chosenLanguage() {
    std::string code = Save::getLanguage();
    return isGameLanguage(code) ? code : std::string();
}

// A code outside the list is stored as "", which also wipes the earlier choice.
void setChosenLanguage(const std::string& code) { Save::setLanguage(isGameLanguage(code) ? code : std::string()); }

const std::vector<std::string>& languageChoices() {
    static const std::vector<std::string> Choices = [] {
        std::vector<std::string> c{""};
        c.insert(c.end(), engine::gameLanguages().begin(), engine::gameLanguages().end());
        return c;
    }();
    return Choices;
}

std::string nextLanguageChoice(const std::string& choice) {
    const auto& all = languageChoices();
    auto it = std::find(all.begin(), all.end(), choice);
    // The increment runs only after a successful find, so an unknown choice and the last one both
    // lead to "".
    if (it == all.end() || ++it == all.end()) return all.front();
    return *it;
}

std::string textsLanguage(engine::Services& services) {
    std::string chosen = chosenLanguage();
    return chosen.empty() ? services.playerLanguage() : chosen;
}

engine::Catalogue readCatalogue(engine::Resources& resources, const std::string& code) {
    // Returns before the lookup, so English never logs the warning below.
    if (code == "en") return {};
    const std::string path = "Locale/" + code + ".mo";
    std::optional<std::string> bytes;
    if (!resources.resolve(path, {""}).empty()) bytes = resources.loadText(path);
    if (!bytes) {
        engine::Log::warn("Language", "no catalogue " + path + ": the texts stay English");
        return {};
    }
    return engine::Catalogue::fromMo(*bytes, path);
}

void followTextsLanguage(engine::Engine& e, std::function<void(const std::string&)> changed) {
    std::string stored = Save::getLanguage();
    // Stored but rejected by chosenLanguage: the value is not in the list.
    if (!stored.empty() && chosenLanguage().empty())
        engine::Log::warn("Language", "the stored language \"" + stored +
                                          "\" is not one of the game's: the texts follow the system's or the page's languages");
    // Shared because the scene hook holds a copy of the lambda: the copy must see what the direct
    // call below applied, or the first scene would load the same catalogue again. It starts empty,
    // so the first call always loads.
    auto current = std::make_shared<std::optional<std::string>>();
    auto follow = [&e, current, changed = std::move(changed)] {
        std::string code = textsLanguage(e.services());
        if (*current == code) return;
        *current = code;
        // Set before the callback, so `changed` already runs with the new catalogue.
        engine::setCurrentCatalogue(readCatalogue(e.resources(), code));
        if (changed) changed(code);
        engine::Log::debug([&code] { return engine::Log::format("Language", "the texts are read in " + code); });
    };
    follow();
    e.scenes().setBeforeEachScene(follow);
}

std::string languageFace(const std::string& code, bool bold) {
    // The build cuts the names of these three from Noto Sans CJK (cmake/fonts.cmake).
    if (code == "ja" || code == "ko" || code == "zh-Hans") return bold ? "Fonts/LanguageNames+bold" : "Fonts/LanguageNames";
    return bold ? ui::BoldFont : "Fonts/DejaVuSans";
}

} // namespace game
