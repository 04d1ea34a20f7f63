// The names Windows cannot give a file as they are stored: devices, side
// streams, names its calls change, and characters it does not allow. A pure
// function, so that the rules are tested on every system; only the Windows
// build's output folder applies them (elsewhere these are names like any
// other).
#pragma once

#include <string>

// Why Windows cannot hold the path `relative` ('/' between its parts, UTF-8)
// as it is: a part that names a device (CON, PRN, AUX, NUL, CONIN$, CONOUT$,
// COM0-9 and LPT0-9, also with the digits ¹ ² ³; in any case, alone or with an
// extension), ends in a dot or a space, or holds ':', a control character or
// one of < > " | ? *. Empty when it can.
std::string windowsNameProblem(const std::string& relative);
