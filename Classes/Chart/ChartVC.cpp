/*
 * Reads and builds charts of the own JSON format. load parses the whole file with rapidjson,
 * checks the meta object through readMeta, feeds time points and notes to ParserVC and then fills
 * the chart record with length, tempo range and note count. A header-only load parses just the
 * first and the last note and drops the lists again afterwards. Every resource name taken from the
 * file must pass isSafeResourceName, which admits only relative names without a ".." segment.
 * loadSamples and getResourceFiles each read the file again on their own, and initFrom starts a
 * new chart from another chart's timing and audio.
 */
#include "ChartVC.h"

#include "ChartMode.h"
#include "ChartSet.h"
#include "FileSystemUtil.h"
#include "Logger.h"
#include "ParserVC.h"

#include <rapidjson/error/en.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

using namespace vcjson;

// Rejects empty, absolute and drive-style names and any ".." segment, splitting on both slash
// kinds; e.g. "sub/../x.png" splits into "sub", "..", "x.png" and fails on the second.
bool isSafeResourceName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
    size_t start = 0;
    // The empty last segment after a trailing separator is checked as well; the loop ends once
    // start passes the size.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// unreadable tells a missing or empty file apart from text that is not a JSON object, so callers
// can return distinct load codes.
bool readChartDocument(const std::string& path, rapidjson::Document& doc, bool& unreadable) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    unreadable = text.empty();
    if (unreadable) {
        Logger::getInstance()->error("Parser", "Cannot read chart %s", path.c_str());
        return false;
    }
    // A UTF-8 byte order mark is skipped before parsing.
    size_t skip = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    doc.Parse(text.c_str() + skip, text.size() - skip);
    if (doc.HasParseError() || !doc.IsObject()) {
        Logger::getInstance()->error("Parser", "Chart %s is not a JSON object: %s", path.c_str(),
                                     doc.HasParseError() ? rapidjson::GetParseError_En(doc.GetParseError()) : "");
        return false;
    }
    return true;
}

std::string ChartVC::resolveFile(const std::string& name) {
    // Empty names pass unchanged to the base resolver.
    if (!name.empty() && !isSafeResourceName(name)) {
        Logger::getInstance()->error("Parser", "Resource %s lies outside the chart folder", name.c_str());
        return "";
    }
    return VtChart::resolveFile(name);
}

namespace {

// Mode number of the file to mode mask; 0 for an unsupported number.
uint32_t maskOfModeNumber(int32_t mode) {
    switch (mode) {
        case 0: return ChartMode::Key;
        case 3: return ChartMode::Catch;
        case 4: return ChartMode::Pad;
        case 5: return ChartMode::Taiko;
        default: return 0;
    }
}

// An unsafe name is logged and replaced with empty text, so the field then reads as absent.
std::string safeName(const rapidjson::Value& object, const char* key, const std::string& chartPath) {
    std::string name = getString(object, key);
    if (!name.empty() && !isSafeResourceName(name)) {
        Logger::getInstance()->error("Parser", "Chart %s: %s %s lies outside the chart folder", chartPath.c_str(), key,
                                     name.c_str());
        return "";
    }
    return name;
}

}  // namespace

