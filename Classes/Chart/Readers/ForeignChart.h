#pragma once
#include <string_view>

#include "ChartFile.h"
#include "MultiChart.h"
#include "VtChart.h"

// What every reader of another game's chart file shares: load() takes the
// path and its folder, reads and decodes the file (once for all the charts of
// one file), hands the text to the reader and, after a full load, hashes the
// file. A reader supplies only its own reading.
template<class Base> class ForeignChart : public Base {
public:
    int load(const char* path, bool headerOnly) final;

protected:
    // How the reader wants the file's text.
    virtual TextDecoding textDecoding() const = 0;
    // Steps taken once the path is known, before the file is opened; what they
    // set holds even when the file cannot be read.
    virtual void beforeReading() {}
    // Reads the decoded text; a load code.
    virtual int read(std::string_view text, bool headerOnly) = 0;
};

extern template class ForeignChart<VtChart>;
extern template class ForeignChart<MultiChart>;
