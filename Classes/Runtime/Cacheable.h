#pragma once

// Secondary base of panes and loaders whose rebuildable resources the global
// cache frees some time after they were last built.
class Cacheable {
public:
    // Frees what can be rebuilt; true asks the cache to delete the object.
    virtual bool onCachePurge() = 0;
    // Forgets any purge scheduled for this object.
    virtual ~Cacheable();
};
