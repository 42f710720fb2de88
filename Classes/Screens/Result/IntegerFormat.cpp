/*
 * Substitutes the values in order, one for each "%d", and writes "%%" as "%". Any other "%" use,
 * or a marker count unlike the value count, returns the raw text with the values appended.
 */
#include "IntegerFormat.h"

#include <vector>

std::string formatIntegers(const std::string& text, std::initializer_list<long long> values) {
    std::vector<long long> numbers(values);
    std::string out;
    size_t used = 0;
    bool usable = true;
    for (size_t i = 0; i < text.size() && usable; ++i) {
        if (text[i] != '%') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '%') {
            out += '%';
            ++i;
        } else if (i + 1 < text.size() && text[i + 1] == 'd' && used < numbers.size()) {
            out += std::to_string(numbers[used++]);
            ++i;
        } else {
            usable = false;
        }
    }
    if (usable && used == numbers.size()) return out;
    // E.g. "%d of %d" with {3} runs out of values at the second marker and gives "%d of %d 3".
    out = text;
    for (long long n : numbers) out += " " + std::to_string(n);
    return out;
}
