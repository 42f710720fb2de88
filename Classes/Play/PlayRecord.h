#pragma once
#include <cstdint>
#include <vector>

class BinaryStream;

// The time-stamped input of one play (presses and releases, or catcher
// movements in the catch mode) and the seed of its random choices. Written
// as the body of a replay file and fed back cell by cell to watch the replay.
class PlayRecord {
public:
    struct RecordCellBase {
        virtual ~RecordCellBase() = default;
        int32_t time = 0;  // judge time, ms
        int32_t type = 0;  // in the column and pad modes: 1 press, 2 release
    };
    struct RecordCellKey : RecordCellBase {
        uint8_t flag = 0;  // in the column and pad modes: the lane
    };
    struct RecordCellCatch : RecordCellBase {
        float position = 0;
        bool flag = false;
    };

    static constexpr int32_t kFirstVersionWithSeed = 0x30100;
    static constexpr int kKeyCellBytes = 6;
    static constexpr int kCatchCellBytes = 10;

    PlayRecord() = default;
    ~PlayRecord();
    PlayRecord(const PlayRecord&) = delete;
    PlayRecord& operator=(const PlayRecord&) = delete;
    // Takes the other record's cells, pool, mode and seed; the other is left empty.
    PlayRecord(PlayRecord&& other) noexcept;

    // Sets the mode; cells made from now on are of its kind. Changing the kind
    // drops the recorded and pooled cells of the other kind.
    void setMode(int32_t mode);
    int32_t getMode() const { return _mode; }
    int64_t getSeed() const { return _seed; }
    void setSeed(int64_t seed) { _seed = seed; }
    // Seed = the current calendar time in seconds.
    void stamp();

    void reserve(int n);
    // The most recently freed cell, or a new one of the record's mode.
    RecordCellBase* obtainCell();
    void push(RecordCellBase* cell);
    void recycleAll();
    const std::vector<RecordCellBase*>& getCells() const { return _cells; }

    void write(BinaryStream& stream) const;
    // Reads a body written for a play of playMode. A body of another mode, an
    // unknown version, a negative count, more cells than the data holds or a
    // damaged cell is refused: false, no cells and mode 6.
    bool read(BinaryStream& stream, int32_t playMode);

private:
    RecordCellBase* newCell() const;
    bool isCatch() const;

    int32_t _mode = 6;
    std::vector<RecordCellBase*> _cells;
    std::vector<RecordCellBase*> _free;
    int64_t _seed = -1;
};
