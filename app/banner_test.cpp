#include "app/banner.h"

#include <gtest/gtest.h>

#include <string>

#include "testkit/test_picture.h"

namespace {

// Every glyph inks only its leftmost column, so a strip shows one ink column
// per character at x = margin + 8k.
BitmapFont columnFont() {
    BitmapFont font;
    uint8_t glyphs[2048];
    for (uint8_t& row : glyphs) row = 0x80;
    font.loadBytes(glyphs, sizeof glyphs);
    return font;
}

const std::string shortTitle(23, 'a');   // 184 pixels: centred
const std::string wideTitle(24, 'b');    // 192 pixels: strip of 224, scrolls
const std::string credits(176, 'c');     // strip of 1440

class Banner : public ::testing::Test {
protected:
    BitmapFont font = columnFont();
    Tune tunes[2] = {};
    BannerState banner;
    int32_t tuneIndex = 0;

    void SetUp() override {
        setTitle(0, shortTitle);
        setTitle(1, wideTitle);
    }
    void TearDown() override { releaseBanner(banner); }
    void setTitle(int i, const std::string& title) {
        std::snprintf(tunes[i].title, sizeof tunes[i].title, "%s", title.c_str());
    }
    void advance(int frames = 1) {
        for (int i = 0; i < frames; ++i) advanceBanner(banner, tuneIndex, tunes, font, credits.c_str());
    }
    int stripWidth() const { return banner.bannerStrip ? banner.bannerStrip->width : -1; }
    // Frames until the level reaches `level`, at most `limit`.
    int framesUntilLevel(int level, int limit = 400) {
        int frames = 0;
        while (banner.bannerLevel != level && frames < limit) {
            advance();
            ++frames;
        }
        return frames;
    }
};

TEST_F(Banner, FirstFrameBuildsTheTitleAndFadesItIn) {
    advance();
    EXPECT_EQ(stripWidth(), 184);
    EXPECT_EQ(banner.bannerLevel, 15);
    EXPECT_EQ(framesUntilLevel(255), 16);  // 255 in frame 17
    EXPECT_TRUE(banner.bannerSettled);
}

TEST_F(Banner, ShortTitleIsCentredAndStill) {
    advance(30);
    for (int frame = 0; frame < 3; ++frame) {
        TestPicture picture(260, 70, 0xFF102030);
        drawBanner(banner, &picture.image);
        // Ink columns at 125 - 92 + 8k for k = 0..22, rows 54..61, white.
        for (int x = 0; x < 260; ++x) {
            const bool ink = x >= 33 && x < 33 + 184 && (x - 33) % 8 == 0;
            EXPECT_EQ(picture.at(x, 54), ink ? 0xFFFFFFFFu : 0xFF102030u) << x;
            EXPECT_EQ(picture.at(x, 61), picture.at(x, 54)) << x;
        }
        EXPECT_EQ(picture.at(33, 53), 0xFF102030u);
        EXPECT_EQ(picture.at(33, 62), 0xFF102030u);
        advance();
    }
}

TEST_F(Banner, WideTitleScrollsOneColumnPerFrameAndWraps) {
    tuneIndex = 1;
    banner.shownTuneIndex = 1;
    advance();
    ASSERT_EQ(stripWidth(), 224);
    EXPECT_EQ(banner.scrollPosition, 1);
    advance(222);
    EXPECT_EQ(banner.scrollPosition, 223);
    advance();
    EXPECT_EQ(banner.scrollPosition, 0);  // wrapped
    advance(5);
    // Frame column 30 + j shows strip column (5 + j) mod 224; the strip's ink
    // columns are 16 + 8k (k < 24), and the margins give the only gap.
    TestPicture picture(260, 70, 0);
    drawBanner(banner, &picture.image);
    for (int j = 0; j < 191; ++j) {
        const int s = (5 + j) % 224;
        const bool ink = s >= 16 && s < 208 && (s - 16) % 8 == 0;
        EXPECT_EQ(picture.at(30 + j, 58), ink ? 0xFFFFFFFFu : 0u) << j;
    }
    EXPECT_EQ(picture.at(29, 58), 0u);
    EXPECT_EQ(picture.at(221, 58), 0u);
}

TEST_F(Banner, ChangeOfTuneFadesOutThenInTheNewTitle) {
    advance(17);
    ASSERT_EQ(banner.bannerLevel, 255);
    tuneIndex = 1;
    EXPECT_EQ(framesUntilLevel(0), 17);
    EXPECT_EQ(stripWidth(), 184);  // still the old text while it fades
    advance();
    EXPECT_EQ(stripWidth(), 224);
    EXPECT_EQ(banner.bannerLevel, 15);
}

// After a time without frames the change of text is finished at once, from
// wherever its fades stood; a banner settled on its text is left as it is.
TEST_F(Banner, FinishingAChangeShowsTheTextOfNowFully) {
    struct Case {
        const char* what;
        int framesBefore;       // frames on the first title before the change
        int newTune;            // the tune now
        bool credits;           // the credits were asked for instead
        int framesAfter;        // frames that ran after the change, before the finish
        int32_t width;          // of the strip shown fully after the finish
    };
    const Case cases[] = {
        {"a change of tune no frame saw", 17, 1, false, 0, 224},
        {"a change of tune fading out", 17, 1, false, 5, 224},
        {"the new title fading in", 17, 1, false, 20, 224},
        {"the first title fading in at the start", 3, 0, false, 0, 184},
        {"the credits asked for", 17, 0, true, 0, 1440},
    };
    for (const Case& c : cases) {
        releaseBanner(banner);
        banner = BannerState{};
        tuneIndex = 0;
        advance(c.framesBefore);
        tuneIndex = c.newTune;
        if (c.credits) {
            banner.bannerReset = true;
            banner.creditsRequested = true;
        }
        advance(c.framesAfter);
        finishBannerChange(banner, tuneIndex, tunes, font, credits.c_str());
        EXPECT_EQ(stripWidth(), c.width) << c.what;
        EXPECT_EQ(banner.bannerLevel, BannerShown) << c.what;
        EXPECT_EQ(banner.bannerTarget, BannerShown) << c.what;
        EXPECT_TRUE(banner.bannerSettled) << c.what;
        // The frames go on from there as from any settled text.
        advance();
        EXPECT_EQ(stripWidth(), c.width) << c.what;
        EXPECT_EQ(banner.bannerLevel, BannerShown) << c.what;
    }

    // Settled: nothing moves, not even the scroll.
    tuneIndex = 1;
    releaseBanner(banner);
    banner = BannerState{};
    banner.shownTuneIndex = 1;
    advance(40);
    const BannerState before = banner;
    finishBannerChange(banner, tuneIndex, tunes, font, credits.c_str());
    EXPECT_EQ(banner.bannerStrip, before.bannerStrip);
    EXPECT_EQ(banner.scrollPosition, before.scrollPosition);
    EXPECT_EQ(banner.bannerLevel, BannerShown);
}

TEST_F(Banner, ChangeMidFadeReversesFromTheLevelReached) {
    advance(5);
    ASSERT_EQ(banner.bannerLevel, 75);
    tuneIndex = 1;
    advance();
    EXPECT_EQ(banner.bannerLevel, 60);
    EXPECT_EQ(framesUntilLevel(0), 4);
    advance();
    EXPECT_EQ(stripWidth(), 224);
}

TEST_F(Banner, CreditsStandScrollThroughAndHandBack) {
    advance(17);
    banner.bannerReset = true;
    banner.creditsRequested = true;
    EXPECT_EQ(framesUntilLevel(0), 17);
    advance();  // rebuilt: the credits fade in at scroll position 0
    ASSERT_EQ(stripWidth(), 1440);
    EXPECT_EQ(banner.scrollPosition, 0);
    advance(99);
    EXPECT_EQ(banner.scrollPosition, 0);  // 100 frames standing
    advance();
    EXPECT_EQ(banner.scrollPosition, 1);
    advance(1438);
    EXPECT_EQ(banner.scrollPosition, 1439);
    EXPECT_EQ(banner.bannerTarget, 255);
    advance();
    EXPECT_EQ(banner.scrollPosition, 1440);
    advance();  // the reset set at the end turns the fade around
    EXPECT_EQ(banner.bannerTarget, 0);
    framesUntilLevel(0);
    advance();
    EXPECT_EQ(stripWidth(), 184);  // the current title is back
    EXPECT_TRUE(banner.scrollWraps);
}

TEST_F(Banner, CreditsPastTheirEndLeaveEmptySpace) {
    banner.creditsRequested = true;
    advance(100 + 1400);  // built and standing for 100 frames, then 1400 columns on
    ASSERT_EQ(stripWidth(), 1440);
    ASSERT_EQ(banner.scrollPosition, 1400);
    TestPicture picture(260, 70, 0);
    drawBanner(banner, &picture.image);
    // Strip columns 1400..1439 hold the last ink column (1416 + 8 × 0...) and
    // the margin; nothing is drawn beyond the strip's end.
    for (int j = 0; j < 191; ++j) {
        const int s = 1400 + j;
        const bool ink = s < 1424 && (s - 16) % 8 == 0;
        EXPECT_EQ(picture.at(30 + j, 58) != 0u, ink) << j;
    }
}

TEST_F(Banner, CreditsInterrupted) {
    struct Case {
        const char* what;
        bool changeTune;
        int32_t expectedWidth;     // strip built after the interruption's fade-out
        int32_t expectedPosition;  // in the frame that builds it: a title scrolls at once
    };
    for (const Case c : {Case{"by a change of tune", true, 224, 1}, Case{"by a second request", false, 1440, 0}}) {
        releaseBanner(banner);
        banner = BannerState{};
        tuneIndex = 0;
        banner.creditsRequested = true;
        advance(150);
        ASSERT_EQ(stripWidth(), 1440) << c.what;
        ASSERT_GT(banner.scrollPosition, 0) << c.what;
        if (c.changeTune) {
            tuneIndex = 1;
        } else {
            banner.bannerReset = true;
            banner.creditsRequested = true;
        }
        framesUntilLevel(0);
        advance();
        EXPECT_EQ(stripWidth(), c.expectedWidth) << c.what;
        EXPECT_EQ(banner.scrollPosition, c.expectedPosition) << c.what;
    }
}

TEST_F(Banner, TuneChangeDuringFadeToCreditsStillShowsCredits) {
    advance(17);
    banner.bannerReset = true;
    banner.creditsRequested = true;
    advance(3);
    tuneIndex = 1;
    framesUntilLevel(0);
    advance();
    EXPECT_EQ(stripWidth(), 1440);
    banner.scrollPosition = 1440;  // skip to the end of the credits
    banner.scrollDelay = 0;
    advance();
    framesUntilLevel(0);
    advance();
    EXPECT_EQ(stripWidth(), 224);  // the new tune's title
}

TEST_F(Banner, DrawIsClippedToASmallFrame) {
    tuneIndex = 1;
    banner.shownTuneIndex = 1;
    advance(20);
    TestPicture small(100, 60, 0);  // ends inside the banner's window and rows
    drawBanner(banner, &small.image);
    // Rows 54..59 of columns 30..99 are drawn; everything else is left alone.
    int inked = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            if (small.at(x, y) != 0u) {
                ++inked;
                EXPECT_TRUE(x >= 30 && y >= 54) << x << "," << y;
            }
    EXPECT_GT(inked, 0);
    // A frame that lies wholly left and above the banner stays untouched.
    TestPicture tiny(20, 20, 0);
    drawBanner(banner, &tiny.image);
    EXPECT_EQ(tiny.data, std::vector<uint32_t>(400, 0));
}

TEST_F(Banner, FullyFadedTextIsDrawnBlack) {
    advance(17);
    tuneIndex = 1;
    framesUntilLevel(0);
    TestPicture picture(260, 70, 0xFF808080);
    drawBanner(banner, &picture.image);
    EXPECT_EQ(picture.at(33, 58), 0xFF000000u);
}

// The title comes from the playlist handed over, whatever the global count
// says (an empty playlist built elsewhere leaves it at 0); without a
// playlist the strip is blank.
TEST_F(Banner, TheTitleComesFromThePlaylistHandedOver) {
    const int32_t savedCount = tuneCount;
    tuneCount = 0;
    advance();
    tuneCount = savedCount;
    EXPECT_EQ(stripWidth(), 184);

    releaseBanner(banner);
    banner = BannerState{};
    advanceBanner(banner, 0, nullptr, font, credits.c_str());
    EXPECT_EQ(stripWidth(), 0);
}

}  // namespace
