/*
 * Draws the DJ binding overlay: a turntable followed by a zig-zag row of keys. It changes the
 * start of the row so the turntable asks for two keys before moving on. A label shown between
 * those two keys is the only state that tells the two steps apart, so restart hides it and
 * nothingEntered checks it.
 */
#include "DJBindMask.h"

#include "BindingManager.h"
#include "I18nManager.h"
#include "Layout/LayoutMetrics.h"
#include "SampleManager.h"
#include "Text/SharpText.h"
#include "Util/UIUtilText.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

constexpr float kRowLine = 0.3f;
constexpr float kKeyStep = 1.4f;
constexpr float kStagger = 20.0f;
constexpr float kLabelHeight = 0.1f;
constexpr float kDiskShare = 0.14f;
constexpr float kKeyShare = 0.05f;

}  // namespace

DJBindMask* DJBindMask::create() { return makeEmpty<DJBindMask>(); }

void DJBindMask::buildKeys() {
    LayoutMetrics* metrics = LayoutMetrics::getInstance();
    const float disk = layoutOr("DJ_Disk_W", kDiskShare);
    const float key = layoutOr("DJ_Key_W", kKeyShare);
    const float line = kRowLine * _height;
    // xd centres the turntable together with the keys after it. With _keyCount 8, key 50 and disk
    // 140, the keys span 4 × 50 × 1.4 = 280, so the group is 420 wide and the turntable's centre
    // sits 140 left of the screen centre.
    const float xd = 0.5f * _width - ((_keyCount / 2) * key * kKeyStep + disk) / 2 + disk / 2;
    Node* turntable = element("dj-disk.png", disk);
    turntable->setScale(scaleToWidth(turntable, disk));
    turntable->setAnchorPoint(Vec2(0.5f, 0.5f));
    turntable->setPosition(xd, line);
    addChild(turntable);
    _keySprites.push_back(turntable);
    const float xk = xd + disk / 2 + 0.7f * key;
    // Place 0 is the turntable, so keys start at place 1. Odd places hang below the line and even
    // ones stand above it. Each key sits half a step to the right of the one before: place 1 at
    // xk, place 2 at half a step, place 3 at one step.
    for (int i = 1; i < _keyCount; ++i) {
        const bool odd = i % 2 == 1;
        Node* cap = element(odd ? "dj-key-0.png" : "dj-key-1.png", key);
        cap->setScale(scaleToWidth(cap, key));
        if (odd) {
            cap->setAnchorPoint(Vec2(0.5f, 1));
            cap->setPosition(xk + (i / 2) * kKeyStep * key, line - kStagger);
        } else {
            cap->setAnchorPoint(Vec2(0.5f, 0));
            cap->setPosition(xk + (i / 2 - 0.5f) * kKeyStep * key, line + kStagger);
        }
        addChild(cap);
        _keySprites.push_back(cap);
    }
    // The label stays hidden until the first turntable key is taken.
    _turntableLabel = UIUtil::createText(metrics->getValue("NormalFont_H"));
    _turntableLabel->setString(I18nManager::lookup(kSecondTurntableText));
    _turntableLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    _turntableLabel->setPosition(Vec2(0.5f * _width, kLabelHeight * _height));
    _turntableLabel->setVisible(false);
    addChild(_turntableLabel);
}

void DJBindMask::setHighlight(int place, bool on) {
    if (place < 0 || place >= static_cast<int>(_keySprites.size())) return;
    _lit[place] = on;
    // The frame is picked by the same odd/even rule as buildKeys, with the "-down" variant while
    // lit.
    std::string frame = place == 0 ? "dj-disk" : (place % 2 == 1 ? "dj-key-0" : "dj-key-1");
    showFrame(_keySprites[place], frame + (on ? "-down.png" : ".png"));
}

bool DJBindMask::isAskingSecondTurntableKey() const { return _turntableLabel && _turntableLabel->isVisible(); }

// While the second turntable key is awaited, Escape counts as something entered, so it restarts
// the row instead of passing to the screen behind.
bool DJBindMask::nothingEntered() const { return _index == 0 && !isAskingSecondTurntableKey(); }

void DJBindMask::restart() {
    if (_turntableLabel) _turntableLabel->setVisible(false);
    KeyBindMask::restart();
}

bool DJBindMask::onKey(int code, bool repeat) {
    // Only a fresh, non-Escape key at place 0 of an unfinished row takes the turntable path; every
    // other press uses the base rules.
    if (_index != 0 || repeat || _completed || code == kEscapeCode) return KeyBindMask::onKey(code, repeat);
    BindingManager* bindings = BindingManager::getInstance();
    const auto row = static_cast<unsigned>(_row);
    // A key already bound in the row is swallowed without being stored.
    if (bindings->containsKey(row, code)) return true;
    SampleManager::getInstance()->playEffect(kHitEffect);
    if (!isAskingSecondTurntableKey()) {
        // The first turntable key goes to place 0. The turntable is unlit while the label asks for
        // the second key.
        bindings->setKey(row, 0, code);
        _turntableLabel->setVisible(true);
        setHighlight(0, false);
        return true;
    }
    _turntableLabel->setVisible(false);
    // The second turntable key is stored at place _keyCount, which equals endPlace, so the regular
    // walk from place 1 never writes there.
    bindings->setKey(row, _keyCount, code);
    // Binding continues from place 1. With _keyCount 1 there is no place 1, and the row completes
    // here.
    _index = 1;
    if (_index < endPlace())
        setHighlight(_index, true);
    else
        complete();
    return true;
}
