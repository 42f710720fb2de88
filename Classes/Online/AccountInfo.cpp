/*
 * Lazily created singleton of the signed-in account; update overwrites only the progress counters
 * from a profile reply and leaves uid, name and avatar as they were.
 */
#include "AccountInfo.h"

#include "ApiReplies.h"

namespace {
AccountInfo* s_instance = nullptr;
}

AccountInfo* AccountInfo::getInstance() {
    if (!s_instance) s_instance = new AccountInfo();
    return s_instance;
}

void AccountInfo::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void AccountInfo::update(const ReplyProfile* profile) {
    if (!profile) return;
    level = profile->level;
    exp = profile->exp;
    rank = profile->rank;
    gold = profile->gold;
    playCount = profile->playCount;
}
