#pragma once
#include <string>
#include <vector>

#include "Dialogs/Masks.h"

namespace cocos2d {
class Event;
class EventListenerKeyboard;
class Node;
}  // namespace cocos2d

// The overlay that asks for the keys of one binding row before a play: the
// player presses the keys of the row's places one after the other. Escape
// after the first key starts the row again; Escape before it passes to the
// screen behind. When the row is full every row is saved, the close callback
// runs once with 0 and the overlay removes itself. This class draws a row of
// key caps; the other play fields have their own subclasses.
class KeyBindMask : public MaskBase {
public:
    static constexpr int kEscapeCode = 6;
    // Codes of the mouse buttons in a binding row (no key has them).
    static constexpr int kLeftMouseCode = 169;
    static constexpr int kRightMouseCode = 170;
    static constexpr int kKeyboardPriority = -99999;
    static constexpr int kMousePriority = -99998;
    static constexpr int kHitEffect = 3;
    static constexpr int kTitleText = 300;
    static constexpr int kHintText = 301;

    static KeyBindMask* create();
    ~KeyBindMask() override;

    // Sizes the overlay to the screen, adds its title and hint and begins the
    // row (emptied at once). The close callback is cleared: set it afterwards.
    bool init(int row, int keyCount);
    using MaskBase::init;
    // Registers the listeners, builds the elements, highlights the first one
    // and empties the row.
    virtual void initKey();

    // The key rules for one key code: true when the key was consumed.
    virtual bool onKey(int code, bool repeat);

    int index() const { return _index; }
    int row() const { return _row; }
    bool isHighlighted(int place) const;
    const std::vector<cocos2d::Node*>& keySprites() const { return _keySprites; }

protected:
    // A new, empty, autoreleased overlay of the class.
    template<class Mask> static Mask* makeEmpty() {
        auto* mask = new Mask();
        if (!mask->cocos2d::ui::Layout::init()) {
            delete mask;
            return nullptr;
        }
        mask->autorelease();
        return mask;
    }

    // The elements of the overlay's places, in place order (null for a place
    // that is not asked for).
    virtual void buildKeys();
    virtual void setHighlight(int place, bool on);
    // One past the last place.
    virtual int endPlace() const { return _keyCount; }
    // The place after this one that asks for a key.
    virtual int nextPlace(int place) const { return place + 1; }
    // True before the first key of the row.
    virtual bool nothingEntered() const { return _index == 0; }
    // Empties the row and highlights the first place again.
    virtual void restart();
    // Stores the code at the current place and moves on, completing at the end.
    void store(int code);
    void complete();

    // The layout value, or this share of the overlay's width when the layout has none.
    float layoutOr(const char* name, float widthShare) const;
    // A sprite of the frame (a visible placeholder when it is missing).
    cocos2d::Node* element(const std::string& frame, float placeholderSize);
    // Swaps a sprite's frame when the frame exists.
    static void showFrame(cocos2d::Node* node, const std::string& frame);
    // Scale that gives the node this width (or height).
    static float scaleToWidth(cocos2d::Node* node, float width);
    static float scaleToHeight(cocos2d::Node* node, float height);

    std::vector<cocos2d::Node*> _keySprites;
    std::vector<bool> _lit;
    int _keyCount = 0;
    int _index = 0;
    float _width = 0;
    float _height = 0;
    int _row = 0;
    cocos2d::EventListenerKeyboard* _keyboard = nullptr;
    bool _completed = false;
};
