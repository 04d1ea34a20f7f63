// Writing RAR 2.x archives: the marker, the main header and one file block per
// entry, with stored or compressed and optionally enciphered data.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "packer/compressor.h"

struct PackEntry {
    std::string name;           // as stored: folders separated by backslashes
    std::vector<uint8_t> data;
    uint32_t dosTime = 0;       // DOS date and time of the file
    uint32_t attributes = 0x20; // DOS attributes (0x20: archive)
};

struct PackOptions {
    uint8_t method = rar::MethodStored;  // 0x30 stored, 0x31 to 0x35 compressed
    bool solid = false;
    std::string password;                // empty: entries are not enciphered
    AudioChoice audio = AudioChoice::Off;
    // Told how many bytes of the entries' data are packed so far, after each
    // compressed block and each entry: for a display of progress.
    std::function<void(uint64_t done)> progress;
};

// The archive holding `entries` in order. The same entries and options always
// give the same bytes. Entries of 4 GB or more cannot be stored in the format;
// the caller checks sizes first.
std::vector<uint8_t> WriteArchive(const std::vector<PackEntry>& entries, const PackOptions& options);

// The DOS date and time (bits 25-31 year since 1980, 21-24 month, 16-20 day,
// 11-15 hour, 5-10 minute, 0-4 seconds / 2) of a broken-down time; years
// before 1980 give 1 January 1980 and years after 2107 the last moment of 2107.
uint32_t DosTime(int year, int month, int day, int hour, int minute, int second);

// Replaces slashes by backslashes, the separator RAR stores.
std::string StoredName(const std::string& name);
