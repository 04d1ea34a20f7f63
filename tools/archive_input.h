// What the archive commands share: reading an archive file whole and taking
// the password from a file or the environment, never from the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads the whole file; false (with a message on standard error) on failure.
bool readWholeFile(const char* path, std::vector<uint8_t>* bytes);

// Takes "--password-file FILE" out of the arguments (argv[0] is the command's
// name) and leaves the rest in `rest`. The password is the file's first line,
// else the environment variable QUORREL_PASSWORD, else empty. False on a bad
// option or an unreadable password file.
bool takePassword(int argc, char** argv, std::string* password, std::vector<const char*>* rest);
