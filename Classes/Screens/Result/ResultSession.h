#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "LocalScoreManager.h"

class GlobalCache;
class PlayInfo;
class PlayRecord;
class Score;
struct ReplayHeader;

// What the result screen does with one finished play, without drawing
// anything: it owns the play's options, score and input record handed over by
// the play stage, compares the play with the local best, stores it, suggests an
// offset change, hands the play on for a retry or a replay, saves the replay
// file and follows the online submission.
class ResultSession {
public:
    // Differences to the local best, in this order.
    enum Difference { kDiffScore, kDiffCombo, kDiffBest, kDiffCool, kDiffGood, kDiffMiss, kDiffCount };
    // Submission states.
    enum Submission { kNotSubmitted = 0, kWaiting = 1, kFinished = 2, kNetworkFailed = 3, kRefused = 4 };
    // Answers of the offset dialog, by button.
    enum OffsetAnswer { kOffsetGlobal = 0, kOffsetChart = 1, kOffsetNo = 2 };
    static constexpr int kOffsetThreshold = 15;
    // Reply codes of the submission that the state table names.
    static constexpr int kReplyChartRefused = -3;
    static constexpr int kReplyAlreadyKept = -4;
    static constexpr int kReplyNotKept = -5;
    static constexpr int kReplyNetworkFailure = -999;
    // Online status of a chart record after the server kept or refused a score.
    static constexpr uint32_t kChartOnlineKept = 3;
    static constexpr uint32_t kChartOnlineRefused = 4;

    // The outside world; tests replace every member.
    struct Services {
        std::function<bool()> isOnline = [] { return false; };
        std::function<bool(Score&, const PlayInfo&)> submit = [](Score&, const PlayInfo&) { return false; };
        // Full reload of the chart: 0 on success.
        std::function<int(PlayInfo&)> reloadChart;
        std::function<uint32_t()> now = [] { return static_cast<uint32_t>(std::time(nullptr)); };
        std::function<std::tm()> localTime;
        std::function<uint32_t()> hexVersion;
        std::string replayFolder;
    };

    // A message for the player: text and kind (1 error, 2 success).
    struct Message {
        std::string text;
        int kind = 0;
    };

    explicit ResultSession(Services services);
    ~ResultSession();
    ResultSession(const ResultSession&) = delete;
    ResultSession& operator=(const ResultSession&) = delete;

    // Takes hand-over items 0 (PlayInfo), 1 (Score) and 2 (PlayRecord, may be
    // absent). False when the options, their chart or the score is missing;
    // whatever was handed over is owned (and freed) all the same.
    bool takeHandOver(const GlobalCache& cache);
    void take(PlayInfo* play, Score* score, PlayRecord* record);
    bool isComplete() const;

    // The chart's digest as 32 lowercase hex characters.
    const std::string& chartHash() const { return _hash; }
    // Compares with the local best of the chart and mode, then stores this play
    // when it is recordable: done before the screen can be left.
    void compareAndRecord(LocalScoreManager& store);
    const std::array<int32_t, kDiffCount>& differences() const { return _differences; }
    LocalScore buildRecord() const;

    // The mean hit offset rounded half away from zero.
    int32_t suggestedOffset() const { return _suggestedOffset; }
    bool wantsOffsetDialog() const;
    void answerOffset(int button);
    bool playsResultMusic() const;

    // Hand the play on to the play stage: true when the hand-over list now
    // holds it and the caller should switch to the play stage.
    bool retry(GlobalCache& cache);
    bool watchReplay(GlobalCache& cache);

    // Writes the replay once; the message to show (empty when nothing was done).
    Message saveReplay();
    bool replaySaved() const { return _replaySaved; }
    ReplayHeader replayHeader() const;

    bool isOnline() const { return _services.isOnline(); }
    bool canSubmit() const;
    void submitScore();
    // The reply to the submission: code and reply object (a ReplyScoreSubmit
    // or null). The message to show, if any.
    Message onSubmitReply(int code, const void* reply);
    int submission() const { return _submission; }

    PlayInfo* play() const { return _play.get(); }
    Score* score() const { return _score.get(); }
    PlayRecord* record() const { return _record.get(); }

private:
    Services _services;
    std::unique_ptr<PlayInfo> _play;
    std::unique_ptr<Score> _score;
    std::unique_ptr<PlayRecord> _record;
    std::string _hash;
    std::array<int32_t, kDiffCount> _differences{};
    int32_t _suggestedOffset = 0;
    bool _replaySaved = false;
    int _submission = kNotSubmitted;
};