int ChartVC::readMeta(const rapidjson::Value& meta) {
    int32_t mode = 0;
    // mode starts at 0, so unless getInt changes it the chart is read as a key chart.
    getInt(meta, "mode", mode);
    uint32_t mask = maskOfModeNumber(mode);
    if (mask == 0) {
        Logger::getInstance()->error("Parser", "Chart %s: unsupported mode %d", record.path().c_str(), mode);
        return ChartLoad::Unsupported;
    }
    modeNumber = mode;
    record.set_mode(mask);
    const rapidjson::Value* ext = getMember(meta, "mode_ext");
    static const rapidjson::Value emptyObject(rapidjson::kObjectType);
    // A missing or non-object mode_ext is read as an empty object, so the column check then fails
    // with 0 and the catch speed becomes 0.
    if (!ext || !ext->IsObject()) ext = &emptyObject;
    int32_t value = 0;
    if (mode == 0) {
        getInt(*ext, "column", value);
        // Key charts need 4 to 10 columns; e.g. a count of 3 or a missing count makes the chart
        // unsupported.
        if (value < 4 || value > 10) {
            Logger::getInstance()->error("Parser", "Chart %s: unsupported column count %d", record.path().c_str(),
                                         value);
            return ChartLoad::Unsupported;
        }
        record.set_column(static_cast<uint32_t>(value));
    } else if (mode == 3) {
        value = 0;
        getInt(*ext, "speed", value);
        record.set_speed(value);
    }
    record.set_bgimage(safeName(meta, "background", record.path()));
    record.set_creator(getString(meta, "creator"));
    // A locked record keeps its version, title, artist and ids; the other fields are refreshed
    // from the file.
    if (!record.locked()) record.set_version(getString(meta, "version"));
    skin = safeName(meta, "skin", record.path());
    bga = safeName(meta, "bga", record.path());
    value = 0;
    getInt(meta, "preview", value);
    record.set_preview(static_cast<uint32_t>(value));
    if (!record.locked()) {
        const rapidjson::Value* song = getMember(meta, "song");
        if (song && song->IsObject()) {
            title = getString(*song, "title");
            artist = getString(*song, "artist");
        }
        value = 0;
        getInt(meta, "id", value);
        record.set_cid(static_cast<uint32_t>(value));
        value = 0;
        // The song id goes into the set only while the set has none, so the first chart loaded
        // with a non-zero id decides it.
        if (song && getInt(*song, "id", value) && value != 0 && set && set->record.sid() == 0)
            set->record.set_sid(static_cast<uint32_t>(value));
    }
    return ChartLoad::Ok;
}

