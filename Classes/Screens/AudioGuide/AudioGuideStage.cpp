/*
 * Builds the desktop guide screen from its UI script and routes input into the base logic. Presses
 * on script controls go through onEvent, while any touch and the F key call tap. Two toggle
 * sprites show the state of the marks and tap-sound switches. init completes the base setup before
 * buildScreen fills in the base's node pointers.
 */
#include "AudioGuideStage.h"

#include "Artwork.h"
#include "Input/EventDelegate.h"
#include "Logger.h"
#include "Script/UIS.h"
#include "Script/UISBuilder.h"
#include "Script/UISSheets.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

// Our engine's code of the F key, the guide's tap key.
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_F) == 126);

constexpr const char* kToggleOn = "slider-down.png";
constexpr const char* kToggleOff = "slider.png";
constexpr const char* kScreenGroup = "guide";
const Color3B kMarkColour(123, 251, 254);
constexpr int kMarkZ = 1;
constexpr int kTapMarkerZ = 2;

}  // namespace

AudioGuideStage* AudioGuideStage::create() {
    auto* stage = new AudioGuideStage();
    // A failed init deletes the stage at once; otherwise it is autoreleased, so the caller must
    // retain it or add it to a scene.
    if (!stage->init()) {
        delete stage;
        return nullptr;
    }
    stage->autorelease();
    return stage;
}

AudioGuideStage::AudioGuideStage() = default;

AudioGuideStage::~AudioGuideStage() = default;

bool AudioGuideStage::init() {
    if (!AudioGuideBase::init()) return false;
    if (!buildScreen()) return false;
    // Input is enabled only after both the audio setup and the screen have succeeded.
    setKeyboardEnabled(true);
    setTouchEnabled(true);
    return true;
}

bool AudioGuideStage::buildScreen() {
    Artwork::loadSheet(kSheet);
    _script = std::make_unique<UIS>();
    if (!_script->load(kScript)) {
        Logger::getInstance()->error("AudioGuide", "Cannot load %s", kScript);
        return false;
    }
    _script->createGroup(kScreenGroup, this, false);
    auto widget = [this](const char* name) -> Node* {
        UISNode* node = _script->findNode(name);
        return node ? node->_widget : nullptr;
    };
    _userOffsetText = widget("_text-3");
    _deviationText = widget("_text-4");
    _markList = widget("_notelist");
    _toggle1 = widget("_toggle-1");
    _toggle2 = widget("_toggle-2");
    UISNode* markElement = _script->findNode(kMarkElement);
    // Without the list or the mark template there is nowhere to put marks, so init fails.
    if (!_markList || !markElement) {
        Logger::getInstance()->error("AudioGuide", "%s lacks the mark list or %s", kScript, kMarkElement);
        return false;
    }
    // kBeatCount clones become beat marks, and one extra, the last, becomes the tap marker drawn
    // above them. All start transparent at the list origin; beat marks stay hidden until the marks
    // toggle shows them.
    for (int k = 0; k < OffsetCalibration::kBeatCount + 1; ++k) {
        Node* mark = UISBuilder::createNode(markElement);
        if (!mark) return false;
        mark->setOpacity(0);
        mark->setPosition(Vec2::ZERO);
        if (k == OffsetCalibration::kBeatCount) {
            _tapMarker = mark;
            _markList->addChild(mark, kTapMarkerZ);
        } else {
            mark->setColor(kMarkColour);
            mark->setVisible(false);
            _marks.push_back(mark);
            _markList->addChild(mark, kMarkZ);
        }
    }
    // Shows the current offset now that its text node exists.
    setUserOffset(userOffset());
    return true;
}

bool AudioGuideStage::onEvent(int code, Node* node, Vec2 point) {
    // The base handles its controls first; only presses it leaves unconsumed reach the two
    // toggles.
    if (AudioGuideBase::onEvent(code, node, point)) return true;
    if (code != kPointerPress || !node) return false;
    switch (node->getTag()) {
        case kControlMarks:
            setMarksShown(!_marksShown);
            setToggle(_toggle1, _marksShown);
            return true;
        case kControlTapSound:
            _tapSoundOn = !_tapSoundOn;
            setToggle(_toggle2, _tapSoundOn);
            return true;
        default: return false;
    }
}

void AudioGuideStage::setToggle(Node* toggle, bool on) {
    auto* sprite = dynamic_cast<Sprite*>(toggle);
    if (!sprite) return;
    const char* name = on ? kToggleOn : kToggleOff;
    // The frame is swapped only when the image resolves and the cache holds it; otherwise the
    // toggle keeps its look.
    if (uissheets::resolveImage(name, name, "") == uissheets::Found::None) return;
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) sprite->setSpriteFrame(frame);
}

bool AudioGuideStage::onTouchBegan(Touch* touch, Event* event) {
    // Every touch taps and is claimed.
    tap();
    return true;
}

void AudioGuideStage::onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event) {
    // Stage sees the key first. F taps except on auto-repeat, so holding the key counts once.
    Stage::onKeyPressed(keyCode, event);
    auto* key = static_cast<EventKeyboard*>(event);
    if (keyCode == EventKeyboard::KeyCode::KEY_F && !(key && key->_isRepeat)) tap();
}
