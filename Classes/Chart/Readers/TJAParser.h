#pragma once
#include <deque>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "HitObject.h"
#include "TimePoint.h"
#include "db.pb.h"

// Malformed TJA input.
class ParseTJAError : public std::exception {
public:
    explicit ParseTJAError(std::string message = "Error while parsing TJA") : _message(std::move(message)) {}
    const char* what() const noexcept override { return _message.c_str(); }

private:
    std::string _message;
};

// A command waiting for its position in the measure.
struct TJAEvent {
    int32_t position;  // note characters already in the measure when it was read
    int32_t code;
    std::string text;
};

// The state of one read of a TJA file: header properties, the clock of the
// course being read and the measure buffer. In a header-only read there are
// no targets and nothing but the counts and the clock is kept.
class TJAParser {
public:
    TJAParser(TimePointList* sectionTarget, HitObjectList* noteTarget)
        : _sectionTarget(sectionTarget), _noteTarget(noteTarget) {}

    // Stores a "KEY:value" property; false for a line without ':'.
    bool readHeaderLine(std::string_view line);
    // Runs or queues a '#' command; returns its code (1 ends a course).
    int handleCommand(std::string_view line, bool skip);
    // Takes a note character into the measure; false for one it refuses.
    bool addNoteChar(char c);
    void endMeasure(bool endOfCourse);
    void fillRecord(vtproto::ChartRecord& record) const;
    std::string buildTitle() const;
    std::string getProperty(const std::string& name) const;
    bool inChart() const { return _inChart; }
    // The course being read (or just ended) has a BPM that is not a number:
    // none of it is read, and the other courses load without it.
    bool courseDropped() const { return _courseDropped; }
    double offset() const { return _offset; }

    // Cut at the first "//", trailing white space removed.
    static std::string cleanLine(std::string_view text);
    static std::string courseName(const std::string& value);

private:
    // The clock and the timing state at one position of a course.
    struct Clock {
        int32_t measure;
        double time;
        double beat;
        int32_t measureNumerator;
        int32_t measureDenominator;
        double measureLength;
        double secondsPerBeat;
        double scroll;
        bool barLine;
    };

    static int commandCode(std::string_view line);
    Clock clock() const;
    void setClock(const Clock& clock);
    void enterBranch(bool master);
    void leaveBranches();
    bool beginCourse();
    void applyEvent(const TJAEvent& event);
    void makeSection();
    HitObjectTaiko* makeNote(char c);
    void moveClock(size_t positions, size_t total);
    bool hasProperty(const std::string& name) const { return _properties.count(name) != 0; }

    TimePointList* _sectionTarget;
    HitObjectList* _noteTarget;
    std::string _measureBuffer;
    std::deque<TJAEvent> _events;
    std::unordered_map<std::string, std::string> _properties;
    double _offset = std::numeric_limits<double>::infinity();
    double _bpm = -1.0;
    int32_t _measure = 0;
    double _time = 0;  // seconds
    double _beat = 0;
    double _measureStartBeat = 0;
    int32_t _measureNumerator = 4;
    int32_t _measureDenominator = 4;
    double _measureLength = 4.0;
    double _secondsPerBeat = -1.0;
    double _scroll = 1.0;
    bool _barLine = true;
    bool _inChart = false;
    bool _courseDropped = false;
    bool _skipBranch = false;
    int32_t _noteCount = 0;
    float _lowestBpm = 0;
    float _highestBpm = 0;
    HitObjectTaiko* _lastNote = nullptr;
    std::deque<int32_t> _balloons;
    // The branches of a branch section are played side by side: each starts
    // at the clock of "#BRANCHSTART", and the course goes on where the master
    // branch ended.
    std::optional<Clock> _branchStart;
    std::optional<Clock> _masterEnd;
};
