#pragma once
// Secrets of our test service. The game carries the same values enciphered
// and builds them at run time; the test server holds them plainly so that it
// can check what the game signs.
namespace testsecrets {

// The score submission's format: the sixteen values in order.
constexpr const char* kSubmitFormat = "%d|%s|%u|%u|%u|%u|%u|%u|%d|%d|%d|%d|%d|%d|%u|%d|";
// AES-256 key of the score submission.
constexpr const char* kSubmitKey = "vireta-test-service-submit-key!!";
// Salt of the upload signatures the storage checks.
constexpr const char* kUploadSalt = "vireta-test-storage";
// The one account of the test service.
constexpr const char* kUserName = "tester";
constexpr const char* kPassword = "password";
constexpr int kUserId = 42;

}  // namespace testsecrets
