// What the system says about this process's memory mappings (Linux).
#pragma once

#include <cstdint>
#include <string>

// The VmFlags line of the mapping of this process that holds `address`, from
// /proc/self/smaps; empty when none does or the system has no such file.
std::string mappingFlags(uintptr_t address);
