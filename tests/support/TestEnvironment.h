#pragma once
#include <string>

// Every test process runs with its own fresh data folders: VIRETA_HOME,
// XDG_CACHE_HOME and TMPDIR point below one temporary folder made before
// main() and removed when the process ends. Tests never touch the user's
// real folders.
namespace testenv {

// The temporary root of this test process (ends without a slash).
const std::string& root();

// A fresh, empty folder below root() for one test; returned with a trailing slash.
std::string freshFolder(const std::string& name);

}  // namespace testenv
