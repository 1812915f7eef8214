/*
 * Checks how the engine's resource store answers for texts, sprites and templates, each test
 * working on a small folder made just for it. The fixture fills the folder and opens an engine on
 * its inner Level directory, so whatever lies beside Level is outside the assets. Sprites go
 * through two stages: loading finds the size, and decoding comes later, when the texture is first
 * read, on a preload, or when waiting pictures are worked off. A fake render device records the
 * decodes, and a log capture shows that a failure is reported once.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "engine/log.h"
#include "support/capture_device.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The engine is held by pointer because its asset folder has to exist and be filled before it is
// constructed.
class ResourcesTest : public ::testing::Test {
protected:
    // The process and the fixture name the folder: tests run as processes of their
    // own at once, and under the sanitizers each lays out its memory the same way.
    fs::path root = fs::temp_directory_path() / ("twinpath-res-" + std::to_string(::getpid()) + "-" +
                                                 std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::unique_ptr<Engine> engine;
    void SetUp() override {
        fs::create_directories(root / "Level" / "Data");
        // Each stream is a temporary that closes at the end of its statement, so the file is
        // complete before the engine is made.
        std::ofstream(root / "Level" / "Data" / "7.json") << R"({"info":[]})";
        std::ofstream(root / "secret.txt") << "outside";
        engine = std::make_unique<Engine>(EngineConfig{(root / "Level").string(), 1});
    }
    void TearDown() override {
        // The engine goes first, so that it is no longer alive when its asset folder is deleted.
        engine.reset();
        fs::remove_all(root);
    }
};

TEST_F(ResourcesTest, TextByPathWithoutExtension) {
    auto text = engine->resources().loadText("Data/7");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"({"info":[]})");
}

TEST_F(ResourcesTest, MissingResourcesAreLoggedOnceAndSurvived) {
    LogCapture capture;
    EXPECT_FALSE(engine->resources().loadText("Data/8"));
    // Asking again for the same path must fail again, yet the count below stays at 1.
    EXPECT_FALSE(engine->resources().loadText("Data/8"));
    EXPECT_EQ(engine->resources().loadSprite("Images/none"), nullptr);
    EXPECT_EQ(engine->resources().instantiate("Prefab/Nothing"), nullptr);
    EXPECT_EQ(engine->resources().instantiate("Prefab/Nothing"), nullptr);
    EXPECT_EQ(capture.count("\"Data/8\""), 1);
    EXPECT_EQ(capture.count("\"Images/none\""), 1);
    EXPECT_EQ(capture.count("\"Prefab/Nothing\""), 1);
}

TEST_F(ResourcesTest, SpritesKeepTheirSizeWithoutARenderer) {
    // A 3 × 2 PNG header is all a sprite's size needs.
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 0, 0, 3, 0, 0, 0, 2, 8, 6, 0, 0, 0};
    // The length comes from sizeof because the array holds zero bytes, at which a C string would
    // end.
    std::ofstream(root / "Level" / "tiny.png", std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
    std::ofstream(root / "Level" / "broken.png") << "not a picture";
    const Sprite* s = engine->resources().loadSprite("tiny");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, "tiny");
    EXPECT_EQ(s->pixelWidth, 3);
    EXPECT_EQ(s->pixelHeight, 2);
    // 3 pixels measure 0.03 units, which makes a hundred pixels to the unit.
    EXPECT_FLOAT_EQ(s->bounds().x, 0.03f);
    LogCapture capture;
    // This file has no picture header, so no size can be read and loading itself fails, with no
    // device involved.
    EXPECT_EQ(engine->resources().loadSprite("broken"), nullptr);
    EXPECT_TRUE(capture.contains("\"broken\""));
}

// A renderer that counts the pictures it decodes; "broken" files do not decode.
class DecodingDevice : public testing_support::CaptureDevice {
public:
    // File names without folder or extension, in the order of the decode calls; failed tries are
    // listed too, so a retry would show up as a duplicate.
    std::vector<std::string> decoded;
    engine::TextureInfo loadTexture(const std::string& file) override {
        decoded.push_back(fs::path(file).stem().string());
        if (decoded.back() == "broken") return {};
        // The list has just grown, so ids start at 1 and differ for each call; 0 stays free to
        // mean no texture.
        return {static_cast<TextureId>(decoded.size()), 3, 2};
    }
};

TEST_F(ResourcesTest, APictureIsDecodedOnceWhenFirstDrawnOrReadAhead) {
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 0, 0, 3, 0, 0, 0, 2, 8, 6, 0, 0, 0};
    // All three files hold the same bytes. "broken" therefore loads like the others, and only the
    // device's answer to its name makes the decoding fail.
    for (const char* name : {"a", "b", "broken"})
        std::ofstream(root / "Level" / (std::string(name) + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png), sizeof png);
    DecodingDevice device;
    engine->setRenderDevice(&device);
    const Sprite* a = engine->resources().loadSprite("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->pixelWidth, 3) << "the size is known before the picture is decoded";
    EXPECT_TRUE(device.decoded.empty());
    // Converting the texture field to a TextureId is what triggers the decoding; the next read
    // must give the same id without another call to the device.
    TextureId first = a->texture;
    EXPECT_NE(first, 0);
    EXPECT_EQ(static_cast<TextureId>(a->texture), first);
    EXPECT_EQ(engine->resources().loadSprite("a"), a);
    EXPECT_TRUE(engine->resources().preload("b"));
    EXPECT_EQ(device.decoded, (std::vector<std::string>{"a", "b"})) << "each once; a read ahead decodes at once";

    // A file that starts like a picture but does not decode draws as no texture, reported once.
    LogCapture capture;
    const Sprite* broken = engine->resources().loadSprite("broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(static_cast<TextureId>(broken->texture), 0);
    // The failure has to be remembered like a success: a second read gives 0 again without another
    // decode or log line.
    EXPECT_EQ(static_cast<TextureId>(broken->texture), 0);
    EXPECT_EQ(std::count(device.decoded.begin(), device.decoded.end(), "broken"), 1);
    EXPECT_EQ(capture.count("\"broken\""), 1);
    EXPECT_FALSE(engine->resources().preload("broken"));
    // The device is a local and dies at the end of this test, while the engine lives on until
    // TearDown, so it must be detached here.
    engine->setRenderDevice(nullptr);
}

TEST_F(ResourcesTest, WaitingPicturesAreDecodedAheadAFewAtATimeEachOnce) {
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 0, 0, 3, 0, 0, 0, 2, 8, 6, 0, 0, 0};
    for (const char* name : {"a", "b", "c", "d", "e"})
        std::ofstream(root / "Level" / (std::string(name) + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png), sizeof png);
    DecodingDevice device;
    engine->setRenderDevice(&device);
    EXPECT_EQ(engine->resources().decodeWaiting(10), 0u) << "nothing waits before a sprite is loaded";
    for (const char* name : {"a", "b", "c", "d", "e"}) ASSERT_NE(engine->resources().loadSprite(name), nullptr);
    EXPECT_TRUE(device.decoded.empty());
    TextureId drawn = engine->resources().loadSprite("c")->texture; // drawn before the rest
    EXPECT_NE(drawn, 0);
    // The result is the number still waiting, not the number decoded. Five were loaded and "c" is
    // already drawn, so 4 wait; this call decodes 2 and leaves 2.
    EXPECT_EQ(engine->resources().decodeWaiting(2), 2u);
    EXPECT_EQ(device.decoded.size(), 3u);
    // Decodes the last 2 and leaves 0; the call after it finds nothing to do.
    EXPECT_EQ(engine->resources().decodeWaiting(2), 0u);
    EXPECT_EQ(engine->resources().decodeWaiting(2), 0u);
    std::vector<std::string> sorted = device.decoded;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"a", "b", "c", "d", "e"})) << "each decoded once";
    for (const char* name : {"a", "b", "d", "e"})
        EXPECT_NE(static_cast<TextureId>(engine->resources().loadSprite(name)->texture), 0) << name;
    EXPECT_EQ(device.decoded.size(), 5u) << "a picture decoded ahead is not decoded again when drawn";
    engine->setRenderDevice(nullptr);
}

TEST_F(ResourcesTest, PathsCannotLeaveTheAssetFolder) {
    // One path climbs out with "..", the other is absolute; both name the fixture's secret.txt
    // without its extension.
    EXPECT_FALSE(engine->resources().loadText("../secret"));
    EXPECT_FALSE(engine->resources().loadText((root / "secret").string()));
}

TEST_F(ResourcesTest, TemplatesBuildCompleteTreesUnderTheirParent) {
    struct Marker : Component {
        bool sawChild = false;
        void awake() override { sawChild = gameObject()->find("Back") != nullptr; }
    };
    // Marker is added before "Back" exists. If awake ran inside addComponent, it would find no
    // child and sawChild would stay false.
    engine->resources().registerTemplate("item", [](Engine& e, GameObject* parent) {
        GameObject* o = e.createObject("item", parent);
        o->addComponent<Marker>();
        e.createObject("Back", o);
        return o;
    });
    GameObject* board = engine->createObject("Board");
    GameObject* a = engine->resources().instantiate("item", board);
    GameObject* b = engine->resources().instantiate("item", board);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->parent(), board);
    EXPECT_TRUE(a->getComponent<Marker>()->sawChild) << "awake runs once the template is whole";
    EXPECT_EQ(board->childCount(), 2u);
}

} // namespace
