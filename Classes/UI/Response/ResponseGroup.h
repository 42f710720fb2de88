/*
 * Holds the responses of one node in fixed slots and a numbered action list. The node's pointer
 * handling calls the on* methods, and scripts bind actions by index. Every response placed in a
 * slot receives the group's owner through setOwner, so responses can reach the node they act on.
 */
#pragma once
#include <vector>

#include "ResponseBase.h"

namespace cocos2d {

// A node's responses: five fixed slots and numbered actions. Each setter
// deletes what the slot held and takes ownership of the new response.
class ResponseGroup {
public:
    // The owner is not owned; it is passed to each response as the response is stored.
    explicit ResponseGroup(Node* owner) : _owner(owner) {}
    virtual ~ResponseGroup();
    // Copies are disabled because the slots own raw pointers, and two groups deleting the same
    // responses would free them twice.
    ResponseGroup(const ResponseGroup&) = delete;
    ResponseGroup& operator=(const ResponseGroup&) = delete;

    void setHover(ResponseBase* response) { replace(_hover, response); }
    void setLeave(ResponseBase* response) { replace(_leave, response); }
    void setPress(ResponseBase* response) { replace(_press, response); }
    void setRelease(ResponseBase* response) { replace(_release, response); }
    void setTooltip(ResponseBase* response) { replace(_tooltip, response); }
    void setAction(unsigned index, ResponseBase* response);

    void onHover();
    void onLeave();
    void onPress();
    void onRelease();
    void onMove(const Vec2& worldPoint);
    void runAction(unsigned index);

    ResponseBase* getTooltip() const { return _tooltip; }
    size_t getActionCount() const { return _actions.size(); }

private:
    // Deletes the slot's old response, gives the new one the owner, and stores it; a null response
    // only empties the slot.
    void replace(ResponseBase*& slot, ResponseBase* response);

    Node* _owner;
    ResponseBase* _hover = nullptr;
    ResponseBase* _leave = nullptr;
    ResponseBase* _press = nullptr;
    ResponseBase* _release = nullptr;
    ResponseBase* _tooltip = nullptr;
    // Entries may be null when setAction skipped indices.
    std::vector<ResponseBase*> _actions;
};

}  // namespace cocos2d