int ChartVC::load(const char* path, bool headerOnly) {
    // An already loaded chart is not read again, even with another path.
    if (isLoaded()) return ChartLoad::Ok;
    unload();
    // A null path reloads from the path already in the record.
    if (path) {
        record.set_path(path);
        _folder = FileSystemUtil::getParentDirectory(record.path());
    }
    rapidjson::Document doc;
    bool unreadable = false;
    if (!readChartDocument(record.path(), doc, unreadable))
        return unreadable ? ChartLoad::Unreadable : ChartLoad::Unsupported;

    const rapidjson::Value* meta = getMember(doc, "meta");
    if (!meta || !meta->IsObject()) {
        Logger::getInstance()->error("Parser", "Chart %s has no meta", record.path().c_str());
        return ChartLoad::Unsupported;
    }
    int result = readMeta(*meta);
    if (result != ChartLoad::Ok) return result;

    // The parser fills the chart's own time point, note and sample lists.
    ParserVC parser(record.mode(), &timePoints, &notes, &samples);
    const rapidjson::Value* time = getMember(doc, "time");
    if (!time || !time->IsArray() || time->Empty()) {
        Logger::getInstance()->error("Parser", "Chart %s has no time array", record.path().c_str());
        return ChartLoad::Unsupported;
    }
    for (const auto& entry : time->GetArray()) parser.readTimePoint(entry);
    if (timePoints.empty()) {
        Logger::getInstance()->error("Parser", "Chart %s has no usable tempo", record.path().c_str());
        return ChartLoad::NoTempo;
    }
    const rapidjson::Value* noteArray = getMember(doc, "note");
    if (!noteArray || !noteArray->IsArray()) {
        // Time points read so far are freed before failing.
        deleteTimePoints(timePoints);
        Logger::getInstance()->error("Parser", "Chart %s has no note array", record.path().c_str());
        return ChartLoad::Unsupported;
    }
    auto entries = noteArray->GetArray();
    uint32_t noteCount = 0;
    for (const auto& entry : entries) {
        // noteCount counts every note entry, even on a header-only load, where only two notes are
        // parsed.
        if (entry.IsObject() && noteType(entry) == 0) ++noteCount;
    }
    if (headerOnly) {
        // The first and the last note in file order give the span.
        auto isNote = [](const rapidjson::Value& e) { return e.IsObject() && noteType(e) == 0; };
        for (auto it = entries.Begin(); it != entries.End(); ++it) {
            if (isNote(*it)) {
                parser.readNote(*it);
                break;
            }
        }
        // The reverse walk finds the last note without parsing any entry in between.
        for (auto it = entries.End(); it != entries.Begin();) {
            --it;
            if (isNote(*it)) {
                parser.readNote(*it);
                break;
            }
        }
    } else {
        for (const auto& entry : entries) parser.readNote(entry);
    }

    double start = 0.0;
    const rapidjson::Value* extra = getMember(doc, "extra");
    const rapidjson::Value* test = extra ? getMember(*extra, "test") : nullptr;
    // The test start is kept only when present; below, it is reset to 0 when it lies outside the
    // note span.
    testStart = test && test->IsObject() && getNumber(*test, "start", start) ? toMs(start) : 0;
    readExtra(doc);
    parser.finish();

    // Length, first note and end become 0 when the parser reports a first note time after the
    // last.
    bool hasNotes = parser.firstNoteTime <= parser.lastNoteTime;
    record.set_length(hasNotes ? static_cast<uint32_t>(toMs(parser.lastNoteTime - parser.firstNoteTime)) : 0);
    record.set_bpm(static_cast<float>(parser.mainBpm(timePoints)));
    record.set_notes(noteCount);
    record.set_minbpm(static_cast<float>(parser.lowestBpm));
    record.set_maxbpm(static_cast<float>(parser.highestBpm));
    firstNoteTime = hasNotes ? toMs(parser.firstNoteTime) : 0;
    lastNoteEnd = hasNotes ? toMs(parser.lastNoteTime) : 0;
    if (testStart < firstNoteTime || testStart > lastNoteEnd) testStart = 0;

    if (headerOnly) {
        // A header-only load keeps only the record; the parsed lists are dropped again.
        unload();
    } else {
        // Sound paths are resolved only on a full load, and unsafe names give empty paths.
        for (HitObject* note : notes) note->soundPath = resolveFile(note->soundName);
        for (SampleObject* sample : samples) sample->soundPath = resolveFile(sample->soundName);
        loaded = true;
        computeHash(record.path());
    }
    // dirty is raised on every successful load, header-only too, so the record is stored.
    dirty = true;
    return ChartLoad::Ok;
}

// Reads key sounds into a new list without touching the chart's own lists; an unreadable file
// gives null, and a missing or empty time array gives an empty list.
std::unique_ptr<SampleList> ChartVC::loadSamples() {
    rapidjson::Document doc;
    bool unreadable = false;
    if (!readChartDocument(record.path(), doc, unreadable)) return nullptr;
    auto result = std::make_unique<SampleList>();
    TimePointList points;
    ParserVC parser(record.mode(), &points, nullptr, result.get());
    const rapidjson::Value* time = getMember(doc, "time");
    if (time && time->IsArray() && !time->Empty()) {
        for (const auto& entry : time->GetArray()) parser.readTimePoint(entry);
        const rapidjson::Value* noteArray = getMember(doc, "note");
        if (noteArray && noteArray->IsArray()) {
            for (const auto& entry : noteArray->GetArray()) parser.readKeySound(entry);
        }
        parser.finish();
    }
    // Only the samples are kept, so the temporary time points are freed here.
    deleteTimePoints(points);
    for (SampleObject* sample : *result) sample->soundPath = resolveFile(sample->soundName);
    return result;
}

namespace {

// A function-local static exists before any call and stays empty until setScriptImageLister sets
// it.
ChartVC::ScriptImageLister& scriptImageLister() {
    static ChartVC::ScriptImageLister lister;
    return lister;
}

}  // namespace

void ChartVC::setScriptImageLister(ScriptImageLister lister) { scriptImageLister() = std::move(lister); }

