/*
 * Builds the option side panel as a column of six buttons and maps each one to a command on the
 * hub's current selection. The panel is built on the first kOpenOptions and slid in from the right
 * edge.
 */
#include "SubOption.h"

#include "ChartSet.h"
#include "DesktopDialogs.h"
#include "HubArt.h"
#include "HubPage.h"
#include "I18nManager.h"
#include "LocalScoreManager.h"
#include "PlayInfo.h"
#include "StageSongSelect.h"
#include "VtChart.h"
#include "Widgets/GeneralButton.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {
constexpr int kTextDeleteFailed = 2000;
// Label texts of the six buttons, top to bottom, by command.
constexpr int kLabels[6] = {100, 102, 103, 101, 109, 110};
}  // namespace

void SubOption::show() {
    const float F = HubArt::metric("Song_Font_H", 20);
    const float P = HubArt::metric("Padding", 8);
    const Size size = buildSidePanel(HubEvent::kCloseOptions);
    const float W = size.width, H = size.height;
    Node* root = _root;
    for (int k = 0; k < 6; ++k) {
        GeneralButton* button = GeneralButton::create();
        button->initWithSize(Size(W - 4 * P, 2.5f * F), 1.2f * F);
        button->setText(I18nManager::lookup(kLabels[k]));
        button->setAnchorPoint(Vec2(0.5f, 1));
        // Buttons hang from their top edge in steps of 2.5F + 3P. With F 20 and P 8 the step is
        // 74, so the sixth button's top sits 386 below the panel's top padding line.
        button->setPosition(Vec2(W / 2, H - 2 * P - k * (2.5f * F + 3 * P)));
        // Tag and command both equal k + 1, so kLabels must stay in Command order.
        button->setTag(k + 1);
        button->setTouchEnabled(true);
        button->addTouchEventListener([this, k](Ref*, ui::Widget::TouchEventType type) {
            // The command runs as the touch begins, not on release.
            if (type == ui::Widget::TouchEventType::BEGAN) runCommand(k + 1);
        });
        root->addChild(button, 1);
    }
}

void SubOption::runCommand(int command) {
    SongSelection& selection = hub()->selection();
    switch (command) {
        case kDeleteSong:
        case kDeleteChart:
            // One branch serves both deletes. On success the options pane and then the detail pane
            // are closed; on failure an error is shown and both stay open.
            if (command == kDeleteSong ? selection.deleteChartSet() : selection.deleteChart()) {
                StageSongSelect::post(HubEvent::kCloseOptions);
                StageSongSelect::post(HubEvent::kCloseDetail);
            } else {
                hub()->showError(I18nManager::lookup(kTextDeleteFailed));
            }
            break;
        case kClearRecords:
            // Needs both a chart and play info; records are keyed by the chart's hex digest and
            // the play mode.
            if (!selection.chart || !selection.info) break;
            LocalScoreManager::getInstance()->clear(selection.chart->getHashDigest().toHex(), selection.info->mode);
            StageSongSelect::post(HubEvent::kRecordsChanged);
            StageSongSelect::post(HubEvent::kCloseOptions);
            break;
        case kShowFolder:
            if (selection.set) revealInFinder(selection.set->getPath());
            break;
        case kEdit: hub()->openEditor(nullptr); break;
        case kNewChart: hub()->newChartMenu(nullptr); break;
        // Unknown commands do nothing.
        default: break;
    }
}

void SubOption::hide() {
    if (!_root) return;
    slideOut(Vec2(_root->getContentSize().width, 0));
}

bool SubOption::onEvent(int code, void* data) {
    if (code == HubEvent::kOpenOptions) {
        if (!_root) show();
        if (!isShown()) {
            // Each open starts just past the hub's right edge and slides left by the panel's
            // width; an open while already shown does nothing.
            _root->setPositionX(_owner->getContentSize().width);
            slideIn(Vec2(-_root->getContentSize().width, 0));
        }
    } else if (code == HubEvent::kCloseOptions) {
        hide();
    }
    return false;
}
