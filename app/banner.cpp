#include "app/banner.h"

#include <algorithm>

#include "image/text_strip.h"

void advanceBanner(BannerState& b, int32_t tuneIndex, const Tune* playlist, const BitmapFont& font,
                   const char* creditsLine) {
    if (b.shownTuneIndex != tuneIndex || b.bannerReset) {
        b.bannerTarget = 0;
        b.shownTuneIndex = tuneIndex;
        b.bannerReset = false;
        b.bannerSettled = false;
    } else if (b.bannerSettled && b.bannerTarget == 0) {
        // The old text has faded out completely: build the next one.
        freeImage(b.bannerStrip);
        ++b.stripBuilds;
        if (!b.creditsRequested) {
            const char* title = playlist ? playlist[tuneIndex].title : "";
            b.bannerStrip = makeTextStrip(&font, title, BannerTextColor);
            b.scrollDelay = 0;
            b.scrollWraps = true;
        } else {
            // The player passes its own line (Player::creditsLine: the
            // built-in credits, or the line its settings give).
            b.bannerStrip = makeTextStrip(&font, creditsLine ? creditsLine : "", BannerTextColor);
            b.scrollDelay = -CreditsDelayFrames;
            b.scrollWraps = false;
        }
        b.scrollPosition = 0;
        b.creditsRequested = false;
        b.bannerReset = false;
        b.bannerTarget = BannerShown;
        b.bannerSettled = false;
    }

    if (b.scrollDelay < 0) {
        ++b.scrollDelay;
    } else {
        const int32_t w = b.bannerStrip ? b.bannerStrip->width : 0;
        if (b.scrollPosition < w) ++b.scrollPosition;
        if (b.scrollPosition >= w) {
            if (b.scrollWraps) b.scrollPosition = 0;
            else if (b.bannerTarget != 0) b.bannerReset = true;
        }
    }

    if (b.bannerLevel > b.bannerTarget)
        b.bannerLevel = std::max(b.bannerLevel - BannerFadeStep, b.bannerTarget);
    else if (b.bannerLevel < b.bannerTarget)
        b.bannerLevel = std::min(b.bannerLevel + BannerFadeStep, b.bannerTarget);
    if (b.bannerLevel == b.bannerTarget) b.bannerSettled = true;
}

void finishBannerChange(BannerState& b, int32_t tuneIndex, const Tune* playlist, const BitmapFont& font,
                        const char* creditsLine) {
    // A change not yet seen starts the fade-out.
    if (b.shownTuneIndex != tuneIndex || b.bannerReset) advanceBanner(b, tuneIndex, playlist, font, creditsLine);
    if (b.bannerTarget == 0) {
        // Faded out at once; the next frame of the machine builds the new text.
        b.bannerLevel = 0;
        b.bannerSettled = true;
        advanceBanner(b, tuneIndex, playlist, font, creditsLine);
    }
    b.bannerLevel = b.bannerTarget;
    b.bannerSettled = true;
}

namespace {

// Where the strip goes in the frame, before clipping: a strip as wide as the
// banner window or wider scrolls through it, a narrower one is centred.
struct StripPlace {
    int32_t dstX, dstY, width, srcX;
    bool wrap;
};

StripPlace placeOf(const BannerState& b, const Image& strip) {
    const int32_t dstY = BannerCentreY - strip.height / 2;
    if (strip.width >= BannerWindowWidth) return {BannerWindowLeft, dstY, BannerWindowWidth, b.scrollPosition, b.scrollWraps};
    return {BannerCentreX - strip.width / 2, dstY, strip.width, 0, false};
}

}  // namespace

platform::FrameRect bannerArea(const BannerState& b) {
    if (!b.bannerStrip) return {};
    const StripPlace at = placeOf(b, *b.bannerStrip);
    return {at.dstX, at.dstY, at.dstX + at.width, at.dstY + b.bannerStrip->height};
}

void drawBanner(const BannerState& b, Image* frame) {
    const Image* strip = b.bannerStrip;
    if (!strip || !frame) return;
    const StripPlace at = placeOf(b, *strip);
    int32_t dstX = at.dstX, width = at.width, srcX = at.srcX, dstY = at.dstY;
    const bool wrap = at.wrap;

    // Clip to the frame. Columns cut on the left move the source start with
    // them; rows cut at the top are left out through a view of the strip
    // that starts lower, since the blit always reads from the strip's top row.
    Image source = *strip;
    if (dstX < 0) {
        srcX -= dstX;
        width += dstX;
        dstX = 0;
    }
    if (dstY < 0) {
        if (-dstY >= source.height) return;
        source.height += dstY;
        source.pixels -= static_cast<int64_t>(dstY) * strip->width;
        source.bytes = reinterpret_cast<uint8_t*>(source.pixels);
        dstY = 0;
    }
    width = std::min(width, frame->width - dstX);
    const int32_t height = std::min(source.height, frame->height - dstY);
    if (width <= 0 || height <= 0) return;
    blitTextMasked(&source, frame, dstX, dstY, width, height, srcX, wrap, BannerKeyColor,
                   static_cast<uint8_t>(b.bannerLevel));
}

void releaseBanner(BannerState& b) {
    freeImage(b.bannerStrip);
    b.bannerStrip = nullptr;
}
