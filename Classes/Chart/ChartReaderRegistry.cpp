#include "ChartReaderRegistry.h"

#include "ChartVC.h"

#include <algorithm>
#include <cctype>

std::string chartFileExtension(const std::string& path)
{
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

ChartReaderRegistry& ChartReaderRegistry::instance()
{
    static ChartReaderRegistry registry;
    return registry;
}

ChartReaderRegistry::ChartReaderRegistry()
{
    factories_[".vc"] = [] { return new ChartVC(); };
}

void ChartReaderRegistry::add(const std::string& extension, Factory factory)
{
    std::lock_guard<std::mutex> lock(mutex_);
    factories_[chartFileExtension(extension)] = std::move(factory);
}

void ChartReaderRegistry::remove(const std::string& extension)
{
    std::lock_guard<std::mutex> lock(mutex_);
    factories_.erase(chartFileExtension(extension));
}

VtChart* ChartReaderRegistry::create(const std::string& extension) const
{
    Factory factory;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = factories_.find(chartFileExtension(extension));
        if (it == factories_.end())
            return nullptr;
        factory = it->second;
    }
    return factory ? factory() : nullptr;
}

VtChart* ChartReaderRegistry::createForPath(const std::string& path) const
{
    return create(chartFileExtension(path));
}
