/*
 * Runs loadWidgetSprites on a real scratch folder opened as a directory package, then looks at the
 * shared widgetTable and the message boxes the fake recorded. The table is global, so the fixture
 * sets it up before each test and frees its sprites afterwards. Loading goes through the table in
 * order and stops at the first problem, which the failure checks rely on: widgets before the
 * failing one have sprites, the rest have none.
 */
#include <gtest/gtest.h>

#include <string>

#include "package/package.h"
#include "testkit/scratch_folder.h"
#include "testkit/window_test_support.h"

namespace {

// A folder of sprite files for a directory package, removed afterwards.
class SpriteFolder {
public:
    // The folder with a trailing '/', as a directory package takes it.
    std::string path() const { return scratch_.path.string() + "/"; }

    void write(const std::string& name, const std::string& bytes) { scratch_.write(name, bytes); }
    // An uncompressed 32-bit TGA of one colour.
    void writePicture(const std::string& name, int width, int height) {
        // The header is 18 bytes, with width and height stored low byte first. The files are
        // written under .png names, so loading them depends on the decoder going by the content.
        std::string tga(18, '\0');
        tga[2] = 2;
        tga[12] = static_cast<char>(width & 0xFF);
        tga[13] = static_cast<char>(width >> 8);
        tga[14] = static_cast<char>(height & 0xFF);
        tga[15] = static_cast<char>(height >> 8);
        tga[16] = 32;
        tga[17] = 8;
        // The bytes are blue, green, red, alpha, so each pixel reads back as the word 0xFFC08040.
        for (int i = 0; i < width * height; i++) tga += std::string("\x40\x80\xC0\xFF", 4);
        write(name, tga);
    }

private:
    ScratchFolder scratch_{"quorrel-sprites"};
};

// Index i must name the sprite of widget i, because the sizes and the expected failures are worked
// out from the index.
const char* const spriteNames[widgetCount] = {"play.png",     "pause.png", "bk.png",
                                              "fw.png",       "stop.png",  "minimize.png",
                                              "close.png",    "volumebar.png"};

int32_t someHandler(int32_t, int32_t, int32_t) { return 0; }

class WidgetSpritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_test::resetAll();
        initWidgetTable();
        ASSERT_TRUE(artwork.open(PackageMode::Directory, folder.path().c_str()));
    }
    void TearDown() override {
        // A failed load leaves later widgets without a sprite, so freeImage is given null pointers
        // here as well.
        for (Widget& w : widgetTable) freeImage(w.sprite);
        window_test::resetAll();
    }
    // Every sprite present, widget i sized (i + 2) × (i + 1), except `skip`.
    void writeAllBut(int32_t skip) {
        for (int32_t i = 0; i < widgetCount; i++)
            if (i != skip) folder.writePicture(spriteNames[i], i + 2, i + 1);
    }
    void expectFailureAt(int32_t index, const char* name) {
        EXPECT_FALSE(loadWidgetSprites(artwork));
        ASSERT_EQ(fake::state().messageBoxes.size(), 1u);
        const fake::MessageBoxRecord& box = fake::state().messageBoxes[0];
        EXPECT_EQ(box.text, "Loading button " + std::to_string(index) + " (" + name + ")");
        EXPECT_EQ(box.caption, "ERROR");
        EXPECT_EQ(box.kind, platform::MessageBoxKind::Error);
        for (int32_t i = 0; i < widgetCount; i++)
            EXPECT_EQ(widgetTable[static_cast<size_t>(i)].sprite != nullptr, i < index) << "widget " << i;
    }

    SpriteFolder folder;
    Package artwork;
};

TEST_F(WidgetSpritesTest, EachWidgetTakesItsSizeFromItsSprite) {
    writeAllBut(-1);
    // Sets the fields to the opposite of what loading leaves, so that the checks below show a real
    // reset.
    for (Widget& w : widgetTable) {
        w.pressed = true;
        w.hover = true;
        w.latched = true;
        w.onPointer = someHandler;
    }
    EXPECT_TRUE(loadWidgetSprites(artwork));
    for (int32_t i = 0; i < widgetCount; i++) {
        SCOPED_TRACE(i);
        const Widget& w = widgetTable[static_cast<size_t>(i)];
        ASSERT_NE(w.sprite, nullptr);
        EXPECT_EQ(w.sprite->width, i + 2);
        EXPECT_EQ(w.width, i + 2);
        EXPECT_EQ(w.height, i + 1);
        EXPECT_EQ(w.sprite->pixels[0], 0xFFC08040u);
        EXPECT_FALSE(w.pressed);
        EXPECT_FALSE(w.hover);
        EXPECT_TRUE(w.latched);  // belongs to the playback state
        EXPECT_EQ(w.onPointer, nullptr);
    }
    EXPECT_TRUE(fake::state().messageBoxes.empty());
}

TEST_F(WidgetSpritesTest, MissingSpriteEndsStartUpNamingTheButton) {
    writeAllBut(NextWidget);
    expectFailureAt(NextWidget, "fw.png");
}

TEST_F(WidgetSpritesTest, SpriteThatIsNoPictureEndsStartUpTheSameWay) {
    writeAllBut(StopWidget);
    // Written after the others, which left this name out. The single message box expected next
    // shows that the decoder reports nothing of its own for such bytes.
    folder.write("stop.png", "not a picture at all");
    expectFailureAt(StopWidget, "stop.png");
}

// A TGA sprite the decoder refuses shows the decoder's own message box first,
// then the player's.
TEST_F(WidgetSpritesTest, RefusedTgaSpriteShowsTheDecodersMessageThenTheButton) {
    writeAllBut(PlayWidget);
    // A bare header for a 1 × 1 picture of 16 bits. The explicit length keeps the zero bytes, the
    // first of which would otherwise end the string.
    folder.write("play.png", std::string("\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\20\0", 18));
    EXPECT_FALSE(loadWidgetSprites(artwork));
    ASSERT_EQ(fake::state().messageBoxes.size(), 2u);
    EXPECT_EQ(fake::state().messageBoxes[0].text, "TGALoader: Invalid texture information");
    EXPECT_EQ(fake::state().messageBoxes[0].caption, "ERROR");
    EXPECT_EQ(fake::state().messageBoxes[0].kind, platform::MessageBoxKind::Error);
    EXPECT_EQ(fake::state().messageBoxes[1].text, "Loading button 0 (play.png)");
}

TEST_F(WidgetSpritesTest, WidgetWithoutSpriteNameIsSkipped) {
    writeAllBut(PauseWidget);
    // The file is missing too, so success shows that the empty name was skipped and never looked
    // up.
    widgetTable[PauseWidget].spriteName[0] = '\0';
    EXPECT_TRUE(loadWidgetSprites(artwork));
    EXPECT_EQ(widgetTable[PauseWidget].sprite, nullptr);
    EXPECT_EQ(widgetTable[PauseWidget].width, 0);
    EXPECT_NE(widgetTable[StopWidget].sprite, nullptr);
}

}  // namespace
