#pragma once

class Stage;
struct ApiRequest;

// What every stage does with a finished API request (notification 4) before
// its panes see it: login state, the session's first requests, server
// notices and network errors as messages for the player.
namespace StageReplies {

// Language texts of the replies.
enum ReplyText : int {
    kTextOffline = 1000,
    kTextNetworkError = 1019,
    kTextWrongLogin = 2005,
    kTextSessionExpired = 2006,
};

// Login results the server gives besides 0.
enum LoginResult : int {
    kLoginWrongPassword = -2,
    kLoginSessionExpired = -3,
};

// Kinds of the server's notices.
enum NoticeKind : int {
    kNoticeDialog = 1,
    kNoticePicture = 2,
    kNoticeHistoryOnly = 3,
};

// Handles the request; never consumes it, so the panes see every reply.
void handle(Stage& stage, const ApiRequest& request);

}  // namespace StageReplies
