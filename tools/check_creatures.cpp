// Checks that no two creature pictures of a set are too alike to tell apart
// on the board.
//
//   check_creatures <item dir> [--list N]
//
// Reads <item dir>/creatures.json and the sprites it names, compares every
// pair within the classic set (c) and within the full-body set (h), prints the
// closest pair of each set and fails when a pair of either set comes closer
// than creatures::MinDistance, or when two creatures of a set share a
// look-alike group (the "group" of their entries). --list N prints the N
// closest pairs of each set.

#include <SDL.h>
#include <SDL_image.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "creature_distance.h"

namespace {

struct Entry {
    std::string sprite;
    std::string name;
    // Creatures of one group are mixed up by players however their pictures
    // differ; a set holds at most one of each group.
    std::string group;
};

bool loadPicture(const std::filesystem::path& path, creatures::Picture& out) {
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded) {
        std::fprintf(stderr, "check_creatures: cannot read %s: %s\n", path.string().c_str(), IMG_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        std::fprintf(stderr, "check_creatures: cannot convert %s: %s\n", path.string().c_str(), SDL_GetError());
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        std::copy_n(row, static_cast<size_t>(rgba->w) * 4, &out.rgba[static_cast<size_t>(y) * rgba->w * 4]);
    }
    SDL_FreeSurface(rgba);
    return true;
}

std::string label(const Entry& e) {
    return e.name + " (" + e.sprite + ")";
}

void printPair(const char* lead, const std::vector<Entry>& entries, const creatures::Pair& p) {
    std::printf("%s%s and %s: %.3f (shape %.3f, colour %.3f)\n", lead, label(entries[static_cast<size_t>(p.first)]).c_str(),
                label(entries[static_cast<size_t>(p.second)]).c_str(), p.distance.total(), p.distance.shape,
                p.distance.colour);
}

// Returns how many pairs of the set are too close, or -1 when a picture
// cannot be read.
int checkSet(const char* title, const std::vector<Entry>& entries, const std::filesystem::path& itemDir, int list) {
    std::vector<creatures::Features> features;
    for (const Entry& e : entries) {
        creatures::Picture picture;
        if (!loadPicture(itemDir / (e.sprite + ".png"), picture)) return -1;
        features.push_back(creatures::describe(picture));
    }
    const std::vector<creatures::Pair> pairs = creatures::pairsByDistance(features);
    if (pairs.empty()) return 0;

    std::printf("check_creatures: %s, %zu pictures, closest pair ", title, entries.size());
    printPair("", entries, pairs.front());
    for (int i = 1; i < list && i < static_cast<int>(pairs.size()); ++i) printPair("    ", entries, pairs[static_cast<size_t>(i)]);

    int tooClose = 0;
    for (const creatures::Pair& p : pairs) {
        if (p.distance.total() >= creatures::MinDistance) break;
        ++tooClose;
        std::fprintf(stderr, "check_creatures: %s and %s are too alike: %.3f, at least %.3f needed\n",
                     label(entries[static_cast<size_t>(p.first)]).c_str(),
                     label(entries[static_cast<size_t>(p.second)]).c_str(), p.distance.total(), creatures::MinDistance);
    }
    return tooClose;
}

// Returns how many pairs of the set belong to one look-alike group.
int checkGroups(const std::vector<Entry>& entries) {
    int same = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        for (size_t j = i + 1; j < entries.size(); ++j) {
            if (entries[i].group.empty() || entries[i].group != entries[j].group) continue;
            ++same;
            std::fprintf(stderr, "check_creatures: %s and %s are both %s, which players mix up\n", label(entries[i]).c_str(),
                         label(entries[j]).c_str(), entries[i].group.c_str());
        }
    }
    return same;
}

int run(const std::filesystem::path& itemDir, int list) {
    std::ifstream in(itemDir / "creatures.json");
    if (!in) {
        std::fprintf(stderr, "check_creatures: cannot read %s\n", (itemDir / "creatures.json").string().c_str());
        return 1;
    }
    const nlohmann::json catalogue = nlohmann::json::parse(in, nullptr, false);
    if (!catalogue.is_array()) {
        std::fprintf(stderr, "check_creatures: %s is not a list of creatures\n", (itemDir / "creatures.json").string().c_str());
        return 1;
    }
    std::vector<Entry> classic, bodies;
    for (const auto& item : catalogue) {
        const std::string sprite = item.value("sprite", "");
        Entry e{sprite, item.value("name", sprite), item.value("group", "")};
        if (sprite.rfind('c', 0) == 0) classic.push_back(e);
        else if (sprite.rfind('h', 0) == 0) bodies.push_back(e);
    }

    const int closeClassic = checkSet("classic", classic, itemDir, list);
    const int closeBodies = checkSet("full bodies", bodies, itemDir, list);
    if (closeClassic < 0 || closeBodies < 0) return 1;
    const int failing = closeClassic + closeBodies + checkGroups(classic) + checkGroups(bodies);
    if (failing > 0) {
        std::fprintf(stderr, "check_creatures: %d pairs of creatures are too alike; change one of each pair in make_creatures.cpp\n",
                     failing);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int list = 1;
    bool usage = argc < 2 || argc % 2 != 0;
    for (int i = 2; !usage && i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--list") list = std::atoi(argv[i + 1]);
        else usage = true;
    }
    if (usage) {
        std::fprintf(stderr, "usage: check_creatures <item dir> [--list N]\n");
        return 2;
    }
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "check_creatures: SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    const int status = run(argv[1], list);
    SDL_Quit();
    return status;
}
