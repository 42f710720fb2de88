#pragma once

// The start-up stage's online work (server choice, stored session, first
// requests, going offline) and the release of the online singletons.
namespace OnlineLayer {

// Fills the start-up stage's session slots that nothing else has filled.
void join();

// Stops every transfer and network thread and frees the online singletons:
// the transfer client first, so no reply reaches a freed client.
void release();

}  // namespace OnlineLayer
