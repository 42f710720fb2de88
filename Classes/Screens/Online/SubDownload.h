#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Cacheable.h"
#include "SongSubBase.h"
#include "StoreRow.h"
#include "WebLink.h"

namespace cocos2d {
class Node;
namespace ui {
class ListView;
class Widget;
}  // namespace ui
}  // namespace cocos2d
struct OnlineSongMeta;
class SharpText;

// The hub's online store pane: one song of the online catalogue slides in
// from the right (hub event 2051 with the song's catalogue entry), with its
// cover, title, artist, tempo, length and id above the list of its charts.
// A click on a chart row downloads the chart into the library; each row shows
// its download's progress and how it ended. The two buttons open the song's
// web page and ask the server for every chart of the song.
class SubDownload : public SongSubBase, public Cacheable {
public:
    static constexpr int kPurgeSeconds = 60;
    // Node tags of the pane and of a chart row.
    enum Tag : int {
        kCover = 1,
        kTitle = 2,
        kArtist = 3,
        kVersion = 4,
        kModeIcon = 5,
        kCreator = 6,
        kTempo = 7,
        kProgressBar = 8,
        kSize = 9,
        kDownloadIcon = 10,
        kWebButton = 11,
        kStatusIcon = 12,
        kAllButton = 13,
        kSongId = 14,
        kRowState = 15,
        kNotice = 16,
    };
    // The tag of a row whose chart is in the library.
    static constexpr int kHeldTag = -2;
    // Bit of "intro_mask": the notice of the all-charts button was shown.
    static constexpr uint32_t kAllChartsNoticed = 0x400;

    explicit SubDownload(LinkOpener opener = openWebLink);
    ~SubDownload() override;

    void init(StageSongSelect* owner) override;
    void show() override;
    void hide() override;
    bool onEvent(int code, void* data) override;
    bool onCachePurge() override;

    // Catalogue reports, on the main thread.
    void onSongInfo(int songId, OnlineSongMeta* song);
    void onProgress(int songId, int chartId, int value);
    void onListEvent(int eventType);
    void onButton(int tag);
    // Tests see the addresses the web-page button would open.
    void setLinkOpener(LinkOpener opener) { _opener = std::move(opener); }

    int32_t songId() const { return _songId; }
    cocos2d::ui::ListView* list() const { return _list; }
    cocos2d::Node* spinner() const { return _spinner; }
    cocos2d::Node* arrow() const { return _arrow; }
    // The line that tells why no chart rows came, or null.
    SharpText* notice() const;
    // The state of the chart row at that index (rows in list order).
    const StoreRow* row(size_t index) const;
    size_t rowCount() const { return _rows.size(); }

private:
    struct Entry {
        int32_t chartId = 0;
        StoreRow row;
    };

    void open(OnlineSongMeta* song);
    void showSong(const OnlineSongMeta& song);
    void fillRows(int32_t songId);
    cocos2d::ui::Widget* makeItem() const;
    // Shows the row's state on its item: colours, icon, bar and state line.
    void showRow(size_t index);
    void clearRows();
    void showNotice(const std::string& text);
    void queryAllCharts();
    void setText(int tag, const std::string& text, int limit = 0);

    LinkOpener _opener;
    cocos2d::ui::ListView* _list = nullptr;
    cocos2d::Node* _spinner = nullptr;
    cocos2d::Node* _arrow = nullptr;
    int32_t _songId = 0;
    std::vector<Entry> _rows;
};
