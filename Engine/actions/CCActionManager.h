#pragma once
#include <sys/types.h>

#include <unordered_map>
#include <vector>

#include "base/Ref.h"

namespace cocos2d {

class Action;
class Node;

// Steps the running actions of every node once per frame (scheduled by the
// director before all other per-frame work). Nodes are stepped in the order
// their first action arrived, each node's actions in the order they were run.
// Actions may stop any action, their own included, while being stepped.
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;        // null once emptied
        std::vector<Action*> actions;  // null slots are removed after the pass
        bool paused = false;
    };

    Element* find(const Node* target) const;
    void removeAt(Element* element, size_t index);
    // Drops the removed actions of one element; an emptied element forgets its target.
    void compact(Element* element);
    // The same for every element, and frees the emptied ones.
    void compact();

    std::vector<Element*> _elements;
    std::unordered_map<const Node*, Element*> _index;
    bool _updating = false;
    bool _hasDeadElements = false;
};

}  // namespace cocos2d
