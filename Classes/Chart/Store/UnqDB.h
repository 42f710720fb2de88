#pragma once
#include <cstddef>
#include <functional>
#include <string>

struct sqlite3;

// One key-value store file: an SQLite database with the single table
// kv(k TEXT PRIMARY KEY, v BLOB) in WAL mode. Every operation runs under the
// process-wide store lock, so the main thread and the scan worker may share
// a store.
class UnqDB {
public:
    explicit UnqDB(const std::string& path);
    ~UnqDB();
    UnqDB(const UnqDB&) = delete;
    UnqDB& operator=(const UnqDB&) = delete;

    bool open(const std::string& path);
    void close();
    bool isOpen() const { return _db != nullptr; }

    // The value under the key; the empty text for a missing key, an empty
    // value or a closed store (the two cannot be told apart).
    std::string fetch(const std::string& key);
    // Stores the bytes under the key. A length of 0 means the text length of
    // data; nothing is stored for null or empty data. Returns 0 on success,
    // else the SQLite error code.
    int store(const std::string& key, const void* data, size_t length);
    // Deletes the key; 0 on success or when the store is closed.
    int remove(const std::string& key);
    // Ends a batch: pending writes are committed and each later write
    // commits at once again.
    void commit();
    // Starts a batch: writes are kept in one transaction until commit().
    void beginBatch();
    // Visits every non-empty value in the store's own order. The bytes are
    // valid during the callback only; the callback may use the store.
    void forEach(const std::function<bool(const char*, int)>& visit);

private:
    bool exec(const char* sql);
    void beginTransactionIfBatching();

    sqlite3* _db = nullptr;
    bool _autoCommit = true;
    bool _inTransaction = false;
};
