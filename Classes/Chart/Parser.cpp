/*
 * Tracks the time span covered by notes. It picks a chart's main tempo from its time points, each
 * weighted by how much of that span it covers.
 */
#include "Parser.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

void Parser::updateNoteSpan(double ms) {
    if (ms < firstNoteTime) firstNoteTime = ms;
    if (ms > lastNoteTime) lastNoteTime = ms;
}

bool Parser::hasNoteSpan() const { return !std::isnan(firstNoteTime) && !std::isnan(lastNoteTime); }

double Parser::mainBpm(const TimePointList& points) const {
    if (!hasNoteSpan() || points.empty()) return std::numeric_limits<double>::quiet_NaN();
    // Without notes there is no span to weigh: the opening tempo stands.
    if (points.size() == 1 || firstNoteTime > lastNoteTime) return 60000.0 / points.front()->msPerBeat;

    std::vector<std::pair<double, double>> spans;  // ms per beat, covered time
    spans.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // Each point covers from its own start to the next point's start, or to the last note for
        // the final point. Both ends are clamped into the note span.
        double from = std::clamp(points[i]->start, firstNoteTime, lastNoteTime);
        double next = i + 1 < points.size() ? points[i + 1]->start : lastNoteTime;
        double to = std::clamp(next, firstNoteTime, lastNoteTime);
        spans.emplace_back(points[i]->msPerBeat, to - from);
    }
    // NaN tempos sort last.
    std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) {
        if (std::isnan(a.first)) return false;
        return std::isnan(b.first) || a.first < b.first;
    });

    double bestTime = -1.0;
    double bestWeighted = 0.0;
    for (size_t low = 0; low < spans.size(); ++low) {
        double limit = spans[low].first * 0.01;
        double total = 0.0;
        double weighted = 0.0;
        // Spans within 1% above the group's lowest ms per beat join the group. The group that
        // covers the most time wins; on a tie, the first group in sorted order wins.
        for (size_t j = low; j < spans.size() && spans[j].first - spans[low].first <= limit; ++j) {
            total += spans[j].second;
            weighted += spans[j].first * spans[j].second;
        }
        if (total > bestTime) {
            bestTime = total;
            bestWeighted = weighted;
        }
    }
    // The result is 60000 over the time-weighted mean ms per beat. For spans (400, 500), (500,
    // 3000) and (502, 1000), the 500 group covers 4000 ms with a weighted sum of 2002000, so the
    // result is 60000 * 4000 / 2002000 ≈ 119.88.
    return 60000.0 * bestTime / bestWeighted;
}
