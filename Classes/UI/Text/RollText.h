#pragma once
#include <string>

#include "renderer/RenderCommand.h"
#include "ui/UIWidget.h"

class SharpText;

// A one-line label clipped to its box by a scissor; in scroll mode 2 a text
// wider than the box moves back and forth (a marquee), stepped every 0.05 s.
class RollText : public cocos2d::ui::Widget {
public:
    enum ScrollMode : int { kStill = 0, kMarquee = 2 };
    static constexpr float kStepSeconds = 0.05f;

    static RollText* create();
    ~RollText() override;
    bool init() override;

    void setString(const std::string& text);
    void setFontName(const std::string& fontName, float size);
    void setTextScale(float scale);
    void setTextHorizontalAlignment(cocos2d::TextHAlignment alignment);
    void setTextVerticalAlignment(cocos2d::TextVAlignment alignment);
    virtual void setScrollSpeed(float unitsPerMs) { _scrollSpeed = unitsPerMs; }
    virtual void setScrollMode(int mode);
    // Places the text by the box and the anchor (after a size change).
    void updateTextPosition();
    void setSize(const cocos2d::Size& size);

    void setPosition(const cocos2d::Vec2& position) override;
    void setAnchorPoint(const cocos2d::Vec2& anchor) override;
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    void scrollStep(float seconds);

    SharpText* getInner() const { return _inner; }
    bool isClipActive() const { return _clipActive; }
    bool isDirty() const { return _dirty; }

protected:
    cocos2d::ui::Widget* createCloneInstance() override;
    void copySpecialProperties(cocos2d::ui::Widget* model) override;

private:
    void beginScissor();
    void endScissor();

    SharpText* _inner = nullptr;
    cocos2d::CustomCommand _beginCommand;
    cocos2d::CustomCommand _endCommand;
    bool _clipActive = true;
    bool _dirty = false;
    int _scrollMode = kStill;
    float _scrollSpeed = 0.01f;
    float _fontSize = 10.0f;
    // The scissor state the text replaced.
    bool _scissorWasOn = false;
    cocos2d::Rect _previousScissor;
};
