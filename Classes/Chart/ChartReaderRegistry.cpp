#include "ChartReaderRegistry.h"

#include "ChartVC.h"
#include "FileSystemUtil.h"
#include "Readers/ChartBMS.h"
#include "Readers/ChartOsu.h"
#include "Readers/ChartSM.h"
#include "Readers/ChartTJA.h"

ChartReaderRegistry& ChartReaderRegistry::instance() {
    static ChartReaderRegistry registry;
    return registry;
}

// Every format the game reads is known from the first use of the registry,
// so song folders of foreign charts are recognised without any start-up call.
ChartReaderRegistry::ChartReaderRegistry() {
    factories_[".vc"] = [] { return new ChartVC(); };
    factories_[".osu"] = [] { return new ChartOsu(); };
    for (const char* extension : {".bms", ".bme", ".bml", ".pms"})
        factories_[extension] = [] { return new ChartBMS(); };
    factories_[".sm"] = [] { return new ChartSM(); };
    factories_[".tja"] = [] { return new ChartTJA(); };
}

void ChartReaderRegistry::add(const std::string& extension, Factory factory) {
    std::lock_guard<std::mutex> lock(mutex_);
    factories_[FileSystemUtil::getExtension(extension)] = std::move(factory);
}

void ChartReaderRegistry::remove(const std::string& extension) {
    std::lock_guard<std::mutex> lock(mutex_);
    factories_.erase(FileSystemUtil::getExtension(extension));
}

VtChart* ChartReaderRegistry::create(const std::string& extension) const {
    Factory factory;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = factories_.find(FileSystemUtil::getExtension(extension));
        if (it == factories_.end()) return nullptr;
        factory = it->second;
    }
    return factory ? factory() : nullptr;
}

VtChart* ChartReaderRegistry::createForPath(const std::string& path) const {
    return create(FileSystemUtil::getExtension(path));
}
