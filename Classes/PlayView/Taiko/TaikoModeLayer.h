#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "HitObject.h"
#include "PlayModeLayerBase.h"

class SmallRandom;

// The taiko mode: four keys, the outer two kat, the inner two don. A don or
// kat note takes the first hit of its colour inside its window, a big note a
// second hit too; rolls take every hit while they run and balloons until they
// pop. Plays itself in auto play and feeds a replay's cells back by time.
class TaikoModeLayer : public PlayModeLayerBase {
public:
    static constexpr int kKeys = 4;
    static constexpr int32_t kRollStep = 60;  // ms between two automatic roll hits

    TaikoModeLayer();
    ~TaikoModeLayer() override;

    bool loadChart(VtChart* chart) override;
    void restart() override;
    void updateNotes(double dt) override;
    bool onKey(int code, bool pressed) override;
    bool isFinished() const override;

    const std::vector<int>& keyBinding() const { return _binding; }
    const std::vector<std::unique_ptr<HitObjectTaiko>>& notes() const { return _notes; }
    const std::vector<std::pair<int32_t, int>>& judgements() const { return _judgements; }
    static bool isDonKey(int key) { return key == 1 || key == 2; }

private:
    struct Hit {
        int32_t time;
        int key;
    };

    void buildAutoInput();
    void hit(int32_t time, int key);
    void judgeFrame(int32_t time);
    void judged(int32_t time, int code, int32_t offset, bool timed);
    int32_t missAfter() const;

    std::vector<std::unique_ptr<HitObjectTaiko>> _notes;
    std::vector<bool> _closed;
    std::vector<int> _binding;
    std::vector<Hit> _autoInput;
    std::vector<std::pair<int32_t, int>> _judgements;
    std::unique_ptr<SmallRandom> _random;
    size_t _nextAuto = 0;
    size_t _nextCell = 0;
    size_t _firstOpen = 0;
};
