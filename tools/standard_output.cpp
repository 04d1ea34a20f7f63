/*
 * Sends a command's output to stdout and keeps the first failure in the caller's StandardOutput.
 * Once that is set, later prints and writes return false without touching stdout. endOutput turns
 * it into the exit status, so it belongs after the last print.
 */
#include "tools/standard_output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// Whether standard output took everything so far; remembers the first failure.
bool checked(StandardOutput& out, bool written) {
    // ferror also catches text buffered by an earlier call that could not be delivered.
    if (!out.failed && (!written || std::ferror(stdout))) {
        out.failed = true;
        out.error = errno;
    }
    return !out.failed;
}

}  // namespace

bool printOutput(StandardOutput& out, const char* format, ...) {
    if (out.failed) return false;
    va_list arguments;
    va_start(arguments, format);
    const int printed = std::vprintf(format, arguments);
    va_end(arguments);
    return checked(out, printed >= 0);
}

bool writeOutput(StandardOutput& out, const void* data, size_t size) {
    if (out.failed) return false;
#ifdef _WIN32
    // Text still buffered has to leave before the mode changes, or its line feeds would go out
    // unconverted.
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // The flush is part of the write: bytes left in the buffer would go out in text mode.
    const bool written = std::fwrite(data, 1, size, stdout) == size && std::fflush(stdout) == 0;
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_TEXT);
#endif
    return checked(out, written);
}

int endOutput(StandardOutput& out, int status) {
    if (!out.failed) checked(out, std::fflush(stdout) == 0);
    if (!out.failed) return status;
    if (out.error != EPIPE)
        std::fprintf(stderr, "quorrel-tool: cannot write to standard output: %s\n",
                     std::strerror(out.error != 0 ? out.error : EIO));
    // A mark left on stdout would make `checked` fail the next StandardOutput at its first print.
    std::clearerr(stdout);
    return 1;
}
