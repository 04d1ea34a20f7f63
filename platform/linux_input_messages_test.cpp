/*
 * Checks the key symbol table case by case, then sends single events through messageOf and looks
 * at the message, its parameters and the events that must make none.
 */
#include "platform/linux_input_messages.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace platform {
namespace {

TEST(KeysymTranslation, VirtualKeys) {
    struct Case {
        uint32_t keysym;
        uintptr_t virtualKey;
    };
    // The last entries expect 0: a function key, a modifier, no symbol at all, and a punctuation
    // mark, whose symbol lies outside the letter and digit ranges.
    const Case cases[] = {
        {XKB_KEY_Escape, VK_ESCAPE}, {XKB_KEY_space, VK_SPACE}, {XKB_KEY_Left, VK_LEFT},
        {XKB_KEY_Right, VK_RIGHT},   {XKB_KEY_Up, VK_UP},       {XKB_KEY_Down, VK_DOWN},
        {XKB_KEY_KP_Left, VK_LEFT},  {XKB_KEY_q, 'Q'},          {XKB_KEY_Q, 'Q'},  // Shift gives the capital
        {XKB_KEY_a, 'A'},            {XKB_KEY_z, 'Z'},          {XKB_KEY_0, '0'},
        {XKB_KEY_9, '9'},            {XKB_KEY_Return, 0x0D},    {XKB_KEY_F5, 0},
        {XKB_KEY_Shift_L, 0},        {XKB_KEY_NoSymbol, 0},     {XKB_KEY_exclam, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(virtualKeyOfKeysym(c.keysym), c.virtualKey) << "keysym " << c.keysym;
}

TEST(InputMessages, KeysCarryShiftAndPointersTheirScale) {
    InputEvent key;
    key.kind = InputKind::KeyPressed;
    key.virtualKey = VK_RIGHT;
    key.shift = true;
    TranslatedMessage m{};
    ASSERT_TRUE(messageOf(key, &m));
    EXPECT_EQ(m.message, uint32_t{WM_KEYDOWN});
    EXPECT_EQ(m.wParam, VK_RIGHT);
    EXPECT_EQ(m.lParam, KeyShift);

    InputEvent press;
    press.kind = InputKind::ButtonPressed;
    press.button = PointerButton::Left;
    press.x = 9;
    press.y = -3;
    // At scale 2, 9 becomes 4 and -3 becomes -2. Plain integer division would give -1 for the
    // latter, so the negative value checks the rounding.
    ASSERT_TRUE(messageOf(press, &m, 2));
    EXPECT_EQ(m.message, uint32_t{WM_LBUTTONDOWN});
    EXPECT_EQ(pointParamX(m.lParam), 4);
    EXPECT_EQ(pointParamY(m.lParam), -2);

    press.button = PointerButton::Other;
    EXPECT_FALSE(messageOf(press, &m));
    // The right button makes a message when pressed but none when released.
    InputEvent rightUp;
    rightUp.kind = InputKind::ButtonReleased;
    rightUp.button = PointerButton::Right;
    EXPECT_FALSE(messageOf(rightUp, &m));
}

}  // namespace
}  // namespace platform
