/*
 * Feeds hand-built SDL events to translateEvent and checks the message, wParam and lParam that
 * come out, so both translation steps are tested together without a window or a running SDL. Small
 * builders make the events, and tables of cases hold the expected results. Separate tests cover
 * positions outside the window, enlarged windows and events that must give no message.
 */
#include "platform/linux_sdl_messages.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The builders zero the whole event first, so a field that a case does not set reads as 0 and not
// as garbage.
SDL_Event windowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

// `buttons` is a mask such as SDL_BUTTON_LMASK, unlike the button index that `button` takes.
SDL_Event motion(int32_t x, int32_t y, Uint32 buttons) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = buttons;
    return e;
}

// `type` chooses press or release. `clicks` is there to show that the click count does not change
// the message.
SDL_Event button(Uint32 type, Uint8 which, int32_t x, int32_t y, Uint8 clicks = 1) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = clicks;
    return e;
}

// `modifiers` takes KMOD_ bits, which may be combined, as in the case with right shift and num
// lock.
SDL_Event key(SDL_Keycode sym, uint16_t modifiers = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = modifiers;
    return e;
}

// A press that SDL marks as a repeat: it does so for the server's autorepeat,
// and for a press that follows the key's release within 2 ms, as presses sent
// in a burst do.
SDL_Event repeated(SDL_Keycode sym) {
    SDL_Event e = key(sym);
    e.key.repeat = 1;
    return e;
}

