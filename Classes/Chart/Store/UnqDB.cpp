/*
 * Implements the key-value store on SQLite, along with the process-wide recursive lock that every
 * store operation takes. Each call prepares its statement through the scoped Statement wrapper,
 * binds the key as text and the value as a blob, and steps it once. Batching uses two flags:
 * beginBatch clears _autoCommit, the next write sends BEGIN, and commit or close sends COMMIT. The
 * lock is recursive because DBManager already holds it when it calls these methods.
 */
#include "UnqDB.h"

#include "Logger.h"
#include "StoreLock.h"

#include <sqlite3.h>

#include <cstring>
#include <vector>

std::recursive_mutex& storeMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

namespace {

// A prepared statement released when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        // A failed prepare leaves the wrapper empty; sqlite3_finalize accepts null, so the
        // destructor needs no check.
        if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) _stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    sqlite3_stmt* get() const { return _stmt; }
    explicit operator bool() const { return _stmt != nullptr; }

private:
    sqlite3_stmt* _stmt = nullptr;
};

}  // namespace

UnqDB::UnqDB(const std::string& path) { open(path); }

UnqDB::~UnqDB() { close(); }

bool UnqDB::exec(const char* sql) { return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool UnqDB::open(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    close();
    sqlite3* db = nullptr;
    // FULLMUTEX makes the connection usable from several threads, and the 2000 ms busy timeout
    // makes a locked database wait rather than fail at once.
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    _db = db;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(_db, 2000);
        if (exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=NORMAL") &&
            exec("CREATE TABLE IF NOT EXISTS kv(k TEXT PRIMARY KEY, v BLOB)"))
            return true;
    }
    // A file that is not an SQLite database (or cannot be created) is left alone.
    sqlite3_close(db);
    _db = nullptr;
    Logger::getInstance()->log("Unq", "Can't use db %s", path.c_str());
    return false;
}

void UnqDB::close() {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!_db) return;
    // Writes still pending from a batch are committed before the connection closes, and the batch
    // flags are reset.
    if (_inTransaction) exec("COMMIT");
    _inTransaction = false;
    _autoCommit = true;
    sqlite3_close(_db);
    _db = nullptr;
}

std::string UnqDB::fetch(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!_db) return {};
    Statement st(_db, "SELECT v FROM kv WHERE k = ?1");
    if (!st) return {};
    sqlite3_bind_text(st.get(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
    // A missing row and a failed step both give the empty text.
    if (sqlite3_step(st.get()) != SQLITE_ROW) return {};
    const void* data = sqlite3_column_blob(st.get(), 0);
    int length = sqlite3_column_bytes(st.get(), 0);
    if (!data || length <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<size_t>(length));
}

void UnqDB::beginTransactionIfBatching() {
    // Only the first write of a batch opens the transaction; if BEGIN fails, _inTransaction stays
    // false and the next write tries again.
    if (!_autoCommit && !_inTransaction) _inTransaction = exec("BEGIN");
}

int UnqDB::store(const std::string& key, const void* data, size_t length) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!_db || !data) return 0;
    if (length == 0) length = std::strlen(static_cast<const char*>(data));
    if (length == 0) return 0;
    beginTransactionIfBatching();
    Statement st(_db, "INSERT OR REPLACE INTO kv(k, v) VALUES(?1, ?2)");
    if (!st) return sqlite3_errcode(_db);
    sqlite3_bind_text(st.get(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(st.get(), 2, data, static_cast<int>(length), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st.get());
    // SQLITE_DONE is the success result of a write step, so it is mapped to 0.
    return rc == SQLITE_DONE ? 0 : rc;
}

int UnqDB::remove(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!_db) return 0;
    beginTransactionIfBatching();
    Statement st(_db, "DELETE FROM kv WHERE k = ?1");
    if (!st) return sqlite3_errcode(_db);
    sqlite3_bind_text(st.get(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st.get());
    return rc == SQLITE_DONE ? 0 : rc;
}

void UnqDB::beginBatch() {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    _autoCommit = false;
}

void UnqDB::commit() {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    // Each write commits on its own again from here on, even when no transaction was open.
    _autoCommit = true;
    if (_db && _inTransaction) exec("COMMIT");
    _inTransaction = false;
}

void UnqDB::forEach(const std::function<bool(const char*, int)>& visit) {
    std::vector<std::string> values;
    {
        std::lock_guard<std::recursive_mutex> lock(storeMutex());
        if (!_db || !visit) return;
        Statement st(_db, "SELECT v FROM kv");
        // A failed prepare leaves no values, so nothing is visited.
        while (st && sqlite3_step(st.get()) == SQLITE_ROW) {
            const void* data = sqlite3_column_blob(st.get(), 0);
            int length = sqlite3_column_bytes(st.get(), 0);
            if (data && length > 0) values.emplace_back(static_cast<const char*>(data), static_cast<size_t>(length));
        }
    }
    // The values are copied out first so that the callback may change the store.
    for (const std::string& v : values) visit(v.data(), static_cast<int>(v.size()));
}
