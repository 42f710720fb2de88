#pragma once
#include <map>
#include <string>

#include "BGAItem.h"
#include "ForeignChart.h"
#include "VtChart.h"

// A chart of the BMS family (".bms", ".bme", ".bml", ".pms"): a key-mode
// chart of up to nine columns with key sounds, long notes, stops, measure
// lengths and background-image events.
class ChartBMS : public ForeignChart<VtChart> {
public:
    enum Kind { kBms = 0, kBme = 1, kPms = 2 };

    ~ChartBMS() override;

    int getFormat() const override { return ChartFormat::BMS; }
    void unload() override;
    // One sample per sound event of the whole file (both sides), timed.
    std::unique_ptr<SampleList> loadSamples() override;
    // The resolved path of a sound id ("" for an id without definition).
    std::string resolveFile(const std::string& id) override;
    bool isLoaded() const override;

    const BGAItemList& getBgaItems() const { return _bgaItems; }
    int channelToColumn(int channel) const;
    bool isBackgroundChannel(int channel) const;
    static Kind detectKind(const std::string& path);

    Kind kind() const { return _kind; }
    bool hasSecondSide = false;   // a channel of the second player's side appeared
    bool playSecondSide = false;  // which side becomes notes

protected:
    TextDecoding textDecoding() const override { return {TextDecoding::Detect, '\n'}; }
    void beforeReading() override;
    int read(std::string_view text, bool headerOnly) override;

private:
    friend class BmsReading;

    // The resolved path of a sound id held in the sound table, or null.
    const std::string* soundPathOf(std::string_view id) const;
    // Names the chart from its title's "[...]" or its difficulty and level.
    void nameVersion(int difficulty, int level);

    Kind _kind = kBms;
    bool _loadedSide = false;
    std::map<std::string, std::string> _sounds;  // id -> resolved sound path
    std::map<std::string, std::string> _images;  // id -> image file name
    BGAItemList _bgaItems;
};
