/*
 * Makes and recognises the names of temporary files; the two functions share the start and end but
 * each spells out the middle, so a change of pattern has to reach both.
 */
#include "tools/whole_file.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

const char* const TemporaryStart = ".quorrel-tool-";
const char* const TemporaryEnd = ".tmp";

}  // namespace

std::string temporaryName(int attempt) {
#ifdef _WIN32
    const int process = _getpid();
#else
    const int process = int(::getpid());
#endif
    // Process 4321 at attempt 0 gives .quorrel-tool-4321-0.tmp.
    return TemporaryStart + std::to_string(process) + "-" + std::to_string(attempt) + TemporaryEnd;
}

bool isTemporaryName(const std::string& name) {
    const std::string start = TemporaryStart, end = TemporaryEnd;
    // The length goes first: it keeps the subtraction in the last test from wrapping and leaves at
    // least one character for the middle.
    if (name.size() <= start.size() + end.size() || name.rfind(start, 0) != 0 ||
        name.compare(name.size() - end.size(), end.size(), end) != 0)
        return false;
    const std::string middle = name.substr(start.size(), name.size() - start.size() - end.size());
    const size_t dash = middle.find('-');
    auto digits = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    };
    // 4321-0 passes; 1-2-3 does not, as the split is at the first dash and 2-3 is not all digits.
    return dash != std::string::npos && digits(middle.substr(0, dash)) && digits(middle.substr(dash + 1));
}
