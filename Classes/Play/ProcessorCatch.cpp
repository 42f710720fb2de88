/*
 * Builds the catch play's object list from osu-style chart notes. Taps become fruits. Sliders
 * become one fruit per span start and per tick, plus an end fruit. Spinners become evenly spaced
 * bananas at seeded random x, and catch slides become a head object plus an end fruit. The list is
 * stably sorted by time and then scanned once to mark where walking cannot reach the next object.
 * Each CatchObject owns its generated note, and its position equals its time.
 */
#include "ProcessorCatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Logger.h"
#include "Readers/HitObjectSlider.h"
#include "SmallRandom.h"
#include "Util.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Reachable catcher positions; NaN bounds when empty.
struct Interval {
    double low;
    double high;
};

CatchObject& addObject(CatchObjectList& list, HitObjectOsu* made, int32_t time) {
    made->start.time = time;
    // Returns a reference into the vector, which stays valid only until the next insertion.
    CatchObject& object = list.emplace_back();
    object.start = time;
    object.position = time;
    object.object.reset(made);
    return object;
}

// A fruit (or droplet) at x and time whose snap fraction comes from position.
void addFruit(CatchObjectList& list, int32_t x, int32_t time, const NotePosition& position, uint8_t sound,
              uint8_t sampleIndex) {
    auto* fruit = new HitObjectOsu();
    copyNotePosition(position, fruit->start);
    fruit->x = x;
    fruit->hitSound = sound;
    fruit->customIndex = sampleIndex;
    addObject(list, fruit, time);
}

void addSnappedFruit(CatchObjectList& list, int32_t x, int32_t time, uint32_t snapDenominator) {
    auto* fruit = new HitObjectOsu();
    fruit->x = x;
    fruit->start.pos.denominator = snapDenominator;
    addObject(list, fruit, time);
}

void addBananas(CatchObjectList& list, const HitObjectOsu& spinner, SmallRandom& random) {
    const int32_t d = spinner.end.time - spinner.start.time;
    if (d <= 0) {
        Logger::getInstance()->log("Processor", "Invalid note at %d", spinner.start.time);
        return;
    }
    // One banana per 100 ms, rounded, plus one at the end. For example, 1000 ms gives k = 10 and
    // 11 bananas 100 ms apart, while under 50 ms gives k = 0 and a single banana at the start.
    const int32_t k = static_cast<int32_t>(std::lround(d / 100.0));
    for (int32_t i = 0; i <= k; ++i) {
        auto* banana = new HitObjectOsu();
        copyNotePosition(spinner.start, banana->start);
        // Scales the random value by 513/2^32, so any value below 2^32 gives an x from 0 to 512.
        banana->x = static_cast<int32_t>((static_cast<uint64_t>(random.next()) * 513) >> 32);
        banana->flags = NoteFlag::CatchItem;
        banana->hitSound = 0x10;
        banana->start.pos.denominator = ProcessorCatch::kBananaSnap;
        const int32_t time =
            k == 0 ? spinner.start.time : static_cast<int32_t>(spinner.start.time + static_cast<double>(i) * d / k);
        addObject(list, banana, time);
    }
}

