#pragma once
#include <cstdint>
#include <string>

// What the chart review pane sends and what it makes of the replies.
namespace ReviewRequests {

// Rating controls by their action tags.
enum Rating : int { kLike = 1, kDislike = 2, kWithdrawLike = 5, kWithdrawDislike = 6 };

// Language texts of the pane's messages.
constexpr int kTextNoGold = 700;
constexpr int kTextGiving = 701;
constexpr int kTextLiking = 712;
constexpr int kTextDisliking = 713;
constexpr int kTextNetwork = 1019;
constexpr int kTextSessionLost = 2030;
constexpr int kTextNotEnoughGold = 2031;
constexpr int kTextCannotReview = 2032;

// "hash=<chart hash>&cid=<chart id>".
std::string goldBody(const std::string& chartHash, int32_t chartId);

// "s=<points>&c=<max combo>&a=<accuracy>", the accuracy in the stream's default form.
std::string signedText(int32_t points, int32_t maxCombo, float accuracy);

// "cid=<id>&score=<signed text enciphered, base64url>&n=<its length>" and the
// rating's flags; empty when the text could not be enciphered.
std::string ratingBody(int32_t chartId, const std::string& signedText, int rating);

// The error text of a failed gold request (0 when nothing is shown).
int goldErrorText(int32_t code);
// The error text of a rating request without a review reply (0 when the
// stage reports the failure itself).
int ratingErrorText(int32_t code);

}  // namespace ReviewRequests