void ChartVC::getResourceFiles(std::vector<std::string>& out) {
    out.clear();
    // The chart file itself always comes first, even when it cannot be parsed.
    out.push_back(record.path());
    rapidjson::Document doc;
    bool unreadable = false;
    if (!readChartDocument(record.path(), doc, unreadable)) return;
    std::string folder = FileSystemUtil::getParentDirectory(record.path());
    // The set drops duplicate names and keeps the candidates sorted.
    std::set<std::string> candidates;
    auto addName = [&](const std::string& name) {
        if (!name.empty() && isSafeResourceName(name)) candidates.insert(folder + name);
    };
    // A script's images count only inside the chart folder.
    auto addScript = [&](const std::string& name) {
        if (name.empty() || !isSafeResourceName(name)) return;
        candidates.insert(folder + name);
        if (!scriptImageLister()) return;
        std::vector<std::string> images;
        scriptImageLister()(folder + name, images);
        for (const std::string& image : images) {
            // An image from a script counts only if it starts with the folder text and the rest
            // passes the name check.
            if (image.rfind(folder, 0) == 0 && isSafeResourceName(image.substr(folder.size())))
                candidates.insert(image);
        }
    };
    addName(record.bgimage());
    addScript(bga);
    addScript(skin);
    const rapidjson::Value* noteArray = getMember(doc, "note");
    if (noteArray && noteArray->IsArray()) {
        for (const auto& entry : noteArray->GetArray()) addName(getString(entry, "sound"));
    }
    std::error_code ec;
    for (const std::string& candidate : candidates) {
        // Only existing regular files are listed, so missing resources drop out silently.
        if (std::filesystem::is_regular_file(candidate, ec)) out.push_back(candidate);
    }
}

int ChartVC::initFrom(VtChart* source) {
    if (!source) return ChartLoad::Unreadable;
    int result = source->load(nullptr, false);
    if (result != ChartLoad::Ok) return result;
    unload();
    record.CopyFrom(source->record);
    // Identity, audio, creator, mode and status are reset so the copy starts as a new chart; the
    // version gets a suffix, e.g. "Hard" becomes "Hard-New".
    record.set_cid(0);
    record.clear_main_audio();
    record.clear_creator();
    record.set_mode(0);
    record.set_status(0);
    record.set_version(source->record.version() + "-New");
    record.set_offset(0);
    record.set_speed(0);
    record.set_column(4);
    for (TimePoint* point : source->getTimePoints()) {
        // Inherited osu points are dropped, while points of any other format are all copied.
        auto* osu = dynamic_cast<TimePointOsu*>(point);
        if (!osu || !osu->inherited) timePoints.push_back(point->clone());
    }
    // The source's main audio becomes the first sample, so when it exists it is the one given the
    // offset below.
    if (!source->record.main_audio().empty()) {
        auto* music = new SampleObject();
        music->soundName = source->record.main_audio();
        music->soundPath = source->getMusicPath();
        samples.push_back(music);
    }
    for (SampleObject* sample : source->getSamples()) samples.push_back(sample->clone());
    if (source->getFormat() == ChartFormat::Osu && !timePoints.empty() && !samples.empty()) {
        TimePoint* first = timePoints.front();
        double oldStart = first->start;
        first->start = 0.0;
        // The first point moves to 0 and the audio is delayed to keep the beat grid, e.g. offset
        // 0, start 350 and 500 ms per beat give -350, then 150 after one step.
        int32_t offset = static_cast<int32_t>(-(source->record.offset() + oldStart));
        int32_t step = static_cast<int32_t>(first->msPerBeat);
        if (step > 0) {
            while (offset < 0) offset += step;
        }
        samples.front()->offset = offset;
    }
    // No notes are copied, so the note span is 0.
    firstNoteTime = 0;
    lastNoteEnd = 0;
    // The chart counts as loaded without any file behind it, and dirty lets its record be stored.
    loaded = true;
    dirty = true;
    return ChartLoad::Ok;
}
