#pragma once
#include <mutex>

// The one lock around every record-store operation: the stores are shared by
// the main thread and the library's scan worker.
std::recursive_mutex& storeMutex();
