#pragma once
#include "UnqDB.h"

#include <memory>
#include <string>

template<class T> class InstanceSlot;

namespace google::protobuf {
class MessageLite;
}

// Owner of the four local stores, opened on first use in the writable folder.
class DBManager {
public:
    enum Store { Chart = 0, Song = 1, Collection = 2, Score = 3, StoreCount = 4 };

    static DBManager* getInstance();
    static void destroyInstance();

    // The opened store of that index, or null (a failed open is retried on the next call).
    UnqDB* getStore(int index);
    // Stores the serialised record; an all-default record removes the key.
    // False when the store is unavailable or the write fails.
    bool put(int index, const std::string& key, const google::protobuf::MessageLite& record);
    // False when the key has no value or the value does not parse.
    bool get(int index, const std::string& key, google::protobuf::MessageLite& record);
    // On: writes are gathered into one transaction; off: that transaction is committed.
    void setBatch(int index, bool on);

    static const char* fileName(int index);

private:
    friend class InstanceSlot<DBManager>;
    DBManager() = default;
    std::unique_ptr<UnqDB> _stores[StoreCount];
};
