// Collections of the song library: named lists of song folders kept in the
// collection store as comma-separated folder keys.
#include "ChartManager.h"
#include "ChartSet.h"
#include "DBManager.h"
#include "StringUtil.h"
#include "Util.h"

#include <algorithm>

namespace {

// Collections are keyed by the decimal text of their name's hash, not by the name.
std::string collectionKey(const std::string& name) { return std::to_string(Util::bkdrHash(name)); }

std::vector<std::string> splitEntries(const std::string& text) {
    std::vector<std::string> entries;
    // When split yields no pieces the whole text is kept as the only entry.
    if (split(text, ',', entries) == 0) entries.push_back(text);
    return entries;
}

std::string joinEntries(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& entry : entries) {
        // Commas go only between entries, so the text has none at either end.
        if (!text.empty()) text += ',';
        text += entry;
    }
    return text;
}

}  // namespace

void ChartManagerImpl::setCollection(const std::string& name) {
    // Selecting the current collection again leaves the list as it is.
    if (name == _collection) return;
    _collection = name;
    _list.clear();
    // Clearing the list and marking it dirty makes updateList rebuild it.
    _dirty = true;
    updateList();
}

void ChartManagerImpl::deleteCollection(const std::string& name) {
    // Deleting the selected collection first falls back to no collection, then drops its stored
    // list.
    if (name == _collection) {
        _collection.clear();
        _list.clear();
        _dirty = true;
        updateList();
    }
    if (UnqDB* store = DBManager::getInstance()->getStore(DBManager::Collection)) store->remove(collectionKey(name));
}

void ChartManagerImpl::addToCollection(const std::string& name, ChartSet* set) {
    UnqDB* store = DBManager::getInstance()->getStore(DBManager::Collection);
    // Without a set or an open collection store nothing is changed.
    if (!set || !store) return;
    std::string entry = recordKeyOf(set->record.path());
    std::string stored = store->fetch(collectionKey(name));
    std::vector<std::string> entries;
    // A collection with nothing stored starts from an empty list.
    if (!stored.empty()) {
        entries = splitEntries(stored);
        // Whole entries are compared: "123" is not inside "41234".
        if (std::find(entries.begin(), entries.end(), entry) != entries.end()) return;
    }
    entries.push_back(entry);
    std::string text = joinEntries(entries);
    store->store(collectionKey(name), text.data(), text.size());
}

void ChartManagerImpl::removeFromCollection(const std::string& name, ChartSet* set) {
    UnqDB* store = DBManager::getInstance()->getStore(DBManager::Collection);
    if (!set || !store) return;
    std::string stored = store->fetch(collectionKey(name));
    if (stored.empty()) return;
    std::vector<std::string> entries = splitEntries(stored);
    auto it = std::find(entries.begin(), entries.end(), recordKeyOf(set->record.path()));
    if (it == entries.end()) return;
    entries.erase(it);
    // Removing the last entry deletes the key instead of storing empty text.
    if (entries.empty()) {
        store->remove(collectionKey(name));
        return;
    }
    std::string text = joinEntries(entries);
    store->store(collectionKey(name), text.data(), text.size());
}
