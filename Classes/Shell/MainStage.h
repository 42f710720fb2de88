#pragma once
#include <functional>
#include <vector>

#include "2d/CCScene.h"

namespace cocos2d::extension {
class EditBox;
}
class Stage;

// The one scene. Every screen is a Stage that lives as its child; screens
// change only here, by stage id, at once or in two steps (prepare behind,
// then finish). A stage that is left leaves the scene at once and is released
// one frame later.
class MainStage : public cocos2d::Scene {
public:
    using StageCreator = std::function<Stage*()>;
    using SceneHook = std::function<void(MainStage*)>;

    // Stage classes of the layers above the shell register their create
    // function for their id; an id without one creates nothing.
    static bool registerStage(int id, StageCreator creator);
    // Runs in init before the first stage (the shared edit box, the pointer
    // dispatcher), and in the destructor.
    static void addSceneHooks(SceneHook onInit, SceneHook onDestroy);

    static MainStage* create();
    static MainStage* getInstance();

    ~MainStage() override;
    bool init() override;
    void update(float dt) override;

    // Immediate switch; kSwitchBack puts the new stage one z step below.
    void switchTo(int id, unsigned flags = 0);
    // First step of a two-step switch: the stage is added and waits.
    void prepareSwitch(int id, unsigned flags);
    // Second step: the waiting stage becomes current.
    void finishSwitch();
    // A new, initialised stage of the id, or null.
    Stage* createStage(int id);
    // Takes the stage out of the scene now (its exit handling runs) and
    // releases it at the next firing of "ms_tod".
    void releaseLater(Stage* stage);
    void releasePending(float dt);

    Stage* getCurrentStage() const { return _current; }
    Stage* getPendingStage() const { return _pending; }
    int getZCounter() const { return _zCounter; }
    double getClock() const { return _clock; }
    // The one edit box that every text box of the screens edits through.
    cocos2d::extension::EditBox* getSharedEditBox() const { return _editBox; }

private:
    void createSharedEditBox();

    cocos2d::extension::EditBox* _editBox = nullptr;
    std::vector<Stage*> _releaseList;
    int _zCounter = 0;
    double _clock = 0.0;
    Stage* _current = nullptr;
    Stage* _pending = nullptr;
};