void addSlider(CatchObjectList& list, HitObjectSlider& slider) {
    slider.buildPath(false);
    slider.initPoints(false);
    const auto& points = slider.getTickPoints();
    const auto& times = slider.getTickTimes();
    const auto& snaps = slider.getTickDenominators();
    // A slider with no control points, tick lists of different lengths or no repeat adds nothing.
    if (slider.controlPoints.empty() || points.size() != times.size() || slider.repeatCount < 1) return;
    const int32_t repeats = slider.repeatCount;
    const double span = static_cast<double>(slider.end.time - slider.start.time) / repeats;

    double whole = 0, p = 0, q = 1;
    const double value = slider.pixelLength / (slider.sliderMultiplier * 100 / slider.startMsPerBeat);
    // p/q stays 0/1 when value is not finite, for example with a zero slider multiplier.
    if (std::isfinite(value)) PathUtil::approximateFraction(value, 0.001, 16777215, whole, p, q);
    const int64_t sn = slider.start.pos.numerator;
    const int64_t sd = slider.start.pos.denominator;
    const int64_t qi = static_cast<int64_t>(q);
    const int64_t pi = static_cast<int64_t>(p);
    // Snap of the i-th span start: the reduced denominator of sn/sd + i*p/q. Example: with sn/sd =
    // 1/4, p/q = 1/2 and i = 1, gcd(6, 8) = 2, so the snap is 8/2 = 4, which is the denominator of
    // 3/4.
    auto spanSnap = [&](int32_t i) -> uint32_t {
        int64_t g = Util::gcd(sn * qi + i * pi * sd, qi * sd);
        return g == 0 ? 0 : static_cast<uint32_t>(qi * sd / g);
    };
    const int32_t lastX = static_cast<int32_t>(slider.controlPoints.back().x);
    // Spans alternate direction: even spans start at the slider's x and odd ones at the last
    // control point. So the end fruit at spanX(repeats) sits at lastX for one repeat and back at x
    // for two.
    auto spanX = [&](int32_t i) { return i % 2 == 0 ? slider.x : lastX; };

    size_t next = 0;
    for (int32_t i = 0; i < repeats; ++i) {
        addSnappedFruit(list, spanX(i), static_cast<int32_t>(slider.start.time + i * span), spanSnap(i));
        const int32_t spanEnd = static_cast<int32_t>(slider.start.time + (i + 1) * span);
        // next carries over between spans, so each tick is added once, after its span's head.
        // Ticks at or past the last span's end are not added.
        for (; next < times.size() && times[next] < spanEnd; ++next) {
            uint32_t snap = next < snaps.size() ? static_cast<uint32_t>(snaps[next]) : 0;
            addSnappedFruit(list, static_cast<int32_t>(points[next].x), times[next], snap);
        }
    }
    addFruit(list, spanX(repeats), slider.end.time, slider.end, 0, 0);
}

void addCatchSlide(CatchObjectList& list, const HitObjectCatchSlide& slide) {
    auto* head = new HitObjectCatchSlide();
    copyNotePosition(slide.start, head->start);
    copyNotePosition(slide.end, head->end);
    head->end.time = slide.end.time;
    head->x = slide.x;
    head->endX = slide.endX;
    head->customIndex = slide.customIndex;
    // The head keeps both ends and has its flags set to exactly CatchSlide; its end fruit is added
    // as a separate object.
    head->flags = NoteFlag::CatchSlide;
    addObject(list, head, slide.start.time);
    addFruit(list, slide.endX, slide.end.time, slide.end, 0, slide.customIndex);
}

// fmin and fmax return the other operand when one is NaN, so the bounds of an empty interval drop
// out of the result.
double minIgnoringNaN(double a, double b) { return std::fmin(a, b); }
double maxIgnoringNaN(double a, double b) { return std::fmax(a, b); }

// Turns an empty result into NaN bounds, so the next step's min and max ignore it.
Interval orEmpty(Interval i) { return i.low > i.high ? Interval{kNaN, kNaN} : i; }
bool isEmpty(const Interval& i) { return std::isnan(i.low) || i.low > i.high; }

}  // namespace

