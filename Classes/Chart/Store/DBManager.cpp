/*
 * Keeps the singleton that owns the four key-value stores and moves protobuf records in and out of
 * them as serialised bytes. Each public call takes storeMutex, then gets its store through
 * getStore. getStore opens the store on first use and keeps it only if the open succeeded, so a
 * failed store is retried on the next call.
 */
#include "DBManager.h"

#include "InstanceSlot.h"
#include "PlatformPaths.h"
#include "StoreLock.h"

#include <google/protobuf/message_lite.h>

namespace {}

DBManager* DBManager::getInstance() {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    return InstanceSlot<DBManager>::get();
}

void DBManager::destroyInstance() {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    InstanceSlot<DBManager>::release();
}

const char* DBManager::fileName(int index) {
    // The names follow the order of the Store enum; a negative index or one of StoreCount and
    // above gets null.
    static const char* const names[StoreCount] = {"chart.bin", "song.bin", "collection.bin", "score.db"};
    return index >= 0 && index < StoreCount ? names[index] : nullptr;
}

UnqDB* DBManager::getStore(int index) {
    if (index < 0 || index >= StoreCount) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!_stores[index]) {
        auto store = std::make_unique<UnqDB>(platform::writableFolder() + fileName(index));
        // A store that failed to open is destroyed here and the slot stays empty, so getStore
        // returns null now and tries again next time.
        if (store->isOpen()) _stores[index] = std::move(store);
    }
    return _stores[index].get();
}

bool DBManager::put(int index, const std::string& key, const google::protobuf::MessageLite& record) {
    if (key.empty()) return false;
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    UnqDB* store = getStore(index);
    if (!store) return false;
    std::string bytes = record.SerializeAsString();
    // A message whose fields are all default serialises to no bytes, and UnqDB::store writes
    // nothing for empty data, so the key is deleted instead.
    if (bytes.empty()) return store->remove(key) == 0;
    return store->store(key, bytes.data(), bytes.size()) == 0;
}

bool DBManager::get(int index, const std::string& key, google::protobuf::MessageLite& record) {
    if (key.empty()) return false;
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    UnqDB* store = getStore(index);
    if (!store) return false;
    std::string bytes = store->fetch(key);
    if (bytes.empty()) return false;
    // A stored value that does not parse leaves record partly filled and returns false.
    return record.ParseFromString(bytes);
}

void DBManager::setBatch(int index, bool on) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    UnqDB* store = getStore(index);
    if (!store) return;
    if (on)
        store->beginBatch();
    else
        store->commit();
}
