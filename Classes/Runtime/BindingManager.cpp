/*
 * Keeps fifteen fixed-length integer rows in memory. They are loaded from the shared configuration
 * document when the singleton is built and written back when it is destroyed. Rows are sized from
 * kRowSizes before loading, so a stored array shorter than its row leaves the row zero-filled, and
 * extra stored items are ignored. Every access by row number checks the row, and setKey also
 * checks the lane.
 */
#include "BindingManager.h"

#include "ConfigDocument.h"
#include "GlobalConfigBase.h"
#include "InstanceSlot.h"
#include "Logger.h"

#include <algorithm>
#include <exception>
#include <string>

namespace {

std::string memberName(int row) { return "keyFor" + std::to_string(row); }

}  // namespace

BindingManager* BindingManager::getInstance() { return InstanceSlot<BindingManager>::get(); }

void BindingManager::destroyInstance() { InstanceSlot<BindingManager>::release(); }

BindingManager::BindingManager() {
    for (int row = 0; row < kRowCount; ++row) _rows[row].assign(kRowSizes[row], 0);
    load();
}

BindingManager::~BindingManager() { save(); }

void BindingManager::load() {
    // The mutex is recursive, so this also works when the calling thread already holds
    // configMutex.
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    ConfigDocument* doc = ConfigDocument::getInstance();
    for (int row = 0; row < kRowCount; ++row)
        doc->getIntArray(memberName(row).c_str(), _rows[row].data(), kRowSizes[row], 0);
}

void BindingManager::save() {
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    ConfigDocument* doc = ConfigDocument::getInstance();
    try {
        for (int row = 0; row < kRowCount; ++row)
            doc->setIntArray(memberName(row).c_str(), _rows[row].data(), kRowSizes[row]);
    } catch (const std::exception&) {
        // An exception during the write is logged and swallowed, so the destructor that calls
        // save() never throws from it.
        Logger::getInstance()->error("Config", "(T_T)");
    }
}

int BindingManager::rowSize(unsigned row) { return row < kRowCount ? kRowSizes[row] : 0; }

int* BindingManager::getRow(unsigned row) { return row < kRowCount ? _rows[row].data() : nullptr; }

void BindingManager::setKey(unsigned row, int index, int code) {
    if (row >= kRowCount || index < 0 || index >= kRowSizes[row]) return;
    _rows[row][index] = code;
}

bool BindingManager::containsKey(unsigned row, int code) {
    return row < kRowCount && std::find(_rows[row].begin(), _rows[row].end(), code) != _rows[row].end();
}

bool BindingManager::isRowComplete(unsigned row) {
    // A row counts as complete only when no lane holds 0, the unbound code.
    return row < kRowCount && std::none_of(_rows[row].begin(), _rows[row].end(), [](int code) { return code == 0; });
}

void BindingManager::clearRow(unsigned row) {
    if (row < kRowCount) std::fill(_rows[row].begin(), _rows[row].end(), 0);
}

void BindingManager::clearAll() {
    for (auto& row : _rows) std::fill(row.begin(), row.end(), 0);
}
