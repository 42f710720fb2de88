/*
 * Finds and loads the key-mode UI script that gives a chart its look, and fits the key mode's play
 * to that script. findScript looks in this order: the script the chart itself names, the key-count
 * script in the chart folder, the same script in each skin of the skin chain, and finally the one
 * in the skin folder. loadChart loads the script first, then the base mode's chart, then the
 * judgement sounds, and then checks that every lane has a note picture. While the script runs, its
 * text lookups call songText for chart facts. inputSound picks each press's sound from the
 * judgement sounds, and createView hands the script to a KeyScriptView before clearing its nodes.
 */
#include "KeyModeLayer.h"

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "Artwork.h"
#include "events/CCEventKeyboard.h"
#include "ChartVC.h"
#include "GlobalConfigBase.h"
#include "I18nManager.h"
#include "JudgeCodes.h"
#include "JudgeIIDX.h"
#include "KeySoundManagerBase.h"
#include "JudgeKey.h"
#include "KeyScriptView.h"
#include "Logger.h"
#include "PlayInfo.h"
#include "Script/UIS.h"
#include "Script/UISBuilder.h"
#include "ScoreOrgIIDX.h"
#include "SkinManager.h"
#include "TimePoint.h"
#include "VtChart.h"

namespace {

// The sheets a key-mode script draws from, loaded before it is read so that
// its frame names resolve.
const char* const kSheets[] = {"play-key", "play-key-effect", "font-number", "font-combo"};
constexpr int kNoteElement = 20;  // element id of lane 1's note is this + 1
constexpr int kPlayerText = 1017;

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// For example, 7 keys gives "script-key-7K.vui"; 32 bytes hold the name for any int.
std::string scriptName(int keys) {
    char name[32];
    std::snprintf(name, sizeof name, "script-key-%dK.vui", keys);
    return name;
}

}  // namespace

KeyModeLayer::KeyModeLayer() : _script(std::make_unique<UIS>()) {}

KeyModeLayer::~KeyModeLayer() = default;

std::string KeyModeLayer::findScript(VtChart* chart) {
    // A null chart, or one with more columns than kMaxLanes, never gets a script.
    if (!chart) return "";
    const int keys = static_cast<int>(chart->record.column());
    if (keys > kMaxLanes) return "";
    // A chart without a path has no folder, so only the skin scripts are searched.
    const std::string& folder = chart->getPath().empty() ? std::string() : chart->getFolder();
    if (!folder.empty()) {
        // The chart's own script: its name was refused at load when it left the chart folder.
        if (auto* own = dynamic_cast<ChartVC*>(chart); own && !own->skin.empty() && isFile(folder + own->skin))
            return folder + own->skin;
    }
    // A key-count script in the chart folder is tried only after the chart's own script.
    const std::string name = scriptName(keys);
    if (!folder.empty() && isFile(folder + name)) return folder + name;
    std::vector<std::string> chain;
    {
        // The chain is copied under the config lock, so the lock is not held during the file
        // checks that follow.
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        chain = SkinManager::getInstance()->chain();
    }
    const std::string skins = GlobalConfigBase::getPath(GlobalConfigBase::kSkinFolder);
    for (const std::string& skin : chain) {
        // Names that are empty, hold a slash or are ".." are passed over, so each candidate sits
        // one folder below the skin folder.
        if (skin.empty() || skin.find('/') != std::string::npos || skin == "..") continue;
        const std::string path = skins + skin + "/" + name;
        if (isFile(path)) return path;
    }
    // The skin folder's own script is the last resort after the whole chain.
    if (isFile(skins + name)) return skins + name;
    return "";
}

bool KeyModeLayer::hasScript(VtChart* chart) { return !findScript(chart).empty(); }

bool KeyModeLayer::loadScript(VtChart* chart) {
    Logger* log = Logger::getInstance();
    const std::string path = findScript(chart);
    if (path.empty()) {
        log->error("Play", "No key-mode script for this chart");
        return false;
    }
    for (const char* sheet : kSheets) Artwork::loadSheet(sheet);
    // The root size and the text resolver are set before load, so the script can lay itself out
    // and ask for chart text as it is read.
    _script->_rootSize = viewSize();
    _script->_textResolver = [this](const std::string& key) { return songText(key); };
    // A load that reports success but counted errors still refuses the play.
    if (!_script->load(path) || _script->_errorCount != 0) {
        log->error("Play", "The key-mode script %s has errors (%d)", path.c_str(), _script->_errorCount);
        return false;
    }
    // Release sounds are on only when the layout flag is exactly 1.
    _releaseSounds = _script->getSetting(kSettingLayoutFlag) == 1;
    return true;
}

