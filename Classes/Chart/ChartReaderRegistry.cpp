/*
 * Keeps the process-wide table from chart file extension to chart factory, filled with the
 * built-in readers on first use. add and remove normalise their argument through
 * FileSystemUtil::getExtension and change the table under the mutex. create looks a factory up
 * under the same mutex but calls it after the lock is released, so a factory may itself call back
 * into the registry without blocking on the mutex.
 */
#include "ChartReaderRegistry.h"

#include "ChartVC.h"
#include "FileSystemUtil.h"
#include "Readers/ChartBMS.h"
#include "Readers/ChartOsu.h"
#include "Readers/ChartSM.h"
#include "Readers/ChartTJA.h"

ChartReaderRegistry& ChartReaderRegistry::instance() {
    // A function-local static is built once, on the first call, and that construction runs the
    // registrations below.
    static ChartReaderRegistry registry;
    return registry;
}

// Every format the game reads is known from the first use of the registry,
// so song folders of foreign charts are recognised without any start-up call.
ChartReaderRegistry::ChartReaderRegistry() {
    _factories[".vc"] = [] { return new ChartVC(); };
    _factories[".osu"] = [] { return new ChartOsu(); };
    for (const char* extension : {".bms", ".bme", ".bml", ".pms"})
        _factories[extension] = [] { return new ChartBMS(); };
    _factories[".sm"] = [] { return new ChartSM(); };
    _factories[".tja"] = [] { return new ChartTJA(); };
}

void ChartReaderRegistry::add(const std::string& extension, Factory factory) {
    std::lock_guard<std::mutex> lock(_mutex);
    // The key goes through the same getExtension call as a lookup in create, so add and lookup
    // agree on its form.
    _factories[FileSystemUtil::getExtension(extension)] = std::move(factory);
}

void ChartReaderRegistry::remove(const std::string& extension) {
    std::lock_guard<std::mutex> lock(_mutex);
    _factories.erase(FileSystemUtil::getExtension(extension));
}

VtChart* ChartReaderRegistry::create(const std::string& extension) const {
    Factory factory;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _factories.find(FileSystemUtil::getExtension(extension));
        if (it == _factories.end()) return nullptr;
        // The factory is copied so it can run outside the lock; an empty function stored through
        // add yields null below.
        factory = it->second;
    }
    return factory ? factory() : nullptr;
}

VtChart* ChartReaderRegistry::createForPath(const std::string& path) const {
    return create(FileSystemUtil::getExtension(path));
}
