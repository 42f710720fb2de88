#pragma once

// The keys of the notification centre used across the program.
enum NotificationKey : int {
    kNotifyHeartbeat = 1,         // code: steps done so far
    kNotifyChatSession = 2,       // code: message type; 0 connected, -1 attempt failed, -2 disconnected
    kNotifyApiReply = 4,          // code: API request type; data: the request record
    kNotifyLoginPane = 5,         // code: 0 asked for, 1 closed, 2 login succeeded
    kNotifyBridgeTextPair = 6,    // data: a pair of C strings
    kNotifyShowText = 7,          // data: a C string shown as a success message
    kNotifyBackground = 8,        // code: 1 entered the background, 0 back in the foreground
    kNotifyChatChannel = 10,      // code: channel id; data: the channel
    kNotifyTextInput = 11,        // code: 0 editing begins, 2 the text, 1 editing ended
    kNotifyFileDialog = 12,       // code: request id; data: the chosen path or null
    kNotifyOpenedFile = 13,       // code: OpenedFileKind; data: the normalised path
    kNotifyBusy = 14,             // code: 0 off
    kNotifyAutoTiming = 15,       // code: 0 done, 1 failed, 2 progress
    kNotifyAudioConversion = 16,  // code: request id; data: percentage as an integer
    kNotifyLibraryChanged = 17,   // code: 1
    kNotifyOptions = 1024,        // codes 1024..1027
    kNotifyHub = 2048,            // codes 2049..2087
    kNotifyPlayPause = 4096,      // code: 4096 paused, 4097 resumed or (re)started
    kNotifyResultAction = 16384,  // code: 0
};

// The tag under which every stage observes API replies, so that the newest
// stage's observer replaces the previous one.
constexpr int kApiReplyStageTag = 11;

// Codes of kNotifyOpenedFile.
enum OpenedFileKind : int {
    kOpenedSkin = 0,          // ".vsz"
    kOpenedMusic = 1,         // ".mp3", ".ogg"
    kOpenedPicture = 2,       // ".jpg", ".png", ".jpeg"
    kOpenedChartPackage = 4,  // ".zip", ".osz", ".vcz", ".vcb"
    kOpenedOther = 10,        // anything else, folders included
};
