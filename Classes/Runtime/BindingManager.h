#pragma once
#include <array>
#include <memory>
#include <vector>

template<class T> class InstanceSlot;

// The player's key bindings: fifteen rows of key codes, one per play layout,
// one code per lane (0 = unbound). The rows live in the configuration
// document as "keyFor0".."keyFor14" and reach "config.json" with the next
// configuration save. Main thread only.
class BindingManager {
public:
    static constexpr int kRowCount = 15;
    static constexpr int kRowSizes[kRowCount] = {4, 5, 6, 7, 8, 9, 10, 7, 9, 18, 3, 3, 16, 4, 16};

    static BindingManager* getInstance();
    // Saves the rows into the configuration document, then deletes the store.
    static void destroyInstance();

    // Writes every row into the configuration document (not the file).
    void save();
    // The row's codes (zero-filled when never set); null for a row above 14.
    int* getRow(unsigned row);
    static int rowSize(unsigned row);
    // Ignored for a row above 14 or an index outside the row.
    void setKey(unsigned row, int index, int code);
    bool containsKey(unsigned row, int code);
    bool isRowComplete(unsigned row);
    void clearRow(unsigned row);
    void clearAll();

    virtual ~BindingManager();

private:
    friend class InstanceSlot<BindingManager>;

    BindingManager();
    void load();

    std::array<std::vector<int>, kRowCount> _rows;
};
