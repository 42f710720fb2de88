#pragma once
#include <cstdint>
#include <string>

class ReplyProfile;

// The signed-in account as the screens show it. Kept after a logout until the
// next login or session check.
class AccountInfo {
public:
    static AccountInfo* getInstance();
    static void destroyInstance();
    // Copies level, exp, rank, gold and play count; null changes nothing.
    void update(const ReplyProfile* profile);

    int32_t uid = 0;
    std::string name;
    std::string avatar;
    uint8_t level = 0;
    int32_t exp = 0;
    int32_t rank = 0;
    int32_t gold = 0;
    int32_t playCount = 0;
};
