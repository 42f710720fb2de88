#pragma once
#include <array>
#include <vector>

#include "StageResultBase.h"
#include "ui/UIWidget.h"

class SharpText;

// The desktop result screen: the play's score, accuracy, combo, judgement
// counts with their bars and differences to the best over the blurred song
// picture, the grade letter and mods, and the controls back, export, retry,
// watch replay and review. It sends the score at once when online.
class StageScoreResult : public StageResultBase {
public:
    // Tags of the controls.
    enum Control : int { kBack = 1, kRetry = 2, kWatch = 4, kExport = 5, kReview = 100 };
    static constexpr int kReviewNotification = 0x4000;

    static StageScoreResult* create();

    void buildUI() override;
    void onKeyPressed(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event* event) override;
    void onKeyReleased(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event* event) override {}
    void onDialogClosed(cocos2d::Node* dialog, int buttonId) override;
    bool onServerReply(int requestType, void* record) override;
    void onButton(cocos2d::Ref* widget, cocos2d::ui::Widget::TouchEventType type);

    // What the screen shows, for the screen's tests.
    SharpText* _playerText = nullptr;
    SharpText* _scoreText = nullptr;
    SharpText* _scoreDifference = nullptr;
    SharpText* _accuracyText = nullptr;
    SharpText* _offsetText = nullptr;
    SharpText* _comboText = nullptr;
    std::array<SharpText*, 4> _countTexts{};
    std::array<cocos2d::Node*, 4> _bars{};
    SharpText* _onlineRank = nullptr;
    cocos2d::Node* _gradeImage = nullptr;
    cocos2d::Node* _fullCombo = nullptr;
    cocos2d::ui::Widget* _exportButton = nullptr;
    cocos2d::ui::Widget* _watchButton = nullptr;
    cocos2d::ui::Widget* _reviewButton = nullptr;
    std::vector<cocos2d::Node*> _modIcons;
    cocos2d::Node* _characterArt = nullptr;

private:
    void buildBackground();
    void buildTopBar();
    void buildSongBlock();
    void buildButtons();
    void buildResultColumn();
    void buildScoreLine(cocos2d::Node* column, float top);
    void buildJudgementRows(cocos2d::Node* column, float top);
    void buildGrade();
    void buildCharacterArt();
    cocos2d::ui::Widget* makeButton(const std::string& label, int tag, const cocos2d::Size& size);

    // Placement, worked out once from the layout values.
    float _font = 24;
    float _padding = 8;
    float _topHeight = 64;
    float _coverHeight = 240;
    cocos2d::Rect _panel;
    cocos2d::Rect _column;
    float _dividerX = 0;
};