bool KeyModeLayer::loadChart(VtChart* chart) {
    // _chart is set before the script loads, because songText answers empty without it and the
    // script may ask for text while loading.
    _chart = chart;
    _speedScale = rateSpeedFactor(_info->mods);
    // The base chart is never loaded when the script fails, and the judgement sounds are loaded
    // only after both succeed.
    if (!loadScript(chart) || !ManiaModeLayer::loadChart(chart)) return false;
    // Every lane needs a note picture: a lane without one could not show its notes.
    loadJudgeSounds();
    // Lane n's note element is kNoteElement + n, so lane 3 needs element 23, and its first frame
    // must exist.
    for (int lane = 1; lane <= keyCount(); ++lane) {
        if (!UISBuilder::getSpriteFrame(1, _script->findNodeByKey(kNoteElement + lane))) {
            Logger::getInstance()->error("Play", "The key-mode script has no note picture for lane %d", lane);
            return false;
        }
    }
    return true;
}

void KeyModeLayer::loadJudgeSounds() {
    // With no hit sound, all four judgement sounds stay kNoKeySounds.
    if (hitSound() == kNoKeySounds) return;
    for (int c = 0; c < 4; ++c) {
        const std::string path = _script->getString(kStringJudgeSound + c);
        // An empty path or a failed load (negative index) falls back to the hit sound for that
        // class.
        const int index = path.empty() ? -1 : _keySounds->load(path, false);
        _judgeSounds[c] = index >= 0 ? index : hitSound();
    }
    // A press without a judgement (or without a note) sounds like a best.
    _hitSound = _judgeSounds[0];
}

void KeyModeLayer::inputSound(const HitObject* note, bool pressed, int code) {
    if (_hitSound == kNoKeySounds) return;
    if (!pressed) {
        // A release sounds only for a hold note, and only when the script turned release sounds
        // on.
        if (_releaseSounds && note && (note->flags & NoteFlag::Hold)) playKeySound(note);
        return;
    }
    // A press with no judgement, or on a note with its own sound, plays the note's key sound
    // instead of a class sound.
    if (code == kJudgeNothing || (note && note->soundIndex >= 0)) {
        playKeySound(note);
        return;
    }
    // Two judgement codes share a class, so code / 2 picks it (code 3 gives class 1); codes after
    // kJudgeGoodEarly play nothing.
    if (code <= kJudgeGoodEarly && _judgeSounds[code / 2] >= 0) _keySounds->play(_judgeSounds[code / 2]);
}

cocos2d::Node* KeyModeLayer::createView() {
    KeyScriptView* view = KeyScriptView::create(this);
    // The view reads the script's nodes while it is built, so the script can be cleared only after
    // create returns.
    _script->clear();
    return view;
}

bool KeyModeLayer::onKey(int code, bool pressed) {
    using Key = cocos2d::EventKeyboard::KeyCode;
    const bool slower = code == static_cast<int>(Key::KEY_F3), faster = code == static_cast<int>(Key::KEY_F4);
    if (!slower && !faster) return ManiaModeLayer::onKey(code, pressed);
    // Only the press changes the speed, and both the press and the release of F3 or F4 return
    // false.
    if (pressed && _chart) _chart->setSpeed(_chart->getSpeed() + (faster ? 1 : -1));
    return false;
}

void KeyModeLayer::makeRules(int32_t mods) {
    // Only the origin mod with exactly 8 keys swaps in the IIDX judge and score; otherwise _score
    // is left as it was.
    if ((mods & kModOrigin) && keyCount() == 8) {
        _judge = std::make_unique<JudgeIIDX>();
        _score = std::make_unique<ScoreOrgIIDX>();
    } else {
        _judge = std::make_unique<JudgeKey>();
    }
}

std::string KeyModeLayer::songText(const std::string& key) const {
    if (!_chart) return "";
    if (key == "title") return _chart->title;
    if (key == "artist") return _chart->artist;
    if (key == "creator") return _chart->record.creator();
    if (key == "version") return _chart->record.version();
    if (key == "player") return isAuto() ? "Auto" : I18nManager::lookup(kPlayerText);
    char text[32];
    if (key == "length") {
        const int32_t end = _chart->lastNoteEnd;
        // Minutes, seconds and milliseconds: 125500 ms gives "2:5:500", with the seconds unpadded.
        std::snprintf(text, sizeof text, "%d:%d:%03d", end / 60000, end / 1000 % 60, end % 1000);
        return text;
    }
    if (key == "bpm") {
        const TimePointList& sections = _chart->getTimePoints();
        // The first time point's beat length gives the BPM: 500 ms per beat gives "120.00", and an
        // empty list or a non-positive beat gives "0.00".
        const double beat = sections.empty() ? 0 : sections.front()->msPerBeat;
        std::snprintf(text, sizeof text, "%.2f", beat > 0 ? 60000 / beat : 0.0);
        return text;
    }
    return "";
}