SDL_Event ofType(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// One row of the table: an event and the exact message it must become. `name` only labels a
// failure.
struct Case {
    const char* name;
    SDL_Event event;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// Runs at the default scale of 1, so the expected positions equal those of the events. Rows that
// look alike pin down distinctions: a right-held move must not report the left button, and control
// must not count as shift.
TEST(TranslateEvent, MessagesWithTheirParameters) {
    const Case cases[] = {
        {"focus gained", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), WM_ACTIVATE, 1, 0},
        {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WM_ACTIVATE, 0, 0},
        {"exposed", windowEvent(SDL_WINDOWEVENT_EXPOSED), WM_PAINT, 0, 0},
        {"close", windowEvent(SDL_WINDOWEVENT_CLOSE), WM_CLOSE, 0, 0},
        {"quit", ofType(SDL_QUIT), WM_CLOSE, 0, 0},
        {"display", ofType(SDL_DISPLAYEVENT), WM_DISPLAYCHANGE, 0, 0},
        {"move", motion(10, 20, 0), WM_MOUSEMOVE, 0, makePointParam(10, 20)},
        {"drag", motion(10, 20, SDL_BUTTON_LMASK), WM_MOUSEMOVE, MK_LBUTTON, makePointParam(10, 20)},
        {"right-held move", motion(1, 2, SDL_BUTTON_RMASK), WM_MOUSEMOVE, 0, makePointParam(1, 2)},
        {"left down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6), WM_LBUTTONDOWN, MK_LBUTTON,
         makePointParam(5, 6)},
        {"double click is a plain press", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6, 2),
         WM_LBUTTONDOWN, MK_LBUTTON, makePointParam(5, 6)},
        {"left up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 7, 8), WM_LBUTTONUP, 0, makePointParam(7, 8)},
        {"right down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3, 4), WM_RBUTTONDOWN, 2,
         makePointParam(3, 4)},
        {"escape", key(SDLK_ESCAPE), WM_KEYDOWN, VK_ESCAPE, 0},
        {"letter", key(SDLK_q), WM_KEYDOWN, 'Q', 0},
        {"digit", key(SDLK_7), WM_KEYDOWN, '7', 0},
        {"unnamed key", key(SDLK_F5), WM_KEYDOWN, 0, 0},
        {"a press marked as a repeat is a press", repeated(SDLK_DOWN), WM_KEYDOWN, VK_DOWN, 0},
        {"left shift", key(SDLK_RIGHT, KMOD_LSHIFT), WM_KEYDOWN, VK_RIGHT, KeyShift},
        {"right shift with num lock", key(SDLK_LEFT, KMOD_RSHIFT | KMOD_NUM), WM_KEYDOWN, VK_LEFT, KeyShift},
        {"control is not shift", key(SDLK_LEFT, KMOD_LCTRL), WM_KEYDOWN, VK_LEFT, 0},
    };
    for (const Case& c : cases) {
        // Adds the row's name to failures in this pass, as the assertions below are the same for
        // all rows. A failed ASSERT_TRUE ends the whole test, leaving later rows unchecked, while
        // a failed EXPECT_EQ lets them run.
        SCOPED_TRACE(c.name);
        TranslatedMessage m{};
        ASSERT_TRUE(translateEvent(c.event, &m));
        EXPECT_EQ(m.message, c.message);
        EXPECT_EQ(m.wParam, c.wParam);
        EXPECT_EQ(m.lParam, c.lParam);
    }
}

// A drag can leave the window on the left or top. Each coordinate has 16 bits in lParam, so it
// must be read back as signed: -5 read as unsigned would be 65531.
TEST(TranslateEvent, PositionsLeftOfAndAboveTheWindowStayNegative) {
    TranslatedMessage m{};
    ASSERT_TRUE(translateEvent(motion(-5, -300, SDL_BUTTON_LMASK), &m));
    EXPECT_EQ(pointParamX(m.lParam), -5);
    EXPECT_EQ(pointParamY(m.lParam), -300);
    // Beyond the 16-bit range the position is clamped, keeping its sign.
    ASSERT_TRUE(translateEvent(motion(40000, -40000, 0), &m));
    // Plain truncation to 16 bits would turn 40000 into -25536 and -40000 into 25536, putting the
    // pointer on the opposite side.
    EXPECT_EQ(pointParamX(m.lParam), 32767);
    EXPECT_EQ(pointParamY(m.lParam), -32768);
}

// Division rounds down, so every screen pixel of an enlarged skin pixel gives the same position:
// at scale 2, x = 499 gives 249. Rounding toward zero would turn -1 into 0, a position inside the
// window; rounding down gives -1, and -3 gives -2.
TEST(TranslateEvent, OnAnEnlargedWindowPositionsAreInSkinPixels) {
    // `x` and `y` are the expected skin pixels; the event holds the window's own coordinates.
    struct Scaled {
        SDL_Event event;
        int32_t scale;
        int x, y;
    };
    const Scaled cases[] = {
        {motion(499, 303, 0), 2, 249, 151},
        {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 5), 2, 1, 2},
        {button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 11, 9), 3, 3, 3},
        {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 8, 8), 4, 2, 2},
        {motion(-1, -3, SDL_BUTTON_LMASK), 2, -1, -2},  // outside stays outside
        {motion(7, 7, 0), 1, 7, 7},
    };
    for (const Scaled& c : cases) {
        TranslatedMessage m{};
        ASSERT_TRUE(translateEvent(c.event, &m, c.scale));
        EXPECT_EQ(pointParamX(m.lParam), c.x) << "scale " << c.scale;
        EXPECT_EQ(pointParamY(m.lParam), c.y) << "scale " << c.scale;
    }
}

// The refusals come from both steps: the window move, key release and text input are dropped by
// inputEventOf, while the right release and middle press become neutral events that messageOf
// turns down.
TEST(TranslateEvent, IgnoredEvents) {
    const SDL_Event ignored[] = {
        windowEvent(SDL_WINDOWEVENT_MOVED),
        button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, 0),
        button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 0, 0),
        ofType(SDL_KEYUP),
        ofType(SDL_TEXTINPUT),
    };
    for (const SDL_Event& e : ignored) {
        TranslatedMessage m{};
        EXPECT_FALSE(translateEvent(e, &m)) << "event type " << e.type;
    }
}

}  // namespace
}  // namespace platform
