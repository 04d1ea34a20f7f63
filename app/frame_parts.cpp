/*
 * Describes what each part of the frame shows now, compares that with what the last frame showed,
 * and redraws only where they differ. partsNow fills one FramePart per index, drawPart paints the
 * part with the same index, and composeChanges decides which indices need it. FrameParts carries
 * the memory between calls: `shown` is compared and then replaced, and `valid` forces a whole
 * composition while false. Since the old pixels are built upon, the same frame and the same
 * FrameParts must be passed together each time.
 */
#include "app/frame_parts.h"

#include <algorithm>

#include "app/pixel_copy.h"
#include "app/time_display.h"

using platform::FrameRect;

// Pictures compare by address, not by content: one repainted in place counts as unchanged unless
// one of the values changes with it.
bool PartLook::operator==(const PartLook& other) const {
    return picture == other.picture && std::equal(values, values + 4, other.values);
}

namespace {

// These indices continue after the widgets' and set the drawing order. TimePart must stay last:
// partsNow clips the parts before it in one loop, and drawPart takes it as the remaining case.
constexpr int32_t BannerPart = widgetCount, LeftMeterPart = widgetCount + 1, RightMeterPart = widgetCount + 2,
                  VolumePart = widgetCount + 3, TimePart = widgetCount + 4;

FrameRect rectOf(int32_t left, int32_t top, int32_t width, int32_t height) {
    return {left, top, left + width, top + height};
}

bool sameRect(const FrameRect& a, const FrameRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Right and bottom edges are exclusive, so areas that only share an edge (20 to 40 and 40 to 60)
// do not overlap. An empty area overlaps nothing, which keeps hidden parts from being redrawn.
bool overlap(const FrameRect& a, const FrameRect& b) {
    return !a.empty() && !b.empty() && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool within(const FrameRect& a, const FrameRect& outer) {
    return a.left >= outer.left && a.top >= outer.top && a.right <= outer.right && a.bottom <= outer.bottom;
}

// Both the area and the drawing of a sprite depend on this one test, so the two cannot disagree.
bool spriteLit(const Widget& w) {
    return w.isButton && w.sprite && w.height > 0 && ((w.pressed && w.armed) || w.latched);
}

FramePart spritePart(const Widget& w) {
    if (!spriteLit(w)) return {};
    return {rectOf(w.left, w.top, w.width, w.height), {w.sprite, {}}};
}

// The scroll position counts only for a strip at least as wide as the window; for a narrower one
// it is held at 0, so that a moving position causes no redraw.
FramePart bannerPart(const BannerState& b) {
    if (!b.bannerStrip) return {};
    const bool scrolls = b.bannerStrip->width >= BannerWindowWidth;
    return {bannerArea(b),
            {b.bannerStrip,
             {static_cast<int32_t>(b.stripBuilds), b.bannerLevel, scrolls ? b.scrollPosition : 0, b.scrollWraps}}};
}

FramePart meterPart(const Image* image, int32_t left, int32_t top, int32_t level, int32_t peak) {
    if (!image) return {};
    return {rectOf(left, top, image->width, image->height), {image, {level, peak}}};
}

FramePart volumePart(const Widget& w, int32_t percent) {
    if (!w.sprite) return {};
    return {rectOf(w.left, w.top, w.sprite->width, w.height), {w.sprite, {percent}}};
}

// The time's box is measured only when the time shown changes.
FramePart timePart(const BitmapFont& font, int32_t seconds, const FramePart& shown, const Image& frame) {
    FramePart part{{}, {&font, {seconds}}};
    // The remembered area is already clipped and can be reused as it is. In a fresh FrameParts the
    // remembered picture is null, which never equals the font's address, so the first call
    // measures.
    part.area = part.look == shown.look ? shown.area : platform::clipRect(elapsedTimeArea(font, seconds), frame.width, frame.height);
    return part;
}

void partsNow(const FrameContent& c, const Image& frame, const FrameParts& parts,
              std::array<FramePart, FramePartCount>& now) {
    const WidgetTable& widgets = *c.widgets;
    for (int32_t i = 0; i < widgetCount; i++) now[i] = spritePart(widgets[i]);
    now[BannerPart] = bannerPart(*c.banner);
    now[LeftMeterPart] = meterPart(c.leftMeter, LeftMeterX, LeftMeterY, c.meters->levelLeft, c.meters->peakLeft);
    now[RightMeterPart] =
        meterPart(c.rightMeter, RightMeterX, RightMeterY, c.meters->levelRight, c.meters->peakRight);
    now[VolumePart] = volumePart(widgets[VolumeWidget], c.volumePercent);
    // Clipping keeps the changed rectangles, and the copies from the base picture made from them,
    // inside the frame.
    for (int32_t i = 0; i < TimePart; i++) now[i].area = platform::clipRect(now[i].area, frame.width, frame.height);
    now[TimePart] = timePart(*c.font, c.elapsedSeconds, parts.shown[TimePart], frame);
}

// Paints the whole part, not just its share of a changed area; composeChanges widens the changed
// area because of this.
void drawPart(int32_t index, Image* frame, const FrameContent& c) {
    if (index < widgetCount) {
        const Widget& w = (*c.widgets)[index];
        if (spriteLit(w)) copyPixels(frame, w.left, w.top, w.sprite, 0, 0, w.width, w.height);
    } else if (index == BannerPart) {
        drawBanner(*c.banner, frame);
    } else if (index == LeftMeterPart) {
        drawMeters(frame, *c.meters, c.leftMeter, nullptr);
    } else if (index == RightMeterPart) {
        drawMeters(frame, *c.meters, nullptr, c.rightMeter);
    } else if (index == VolumePart) {
        drawVolumeBar(frame, (*c.widgets)[VolumeWidget], c.volumePercent);
    } else {
        drawElapsedTime(frame, *c.font, c.elapsedSeconds);
    }
}

bool touchesAny(const FrameRect& a, const FrameRect* rects, int32_t count) {
    return std::any_of(rects, rects + count, [&](const FrameRect& r) { return overlap(a, r); });
}

// The area must fit in a single rectangle. One covered only by two together answers false, which
// costs an extra redraw but no wrong pixels.
bool withinOne(const FrameRect& a, const FrameRect* rects, int32_t count) {
    return std::any_of(rects, rects + count, [&](const FrameRect& r) { return within(a, r); });
}

}  // namespace

void drawWidgetSprites(Image* frame, const WidgetTable& table) {
    for (const Widget& w : table)
        if (spriteLit(w)) copyPixels(frame, w.left, w.top, w.sprite, 0, 0, w.width, w.height);
}

void composeWhole(Image* frame, const FrameContent& c) {
    copyPixels(frame, 0, 0, c.base, 0, 0, c.base->width, c.base->height);
    for (int32_t i = 0; i < FramePartCount; i++) drawPart(i, frame, c);
}

platform::FrameChanges composeChanges(Image* frame, const FrameContent& c, FrameParts& parts) {
    std::array<FramePart, FramePartCount> now;
    partsNow(c, *frame, parts, now);
    if (!parts.valid) {
        composeWhole(frame, c);
        parts.shown = now;
        parts.valid = true;
        return {};
    }
    FrameRect* changed = parts.changed.data();
    int32_t count = 0;
    for (int32_t i = 0; i < FramePartCount; i++) {
        const FramePart& was = parts.shown[i];
        if (now[i].look == was.look && sameRect(now[i].area, was.area)) continue;
        // The union covers the old place, to be wiped, and the new one, to be drawn. Each part
        // adds at most one rectangle here and one below, hence the doubled size of `changed`.
        const FrameRect r = platform::uniteRects(was.area, now[i].area);
        if (!r.empty()) changed[count++] = r;
    }
    // A part drawn again must lie wholly where the base picture went back,
    // or it would cover the parts after it outside: the changed area grows
    // by such parts until none is left. Each part is added at most once.
    for (bool grown = true; grown;) {
        grown = false;
        // Growth can chain: a change at 20 to 40 adds a part at 30 to 60, which then touches one
        // at 50 to 80. That one may come earlier in the order, so the passes repeat until one adds
        // nothing.
        for (const FramePart& part : now) {
            if (!touchesAny(part.area, changed, count) || withinOne(part.area, changed, count)) continue;
            changed[count++] = part.area;
            grown = true;
        }
    }
    // The base goes back everywhere before any part is drawn; as the rectangles may overlap, a
    // later copy would otherwise wipe a part just drawn.
    for (int32_t k = 0; k < count; k++) {
        const FrameRect& r = changed[k];
        copyPixels(frame, r.left, r.top, c.base, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    for (int32_t i = 0; i < FramePartCount; i++)
        if (touchesAny(now[i].area, changed, count)) drawPart(i, frame, c);
    parts.shown = now;
    // The answer points into parts.changed, so it holds only until the next call with the same
    // `parts`.
    return {changed, count, false};
}
