// The picture the desktop's media controls show beside the tune: the
// player's icon where an installation put it.
#pragma once

#include <string>

// A file:// URL of the icon installed beside the program (PREFIX/share/icons
// for PREFIX/bin), its path made absolute and percent-encoded; "" when no
// such file is there.
std::string installedArtUrl(const std::string& programFolder);

// `path` (with forward slashes, from the root) as a file:// URL: every byte
// but the unreserved ones, the slashes and the colons percent-encoded.
std::string fileUrlOf(const std::string& path);
