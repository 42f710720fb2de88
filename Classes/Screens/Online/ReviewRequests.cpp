/*
 * Builds the request bodies of the chart review pane and maps reply codes to its language texts.
 * ratingBody enciphers the score text with a key fetched for that call and wipes the key. It then
 * appends the base64 cipher, the plain text's length and the rating's two flags.
 */
#include "ReviewRequests.h"

#include <memory>
#include <sstream>

#include "AESUtil.h"
#include "ApiRequest.h"
#include "SubmissionSecrets.h"
#include "Util.h"

namespace ReviewRequests {

std::string goldBody(const std::string& chartHash, int32_t chartId) {
    return "hash=" + chartHash + "&cid=" + std::to_string(chartId);
}

std::string signedText(int32_t points, int32_t maxCombo, float accuracy) {
    std::ostringstream text;
    text << "s=" << points << "&c=" << maxCombo << "&a=" << accuracy;
    return text.str();
}

std::string ratingBody(int32_t chartId, const std::string& signedText, int rating) {
    // The signing key exists in plain text only for this call.
    std::string key = SubmissionSecrets::revealKey();
    std::unique_ptr<AESUtil::AESResult> cipher;
    try {
        // Any exception from the cipher leaves no result, so the caller gets an empty body instead
        // of the exception.
        cipher = AESUtil::getInstance()->encrypt(signedText, key);
    } catch (...) {
        cipher.reset();
    }
    // The key is wiped on both the success and the failure path, before the result is checked.
    SubmissionSecrets::wipe(key);
    if (!cipher) return "";
    // The '-' and '_' alphabet gives the base64url form that the header names for the score field.
    const std::string encoded = Util::base64Encode(cipher->data(), cipher->length(), '=', 1u << 30, '-', '_', "");
    std::string body =
        "cid=" + std::to_string(chartId) + "&score=" + encoded + "&n=" + std::to_string(signedText.size());
    switch (rating) {
        // The withdraw tags 5 and 6, and any other value, send both flags as 0.
        case kLike: return body + "&dlk=0&lk=1";
        case kDislike: return body + "&lk=0&dlk=1";
        default: return body + "&lk=0&dlk=0";
    }
}

int goldErrorText(int32_t code) {
    switch (code) {
        case -3: return kTextNotEnoughGold;
        case -2: return kTextSessionLost;
        case -1: return kTextNetwork;
        default: return 0;
    }
}

int ratingErrorText(int32_t code) {
    switch (code) {
        case -3:
        // Both -3 and -2 show the cannot-review text. Every code not named here shows the network
        // text.
        case -2: return kTextCannotReview;
        // The stage says these itself (or nothing, for a cancelled request).
        case kApiTransferFailed:
        case kApiOffline:
        case kApiCancelled: return 0;
        default: return kTextNetwork;
    }
}

}  // namespace ReviewRequests
