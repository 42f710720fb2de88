#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "SubStage.h"
#include "WebLink.h"

#include "math/Vec2.h"

namespace cocos2d {
class Node;
class Sprite;
namespace ui {
class Text;
}
}  // namespace cocos2d
class UIS;

// The result screen's chart review: like or dislike the chart just played,
// give it gold, or open its discussion page. Shown on notification 0x4000
// code 0 (hidden on code 1) once the score submission has given the chart's
// online id; its look comes from the script "script_review.vui".
class SubChartReview : public SubStage {
public:
    static constexpr int kNotification = 0x4000;
    static constexpr int kEventTag = 103;
    static constexpr int kRootZ = 200;
    static constexpr int kGoldLimit = 999;
    static constexpr float kFadeSeconds = 0.2f;
    enum Action : int { kNone = 0, kGold = 3, kDiscussion = 4, kClose = 7 };

    explicit SubChartReview(LinkOpener opener = openWebLink);
    ~SubChartReview() override;

    void init(Stage* owner, int32_t points, int32_t maxCombo, float accuracy, const std::string& chartHash);
    void show() override;
    void hide() override;
    bool onEvent(int code, void* data) override;
    bool onReply(int type, void* data);
    bool onTouch(int eventCode, cocos2d::Node* node, cocos2d::Vec2 position);
    void setReviewState(bool liked, bool disliked, int count);
    // Hides a shown pane; false when it was not shown (Escape on the result screen).
    bool closeIfShown();

    int32_t _chartId = 0;

    bool isShown() const;
    bool reviewDone() const { return _reviewDone; }
    cocos2d::Sprite* likeIcon() const { return _like; }
    cocos2d::Sprite* dislikeIcon() const { return _dislike; }
    cocos2d::Sprite* goldIcon() const { return _gold; }
    cocos2d::ui::Text* goldText() const { return _goldText; }
    cocos2d::ui::Text* statusText() const { return _status; }

private:
    void rate(int action);
    void showError(int textId);
    void setGoldCount(int count);
    void setStatus(int textId);

    LinkOpener _opener;
    int32_t _points = 0;
    int32_t _maxCombo = 0;
    float _accuracy = 0;
    std::string _chartHash;
    std::unique_ptr<UIS> _script;
    cocos2d::Sprite* _like = nullptr;
    cocos2d::Sprite* _dislike = nullptr;
    cocos2d::Sprite* _gold = nullptr;
    cocos2d::ui::Text* _goldText = nullptr;
    cocos2d::ui::Text* _status = nullptr;
    bool _reviewDone = false;
    bool _handlerOn = false;
};
