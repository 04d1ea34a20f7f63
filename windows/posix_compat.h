// The few POSIX functions the shared sources use that the Windows C run-time
// lacks, over its own equivalents. The Windows build includes this header
// before every source file (windows/windows.cmake), so the sources stay the
// same on both systems.
#pragma once

// localtime_r and gmtime_r: mingw-w64's <time.h> offers them when asked.
#ifndef _POSIX_THREAD_SAFE_FUNCTIONS
#define _POSIX_THREAD_SAFE_FUNCTIONS 200112L
#endif

#ifdef __cplusplus
#include <cstddef>
#include <cstdlib>
#include <cstring>
#else
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#endif
#include <direct.h>

// Clears memory in a way the compiler may not drop as a dead store.
static inline void explicit_bzero(void* memory, size_t size) {
    volatile unsigned char* p = (volatile unsigned char*)memory;
    while (size--) *p++ = 0;
}

static inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && getenv(name)) return 0;
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

static inline int unsetenv(const char* name) {
    // An empty value removes the variable.
    return _putenv_s(name, "") == 0 ? 0 : -1;
}

// Replaces the trailing XXXXXX of `pattern` and makes that folder.
static inline char* mkdtemp(char* pattern) {
    if (_mktemp_s(pattern, strlen(pattern) + 1) != 0) return NULL;
    return _mkdir(pattern) == 0 ? pattern : NULL;
}
