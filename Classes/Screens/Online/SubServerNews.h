#pragma once
#include "Cacheable.h"
#include "SongSubBase.h"
#include "WebLink.h"

namespace cocos2d::ui {
class ListView;
}

// The hub's news board: slides in from the right edge with the titles of the
// server notice's news; tapping a title opens its link in the browser.
class SubServerNews : public SongSubBase, public Cacheable {
public:
    static constexpr int kPurgeSeconds = 60;
    // Entries built for one board: more would hold up the frame that builds them.
    static constexpr size_t kMaxEntries = 200;

    explicit SubServerNews(LinkOpener opener = openWebLink) : _opener(std::move(opener)) {}
    ~SubServerNews() override;

    void show() override;
    void hide() override;
    bool onEvent(int code, void* data) override;
    bool onCachePurge() override;
    // A tap (event type 2) on the entry of that index opens its link.
    void onItemEvent(cocos2d::ui::ListView* list, int eventType);

    cocos2d::ui::ListView* list() const { return _list; }

private:
    void open();
    void fillEntries();

    LinkOpener _opener;
    cocos2d::ui::ListView* _list = nullptr;
};
