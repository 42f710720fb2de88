/*
 * Loads the sprite sheets the HUD and music bar draw from, then adds both to the view at one z.
 * Each frame the caller asks startsAttempt, fills the bar once, and forwards judgements and
 * refreshes through this class.
 */
#include "ModeHud.h"

#include <algorithm>

#include "JudgeCodes.h"
#include "PlayKit/MusicBar.h"
#include "Score.h"
#include "Script/UISSheets.h"
#include "PlayKit/ScoreSprite.h"

namespace {
constexpr int kBins = 90;
}

void ModeHud::build(cocos2d::Node* view, const HudLayout& layout, const BarPlace& bar, int z) {
    uissheets::loadSheet("font-combo");
    uissheets::loadSheet("font-number");
    uissheets::loadSheet("play-key");  // the music bar's caps and marker
    _hud = PlayHud::create(layout);
    view->addChild(_hud, z);
    _bar = MusicBarSprite::create();
    _bar->init(bar.size, kBins, 2);
    _bar->setAnchorPoint(cocos2d::Vec2(0, 0));
    _bar->setPosition(bar.at);
    _bar->setRotation(bar.rotation);
    view->addChild(_bar, z);
}

bool ModeHud::startsAttempt(Score& score) {
    if (_restarts == score.restartCount) return false;
    _restarts = score.restartCount;
    // Before the first fill the bar has no notes and nothing to reset, so judgements are cleared
    // only once notes are complete.
    if (_bar->getBar()->notesComplete()) _bar->getBar()->resetJudgements();
    _hud->getJudgement()->hideJudge();
    _hud->refresh(score, true);
    return true;
}

bool ModeHud::barFilled() const { return _bar->getBar()->notesComplete(); }

void ModeHud::fillBar(const std::vector<int32_t>& noteTimes, int32_t first, int32_t last, double chartLength) {
    if (barFilled()) return;
    // The max keeps the range at least 1 ms wide. For example, a 180000 ms chart gives 180000 * 8
    // / 90000 = 16 notes per full bin.
    _bar->setRange(first, std::max(first + 1, last));
    // Eight notes fill a bin for songs up to a minute and a half, more for longer ones.
    _bar->setFullHeightCount(static_cast<uint8_t>(std::min(255.0, std::max(8.0, chartLength * 8 / 90000))));
    for (int32_t time : noteTimes) _bar->getBar()->addNote(time);
    _bar->getBar()->finishNotes();
}

void ModeHud::judged(int code, int32_t noteTime, bool picture) {
    // Codes above kJudgeMissEarly reach neither the picture nor the bar.
    if (code > kJudgeMissEarly) return;
    if (picture) _hud->showJudgement(code);
    _bar->getBar()->addJudgement(noteTime, code);
}

void ModeHud::refresh(Score& score, double time) {
    _hud->refresh(score, false);
    _bar->setTime(static_cast<int32_t>(time));
}
