// The message box's marks as pixel art: '.' transparent, '#' the disc's
// outline, 'o' its face, 'w' the white sign on it.
#include "res/message_marks.h"

#include "res/pixel_art.h"

namespace {

// Each row is 16 pixels plus the terminating null, which pixelArt expects at index 16; a row typed
// too short stops the compilation.
constexpr char errorArt[16][17] = {
    ".....######.....",
    "...##oooooo##...",
    "..#oooooooooo#..",
    ".#oooooooooooo#.",
    ".#ooowwoowwooo#.",
    "#ooooowwwwooooo#",
    "#oooooowwoooooo#",
    "#ooooowwwwooooo#",
    "#oooowwoowwoooo#",
    "#ooowwoooowwooo#",
    "#oooooooooooooo#",
    ".#oooooooooooo#.",
    ".#oooooooooooo#.",
    "..#oooooooooo#..",
    "...##oooooo##...",
    ".....######.....",
};

constexpr char infoArt[16][17] = {
    ".....######.....",
    "...##oooooo##...",
    "..#oooooooooo#..",
    ".#ooooowwooooo#.",
    ".#ooooowwooooo#.",
    "#oooooooooooooo#",
    "#oooowwwwoooooo#",
    "#ooooowwwoooooo#",
    "#ooooowwwoooooo#",
    "#ooooowwwoooooo#",
    "#ooooowwwoooooo#",
    ".#oooowwwwwooo#.",
    ".#oooooooooooo#.",
    "..#oooooooooo#..",
    "...##oooooo##...",
    ".....######.....",
};

// Every character used in the art needs an entry here, and the first matching key wins.
constexpr PaletteEntry errorPalette[] = {
    {'.', 0x00000000}, {'#', 0xFF801010}, {'o', 0xFFD82828}, {'w', 0xFFFFFFFF}};
constexpr PaletteEntry infoPalette[] = {
    {'.', 0x00000000}, {'#', 0xFF103080}, {'o', 0xFF2860D0}, {'w', 0xFFFFFFFF}};

}  // namespace

// constinit forces evaluation at compile time, so a bad row or unknown character cannot reach run
// time. Row 4, column 5 of the cross is 'w', so pixel 4 × 16 + 5 = 69 becomes 0xFFFFFFFF.
constinit const MessageMarkPixels errorMarkPixels = pixelArt(errorArt, errorPalette);
constinit const MessageMarkPixels infoMarkPixels = pixelArt(infoArt, infoPalette);
