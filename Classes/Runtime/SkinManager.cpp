/*
 * Joins the skin chain into one comma-separated string and splits such a string back into the
 * chain.
 */
#include "SkinManager.h"

#include "InstanceSlot.h"
#include "StringUtil.h"

SkinManager* SkinManager::getInstance() { return InstanceSlot<SkinManager>::get(); }

void SkinManager::destroyInstance() { InstanceSlot<SkinManager>::release(); }

std::string SkinManager::getChainString() const {
    std::string text;
    for (size_t i = 0; i < _chain.size(); ++i) {
        if (i > 0) text += ',';
        text += _chain[i];
    }
    return text;
}

void SkinManager::setChain(const std::string& text) {
    _chain.clear();
    // split appends nothing when there is no comma, so a single name becomes the chain's only
    // entry.
    if (!text.empty() && split(text, ',', _chain) == 0) _chain.push_back(text);
}
