/*
 * Formats into a 4096-byte stack buffer, where vsnprintf cuts longer text, then writes it to
 * standard error with a newline.
 */
#include "base/CCConsole.h"

#include <cstdarg>
#include <cstdio>

namespace cocos2d {

void log(const char* format, ...) {
    char line[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "%s\n", line);
}

}  // namespace cocos2d
