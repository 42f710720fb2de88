#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "SongSubBase.h"
#include "events/CCEventKeyboard.h"

namespace cocos2d {
class Node;
}
class SharpText;
class Textbox;

// The bar across the top of the hub: the player's name, the library search
// box, and the buttons of the options screen and the online panes. Typing in
// the search box filters the song list at once.
class SubTopbar : public SongSubBase {
public:
    static constexpr int kEventTag = 100;
    // Node tags of the bar's controls.
    enum Control : int {
        kOptions = 1,
        kQuest = 2,
        kSearch = 3,
        kStore = 5,
        kName = 6,
        kChat = 7,
        kNews = 8,
        kBadge = 9,
        kSearchIcon = 10,
    };
    static constexpr int kSecretTaps = 5;
    // Longest user name shown whole, in bytes.
    static constexpr size_t kNameBytes = 16;

    ~SubTopbar() override;
    void init(StageSongSelect* owner) override;
    void show() override;
    void hide() override;
    bool onEvent(int code, void* data) override;

    void focusSearch();
    void onSearchKey(Textbox* box, cocos2d::EventKeyboard::KeyCode key);
    bool onPointer(int code, cocos2d::Node* node);
    // API replies: sign-in, session check and sign-out set the user name text.
    bool onServerReply(int type, void* data);
    void refreshBadges();

    Textbox* searchBox() const { return _searchBox; }
    int secretTaps() const { return _secretTaps; }
    SharpText* nameText() const { return _name; }

private:
    cocos2d::Node* button(const char* frame, int tag, float height, float x, float y, bool badge);
    static bool online();
    static std::string configuredName();
    void setName(const std::string& name);

    Textbox* _searchBox = nullptr;
    SharpText* _name = nullptr;
    cocos2d::Node* _storeButton = nullptr;
    cocos2d::Node* _newsButton = nullptr;
    cocos2d::Node* _chatButton = nullptr;
    uint8_t _secretTaps = 0;
};
