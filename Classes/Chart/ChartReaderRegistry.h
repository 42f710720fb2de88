#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <string>

class VtChart;

// Maps a chart file extension (lower case, with the dot: ".osu") to the
// factory of its chart class. The own format ".vc" and the foreign formats
// (osu, BMS, StepMania, TJA) are registered from the start. Song folders offer
// every chart file to this registry, and a file whose extension has no
// factory is left out.
class ChartReaderRegistry {
public:
    using Factory = std::function<VtChart*()>;

    static ChartReaderRegistry& instance();

    // Adds or replaces the factory of an extension (any case, with its dot).
    void add(const std::string& extension, Factory factory);
    void remove(const std::string& extension);
    // A new, empty chart for the file's extension, or null.
    VtChart* createForPath(const std::string& path) const;
    VtChart* create(const std::string& extension) const;

private:
    ChartReaderRegistry();

    mutable std::mutex _mutex;
    std::map<std::string, Factory> _factories;
};
