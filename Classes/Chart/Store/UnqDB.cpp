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
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

UnqDB::UnqDB(const std::string& path) { open(path); }

UnqDB::~UnqDB() { close(); }

bool UnqDB::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool UnqDB::open(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    close();
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    db_ = db;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db_, 2000);
        if (exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=NORMAL") &&
            exec("CREATE TABLE IF NOT EXISTS kv(k TEXT PRIMARY KEY, v BLOB)"))
            return true;
    }
    // A file that is not an SQLite database (or cannot be created) is left alone.
    sqlite3_close(db);
    db_ = nullptr;
    Logger::getInstance()->log("Unq", "Can't use db %s", path.c_str());
    return false;
}

void UnqDB::close() {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!db_) return;
    if (inTransaction_) exec("COMMIT");
    inTransaction_ = false;
    autoCommit_ = true;
    sqlite3_close(db_);
    db_ = nullptr;
}

std::string UnqDB::fetch(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!db_) return {};
    Statement st(db_, "SELECT v FROM kv WHERE k = ?1");
    if (!st) return {};
    sqlite3_bind_text(st.get(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st.get()) != SQLITE_ROW) return {};
    const void* data = sqlite3_column_blob(st.get(), 0);
    int length = sqlite3_column_bytes(st.get(), 0);
    if (!data || length <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<size_t>(length));
}

void UnqDB::beginTransactionIfBatching() {
    if (!autoCommit_ && !inTransaction_) inTransaction_ = exec("BEGIN");
}

int UnqDB::store(const std::string& key, const void* data, size_t length) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!db_ || !data) return 0;
    if (length == 0) length = std::strlen(static_cast<const char*>(data));
    if (length == 0) return 0;
    beginTransactionIfBatching();
    Statement st(db_, "INSERT OR REPLACE INTO kv(k, v) VALUES(?1, ?2)");
    if (!st) return sqlite3_errcode(db_);
    sqlite3_bind_text(st.get(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(st.get(), 2, data, static_cast<int>(length), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st.get());
    return rc == SQLITE_DONE ? 0 : rc;
}

int UnqDB::remove(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!db_) return 0;
    beginTransactionIfBatching();
    Statement st(db_, "DELETE FROM kv WHERE k = ?1");
    if (!st) return sqlite3_errcode(db_);
    sqlite3_bind_text(st.get(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st.get());
    return rc == SQLITE_DONE ? 0 : rc;
}

void UnqDB::beginBatch() {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    autoCommit_ = false;
}

void UnqDB::commit() {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    autoCommit_ = true;
    if (db_ && inTransaction_) exec("COMMIT");
    inTransaction_ = false;
}

void UnqDB::forEach(const std::function<bool(const char*, int)>& visit) {
    std::vector<std::string> values;
    {
        std::lock_guard<std::recursive_mutex> lock(storeMutex());
        if (!db_ || !visit) return;
        Statement st(db_, "SELECT v FROM kv");
        while (st && sqlite3_step(st.get()) == SQLITE_ROW) {
            const void* data = sqlite3_column_blob(st.get(), 0);
            int length = sqlite3_column_bytes(st.get(), 0);
            if (data && length > 0) values.emplace_back(static_cast<const char*>(data), static_cast<size_t>(length));
        }
    }
    // The values are copied out first so that the callback may change the store.
    for (const std::string& v : values) visit(v.data(), static_cast<int>(v.size()));
}
