#pragma once

// The screens that MainStage switches between, by stage id.
enum StageId : int {
    kStageSongSelect = 1,
    kStagePlay = 2,
    kStageResult = 3,
    kStageOptions = 4,
    kStageTest = 5,
    kStageStart = 6,
    kStageEditor = 7,
    kStageSkinOptions = 8,
    kStageAudioGuide = 9,
    kStageProfile = 10,
    kStageStore = 11,
    kStageLog = 12,
};

// Flag bits of MainStage::switchTo and MainStage::prepareSwitch.
enum SwitchFlag : unsigned {
    kSwitchBack = 1u << 0,    // switchTo: one z step below; prepareSwitch: behind the current stage
    kSwitchHidden = 1u << 2,  // prepareSwitch: the prepared stage starts invisible
};
