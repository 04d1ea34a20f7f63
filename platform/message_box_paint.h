// Drawing a message box the Linux layer shows itself into a buffer of
// opaque 0xAARRGGBB pixels, each logical pixel of its layout a block of
// scale × scale pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/message_box_layout.h"

enum class ButtonLook { Normal, Hovered, Pressed };

struct MessageBoxPicture {
    MessageBoxLayout layout;
    std::vector<std::string> lines;  // the text's glyphs, as laid out
    std::string caption;             // the caption's glyphs
    bool error = false;              // the error mark, else the information mark
    ButtonLook button = ButtonLook::Normal;
};

inline constexpr uint32_t messageFaceColor = 0xFFE8E8E8;
inline constexpr uint32_t messageTextColor = 0xFF000000;
inline constexpr uint32_t messageTitleColor = 0xFF303060;
inline constexpr uint32_t messageCaptionColor = 0xFFFFFFFF;

// Fills `pixels` (layout.width × scale by layout.height × scale, rows
// top-down, no padding) with the box.
void paintMessageBox(const MessageBoxPicture& picture, int32_t scale, uint32_t* pixels);