std::unique_ptr<CatchObjectList> ProcessorCatch::buildNotes(const HitObjectList& chartNotes, uint32_t& count) const {
    count = 0;
    if (chartNotes.empty()) {
        Logger::getInstance()->log("Processor", "Empty note container");
        return nullptr;
    }
    const uint32_t n = static_cast<uint32_t>(chartNotes.size());
    // Depends only on the note count. n + 0.577… truncates back to n, so the seed is (n << 16) ^ n
    // ^ the constant, and a chart always places its bananas the same way.
    const uint32_t seed =
        (n * 65536u) ^ static_cast<uint32_t>(static_cast<int64_t>(n + 0.5772156649015329)) ^ 0xca7cbea7u;
    SmallRandom random(seed);
    auto list = std::make_unique<CatchObjectList>();
    for (HitObject* note : chartNotes) {
        auto* osu = dynamic_cast<HitObjectOsu*>(note);
        // Notes that are not osu-style are skipped. So are rolls that are not sliders and catch
        // slides of another class.
        if (!osu) continue;
        if (osu->flags & NoteFlag::Tap) {
            addFruit(*list, osu->x, osu->start.time, osu->start, osu->hitSound, osu->customIndex);
        } else if (osu->flags & NoteFlag::Roll) {
            if (auto* slider = dynamic_cast<HitObjectSlider*>(osu)) addSlider(*list, *slider);
        } else if (osu->flags & NoteFlag::Spinner) {
            addBananas(*list, *osu, random);
        } else if (osu->flags & NoteFlag::CatchSlide) {
            if (auto* slide = dynamic_cast<HitObjectCatchSlide*>(osu)) addCatchSlide(*list, *slide);
        }
    }
    // The sort is stable, so objects with equal times keep the order in which they were generated.
    std::stable_sort(list->begin(), list->end(),
                     [](const CatchObject& a, const CatchObject& b) { return a.start < b.start; });
    count = static_cast<uint32_t>(list->size());
    // Must come after the sort, because linkDashes needs time order.
    linkDashes(*list);
    return list;
}

void ProcessorCatch::linkDashes(CatchObjectList& objects) {
    // Two reachable-position intervals, both starting at the centre 256. L holds positions reached
    // while moving toward lower x and R those reached while moving toward higher x. The catcher
    // walks one position unit per ms, and changing direction costs kTurnCost.
    Interval L{256, 256};
    Interval R{256, 256};
    CatchObject* previous = nullptr;
    double previousTime = -std::numeric_limits<double>::infinity();
    for (CatchObject& object : objects) {
        // Only objects whose flags equal exactly CatchItem are skipped. They neither constrain the
        // intervals nor reset them.
        if (object.object->flags == NoteFlag::CatchItem) continue;  // bananas
        const double x = object.object->x;
        // The first object sees an infinite dt, so its two intervals together cover its whole
        // catch range.
        const double dt = object.start - previousTime;
        const double rangeLow = std::max(0.0, x - kCatchHalfWidth);
        const double rangeHigh = std::min(512.0, x + kCatchHalfWidth);
        // Moving toward lower x for dt ms lowers the reachable minimum by dt, or by dt minus the
        // turn cost when coming from R, and the maximum cannot grow. right mirrors this in the
        // upward direction.
        Interval left{maxIgnoringNaN(rangeLow, minIgnoringNaN(L.low - dt, R.low + kTurnCost - dt)),
                      minIgnoringNaN(rangeHigh, maxIgnoringNaN(L.high, R.high))};
        Interval right{maxIgnoringNaN(rangeLow, minIgnoringNaN(L.low, R.low)),
                       minIgnoringNaN(rangeHigh, maxIgnoringNaN(L.high - kTurnCost + dt, R.high + dt))};
        // Example: starting collapsed at x 100, the next object at 300 after 100 ms has range
        // 265..335. left tops out at 100 and right at max(180, 200) = 200, so both are empty and
        // the previous object dashes. After 200 ms, right becomes 265..300 and walking is enough.
        if (isEmpty(left) && isEmpty(right)) {
            if (previous) previous->dashLink = &object;
            // After a dash the catcher is taken to stand exactly at the object, so both intervals
            // collapse to x.
            L = R = Interval{x, x};
        } else {
            L = orEmpty(left);
            R = orEmpty(right);
        }
        previous = &object;
        previousTime = object.start;
    }
}
