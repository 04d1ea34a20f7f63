// Where an archive entry lands when a whole archive is extracted into a
// folder: its stored name as a relative path, or a refusal for names that
// would land outside the folder.
#pragma once

#include <string>

// Turns a stored entry name into a path relative to the target folder, with
// '/' between its parts. Backslashes and slashes both separate parts; empty
// and "." parts are dropped. False for a name that is absolute (starts with a
// separator), starts with a drive letter ("C:"), has a ".." part, or has no
// part left.
bool entryPathInside(const std::string& name, std::string* relative);
