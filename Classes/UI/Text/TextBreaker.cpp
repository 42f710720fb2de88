/*
 * Splits a UTF-8 text into character start offsets and uses them to cut lines. Breaker measures
 * slices through the given callback and binary-searches how many characters fit from a start.
 * breakTextLines fills up to maxLines - 1 lines greedily, then fits the last line with room left
 * for the ellipsis.
 */
#include "TextBreaker.h"

namespace {

const char* const kEllipsis = "\xE2\x80\xA6";

class Breaker {
public:
    // Holds references to the text and the callback, so it must not outlive the call that made it.
    Breaker(const std::string& text, float maxWidth, const std::function<float(const std::string&)>& measure)
        : _text(text), _starts(characterStarts(text)), _count(static_cast<int>(_starts.size()) - 1),
          _maxWidth(maxWidth), _measure(measure) {}

    int count() const { return _count; }
    std::string slice(int from, int to) const { return _text.substr(_starts[from], _starts[to] - _starts[from]); }

    // How many characters from e fit on one line (with the suffix after them).
    int fit(int e, const std::string& suffix) const {
        // If the whole remainder fits, it is taken without the suffix, so a last line that fits
        // gets no ellipsis.
        if (_measure(slice(e, _count)) <= _maxWidth) return _count - e;
        // Without a suffix, at least one character is taken even when it is too wide, so each line
        // makes progress. With a suffix, zero characters (the ellipsis alone) are possible.
        int lo = suffix.empty() ? e + 1 : e;
        int hi = _count - 1;
        while (lo < hi) {
            // mid rounds up, so lo = mid always shrinks the range. The search finds the largest
            // end whose slice plus suffix fits, at most count - 1, because the full remainder has
            // already failed.
            int mid = hi - (hi - lo) / 2;
            if (_measure(slice(e, mid) + suffix) <= _maxWidth)
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo - e;
    }

private:
    const std::string& _text;
    std::vector<size_t> _starts;
    int _count;
    float _maxWidth;
    const std::function<float(const std::string&)>& _measure;
};

}  // namespace

std::vector<size_t> characterStarts(const std::string& text) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        // Bytes 0x80 to 0xBF continue a character, and every other byte starts one. The final
        // entry, the text length, lets slice reach the end. Empty text gives {0}, a count of 0 and
        // no lines.
        if (byte < 0x80 || byte > 0xBF) starts.push_back(i);
    }
    starts.push_back(text.size());
    return starts;
}

std::vector<std::string> breakTextLines(const std::string& text, int maxLines, float maxWidth,
                                        const std::function<float(const std::string&)>& measure) {
    std::vector<std::string> lines;
    Breaker breaker(text, maxWidth, measure);
    int c = breaker.count();
    int e = 0;
    // maxLines of 0 or 1 skips this loop, leaving one line at most.
    for (int line = 0; line < maxLines - 1 && e < c; ++line) {
        int k = breaker.fit(e, std::string());
        lines.push_back(breaker.slice(e, e + k));
        e += k;
    }
    if (e < c) {
        int k = breaker.fit(e, kEllipsis);
        if (e + k == c)
            lines.push_back(breaker.slice(e, c));
        else
            lines.push_back(breaker.slice(e, e + k) + kEllipsis);
    }
    return lines;
}
