#pragma once
#include <functional>
#include <string>

// Addresses from a server or a chat line are opened in the system browser only
// when they are plain http or https addresses, so that nothing the server sends
// can make the game open a local file or another program's scheme.
bool isWebAddress(const std::string& url);

// Opens the address through the platform (xdg-open) when it is a web address;
// false when it was refused or could not be started.
bool openWebLink(const std::string& url);

// The opener the panes use; tests replace it to see what would be opened.
using LinkOpener = std::function<bool(const std::string&)>;
