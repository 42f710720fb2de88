#pragma once
#include <memory>

#include "Cacheable.h"
#include "SongSubBase.h"

#include "ui/UIListView.h"

namespace cocos2d {
class Node;
}
class ReplyQuest;
class SharpText;
struct QuestItem;

// The hub's quest board: slides in from the right edge over the dimmed hub,
// asks the server for the signed-in player's quests once it is in place and
// lists them with their reward, requirement, progress and status; a click on
// a quest starts, resumes or pauses it. An empty or failed list leaves a
// note in the board that says so.
class SubQuest : public SongSubBase, public Cacheable {
public:
    static constexpr int kPurgeSeconds = 60;
    // Item children by tag.
    enum ItemTag : int { kNameTag = 0, kRequirementTag = 1, kProgressTag = 2, kStatusTag = 3, kRewardTag = 4 };
    // Rows built for one reply: more would hold up the frame that builds them.
    static constexpr size_t kMaxRows = 200;
    static constexpr float kMessageSeconds = 2.5f;

    SubQuest();
    ~SubQuest() override;
    void init(StageSongSelect* owner) override;
    void show() override;
    void hide() override;
    bool onEvent(int code, void* data) override;
    bool onCachePurge() override;

    // API replies (notification key 4): the quest list and quest changes while shown.
    bool onServerReply(int type, void* data);
    void onListEvent(cocos2d::Ref* list, cocos2d::ui::ListView::EventType type);

    cocos2d::ui::ListView* list() const { return _list; }
    const ReplyQuest* quests() const { return _quests.get(); }
    cocos2d::Node* spinner() const { return _spinner; }
    cocos2d::Node* arrow() const { return _arrow; }
    SharpText* note() const { return _note; }

private:
    void open();
    void close();
    void onQuestList(ReplyQuest* reply);
    void onQuestChange(int32_t id, int32_t parentId, uint8_t status);
    void fillItem(cocos2d::ui::Widget* item, const QuestItem& quest);
    // The progress bar and status text of a quest whose change was answered.
    void showState(cocos2d::ui::Widget* item, const QuestItem& quest);
    void showNote(int textId);

    cocos2d::ui::ListView* _list = nullptr;
    std::unique_ptr<ReplyQuest> _quests;
    cocos2d::Node* _spinner = nullptr;
    cocos2d::Node* _arrow = nullptr;
    SharpText* _note = nullptr;
};
