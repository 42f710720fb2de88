#pragma once
#include <cstddef>
#include <string>

// The score submission's format and key are the service's secrets: they are
// kept enciphered in the program and made plain only for the moment they are
// used. Callers wipe the plain text with wipe() right after.
namespace SubmissionSecrets {

constexpr size_t kFormatBytes = 129;
// Fills `out` (kFormatBytes + 4 bytes) with the enciphered format.
void loadFormat(unsigned char* out);
// Makes the enciphered format in place plain; returns its text.
const char* revealFormat(unsigned char* scratch);
std::string revealKey();
void wipe(void* bytes, size_t length);
void wipe(std::string& text);

}  // namespace SubmissionSecrets
