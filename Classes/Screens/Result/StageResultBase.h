#pragma once
#include <functional>
#include <memory>

#include "ResultSession.h"
#include "Stage.h"

class RichDialog;
class ReplyScoreSubmit;
class SubChartReview;

// The result stage (stage id 3) shared by the result layouts: it takes the
// play handed over by the play stage, compares and stores it before anything
// is shown, offers the offset correction, plays the result music and then
// lets the layout build the screen. Its operations back the screen's
// controls: save the replay, retry, watch the replay, back to the hub and
// the online submission.
class StageResultBase : public Stage {
public:
    static constexpr int kOffsetDialogTag = 102;
    static constexpr int kOffsetDialogZ = 99;
    static constexpr int kSubmitRequest = 6;
    static constexpr const char* kResultMusic = "song-result.mp3";

    // The outside world of every result stage made from now on; tests
    // replace it before they switch to the stage.
    static std::function<ResultSession::Services()>& servicesSource();
    // The services of the running game.
    static ResultSession::Services liveServices();

    StageResultBase();
    ~StageResultBase() override;

    bool init() override;
    // Builds the screen; the last step of init.
    virtual void buildUI() {}

    void saveReplay();
    void retry();
    void watchReplay();
    void backToSelect();
    bool canSubmit() const;
    void submitScore();
    bool onServerReply(int requestType, void* record) override;
    void onDialogClosed(cocos2d::Node* dialog, int buttonId) override;
    // The hub or play stage could not be made: the screen stays and can be left again.
    void onSwitchFailed() override { _leaving = false; }

    ResultSession& session() { return *_session; }
    const ResultSession& session() const { return *_session; }
    RichDialog* offsetDialog() const { return _offsetDialog; }
    int resultMusic() const { return _musicId; }
    // The chart review pane of a recordable play (owned by the pane list), else null.
    SubChartReview* reviewPane() const { return _review; }

protected:
    // Removes the offset dialog without an answer; false when none is open.
    bool closeOffsetDialog();
    // Hides the review pane when it is shown; false otherwise.
    bool closeReviewPane();
    void showSessionMessage(const ResultSession::Message& message);

private:
    void openOffsetDialog();
    void startResultMusic();
    void openReviewPane();
    void passReviewState(int code, const ReplyScoreSubmit* reply);

    std::unique_ptr<ResultSession> _session;
    RichDialog* _offsetDialog = nullptr;
    SubChartReview* _review = nullptr;
    int _musicId = -1;
};
