/*
 * Checks a path part by part and words the first reason Windows could not hold it.
 * windowsNameProblem cuts the path at its slashes, and partProblem tests each piece for a device
 * name, then for its characters, then for its ending. An empty string means no objection at each
 * level.
 */
#include "tools/windows_names.h"

#include "tools/printable_name.h"

namespace {

// Changes ASCII letters only, so the bytes of UTF-8 sequences stay intact for the superscript
// test.
std::string upperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

// Whether the part names a device: its text before the first dot, without
// the spaces Windows drops after it.
bool namesDevice(const std::string& part) {
    // "NUL .txt" is cut to "NUL " here and to "NUL" by the loop; ".hidden" leaves an empty base,
    // which matches nothing.
    std::string base = upperAscii(part.substr(0, part.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (base == device) return true;
    if (base.size() < 4 || (base.compare(0, 3, "COM") != 0 && base.compare(0, 3, "LPT") != 0)) return false;
    // COM1 leaves "1" and is a device; COM10 leaves "10" and is not.
    const std::string digit = base.substr(3);
    // The digits, and the superscripts one, two and three in UTF-8.
    return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" ||
           digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

std::string quoted(const std::string& part) { return "'" + printableName(part) + "'"; }

std::string partProblem(const std::string& part) {
    if (namesDevice(part)) return quoted(part) + " names a device on Windows";
    for (const char c : part) {
        if (c == ':') return quoted(part) + " holds ':', which names a side stream of a file on Windows";
        // Where char is signed, the bytes of non-ASCII letters are negative; `c > 0` keeps them
        // from passing for control characters.
        if ((c > 0 && c < 0x20) || std::string("<>\"|?*").find(c) != std::string::npos)
            return quoted(part) + " holds a character Windows does not allow in names";
    }
    // This refuses the parts "." and ".." as well.
    if (!part.empty() && part.back() == '.') return quoted(part) + " ends in a dot, which Windows drops";
    if (!part.empty() && part.back() == ' ') return quoted(part) + " ends in a space, which Windows drops";
    return "";
}

}  // namespace

std::string windowsNameProblem(const std::string& relative) {
    size_t start = 0;
    for (;;) {
        const size_t end = relative.find('/', start);
        // For the last part `end` is npos, and substr stops at the end of the string.
        const std::string problem = partProblem(relative.substr(start, end - start));
        if (!problem.empty() || end == std::string::npos) return problem;
        start = end + 1;
    }
}
