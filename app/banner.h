// The one-line banner: the current tune's title, centred when it fits and
// scrolling with wrap-around when it does not, faded out and in on every
// change of tune, and the credits line shown once on request.
#pragma once

#include <cstdint>

#include "app/playlist.h"
#include "image/bitmap_font.h"
#include "image/image.h"
#include "platform/platform.h"

struct BannerState {
    Image* bannerStrip = nullptr;  // owned; the rendered text, 8 rows high
    int32_t bannerLevel = 0;       // grey level of the text now
    int32_t bannerTarget = 0;      // 0 fading out, 255 shown
    bool bannerSettled = true;      // the level has reached the target
    bool bannerReset = false;       // fade out and build the strip again
    bool creditsRequested = false;  // the next strip built is the credits line
    int32_t shownTuneIndex = 0;    // the tune index the banner last reacted to
    int32_t scrollPosition = 0;    // first strip column shown
    int32_t scrollDelay = 0;       // when negative, frames still to wait before scrolling
    bool scrollWraps = true;        // for a title; the credits line does not wrap
    uint32_t stripBuilds = 0;       // strips built so far: a new count is a new text
};

constexpr int32_t BannerFadeStep = 15;
constexpr int32_t BannerShown = 255;
constexpr int32_t CreditsDelayFrames = 100;
constexpr int32_t BannerWindowLeft = 30;
constexpr int32_t BannerWindowWidth = 191;
constexpr int32_t BannerCentreX = 125;
constexpr int32_t BannerCentreY = 58;
constexpr uint32_t BannerTextColor = 0xFFFFFFFF;
constexpr uint32_t BannerKeyColor = 0xFF000000;

// One frame of the banner's state machine: reacts to a change of tune or a
// reset, rebuilds the strip once the old text has faded out, scrolls, fades.
// The title shown is entry `tuneIndex` of `playlist` (an empty playlist
// holds one blank entry); without a playlist the strip is blank.
void advanceBanner(BannerState& banner, int32_t tuneIndex, const Tune* playlist,
                   const BitmapFont& font, const char* creditsLine);

// Finishes at once a change of text that the frames would fade out and in,
// for the first frame after a time without frames: the text of now (the
// tune `tuneIndex`'s title, or the credits line asked for) is built and
// shown fully. A banner settled on its text stays as it is.
void finishBannerChange(BannerState& banner, int32_t tuneIndex, const Tune* playlist,
                        const BitmapFont& font, const char* creditsLine);

// Draws the strip into the frame in the current grey level, clipped to it.
void drawBanner(const BannerState& banner, Image* frame);

// The rectangle drawBanner draws in, before clipping to the frame; empty
// without a strip.
platform::FrameRect bannerArea(const BannerState& banner);

// Frees the strip.
void releaseBanner(BannerState& banner);
