#pragma once
// The language the game's texts are read in: the player's choice in the
// settings, else the one the system or the page asks for. Its catalogue,
// Locale/<code>.mo among the assets, is read when the game starts and, after
// the choice changes, when the next scene is built, so a screen never shows
// two languages at once.
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Catalogue;
class Engine;
class Resources;
class Services;
} // namespace engine

namespace game {

// The player's choice: one of the game's languages, or "" to follow the
// system or the page (also for a stored value that is not one of them).
std::string chosenLanguage();
// Keeps the choice ("" follows the system again); the texts follow from the next scene on.
void setChosenLanguage(const std::string& code);

// What the settings step through: "" (automatic) first, then the game's languages.
const std::vector<std::string>& languageChoices();
// The choice after `choice`, round to the first after the last.
std::string nextLanguageChoice(const std::string& choice);

// The language the texts are read in now: the choice, else what `services` asks for.
std::string textsLanguage(engine::Services& services);

// The catalogue of `code` from the assets: empty for English, and for a file
// that is missing or not a sound catalogue, which is logged once.
engine::Catalogue readCatalogue(engine::Resources& resources, const std::string& code);

// Reads the catalogue of the texts' language and makes it current, now and
// whenever a scene is about to be built and the language has changed since;
// `changed` hears of each language it turns to, the first one too (the faces
// that draw it follow).
void followTextsLanguage(engine::Engine& engine, std::function<void(const std::string&)> changed = {});

// The face that draws a language's texts, its own name among them, plain or bold.
std::string languageFace(const std::string& code, bool bold);

} // namespace game
