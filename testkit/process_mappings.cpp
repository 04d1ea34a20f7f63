/*
 * Walks the smaps listing line by line, remembering whether the last range header covered the
 * address.
 */
#include "testkit/process_mappings.h"

#include <fstream>
#include <sstream>

std::string mappingFlags(uintptr_t address) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream head(line);
        // Attribute lines fail this parse and leave inside unchanged until the next range header.
        if (head >> std::hex >> start >> dash >> end && dash == '-') {
            inside = start <= address && address < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return "";
}
