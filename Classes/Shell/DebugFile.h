#pragma once
#include <string>

// The optional debug file ("_debug" in the writable folder): lines of
// "key = value", '#' starting a comment. Four keys, matched by the string hash
// of the lower-cased key: "debug" and "timer" switch the logger's DEBUG and
// TIMER lines ("true"/"false", any case); "dsp_buffer_length" (unsigned) and
// "dsp_buffer_count" (signed) set the audio mixer's buffer values. Anything
// else is ignored without a message.
namespace DebugFile {

// The file's path: the writable folder with "_debug" appended.
std::string path();
// Applies the lines of a debug file's text.
void apply(const std::string& text);
// Reads and applies the file when it can be opened.
void read();

}  // namespace DebugFile
