#pragma once
#include <sstream>
#include <string>

class Score;
class PlayInfo;
class VtChart;

// Turns one play's result into the body of the score submission and sends
// it. Built on the stack for one submission.
class ScoreSubmitter {
public:
    static constexpr int kPlatformId = 1;
    static constexpr size_t kScratchBytes = 133;
    static constexpr size_t kLineBytes = 256;

    ScoreSubmitter();
    ~ScoreSubmitter();
    ScoreSubmitter(const ScoreSubmitter&) = delete;
    ScoreSubmitter& operator=(const ScoreSubmitter&) = delete;

    // True when the submission was sent.
    bool submit(Score& score, const PlayInfo& play);
    // The body for the given values; empty when the chart changed since
    // `digest` was taken. Exposed for the tests of the body's structure.
    std::string buildBody(Score& score, const PlayInfo& play, VtChart* chart, const std::string& digest, int time);
    const std::string plainLine() const { return _plain.str(); }

private:
    std::ostringstream _plain;
    unsigned char _scratch[kScratchBytes] = {};
};
