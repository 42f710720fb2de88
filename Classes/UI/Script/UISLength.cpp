#include <cctype>
#include <cmath>

#include "UIS.h"

// Scans from the last character to the first: digits build a term, "%" and
// "x" mark its unit, "." turns the digits seen so far into the fraction, "$"
// drops everything after it, and "+", "-" and the first character close the term.
float UIS::evalExpr(const std::string& text, bool horizontal) const {
    enum class Unit { Scaled, Points, Percent };
    float reference = horizontal ? _refSize.width : _refSize.height;
    double total = 0.0, term = 0.0, place = 1.0;
    Unit unit = Unit::Scaled;
    auto reset = [&] {
        term = 0.0;
        place = 1.0;
        unit = Unit::Scaled;
    };
    for (size_t i = text.size(); i-- > 0;) {
        char c = text[i];
        if (c == '%') {
            unit = Unit::Percent;
        } else if (c == 'x') {
            unit = Unit::Points;
        } else if (c == '$') {
            reset();
            total = 0.0;
        } else if (c == '.') {
            term /= place;
            place = 1.0;
        } else {
            if (std::isdigit(static_cast<unsigned char>(c))) {
                term += (c - '0') * place;
                place *= 10.0;
            }
            if (c == '+' || c == '-' || i == 0) {
                double value = unit == Unit::Points    ? term
                               : unit == Unit::Percent ? term * reference / 100.0
                                                       : term * _scale;
                total += c == '-' ? -value : value;
                reset();
            }
        }
    }
    if (!std::isfinite(total)) return 0.0f;
    return static_cast<float>(std::fmax(std::fmin(total, 3.0e38), -3.0e38));
}
