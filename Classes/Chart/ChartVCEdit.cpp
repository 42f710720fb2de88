/*
 * Reads and writes the editor-only part of an own-format chart, and turns the whole chart back
 * into JSON text. readExtra pulls the "extra"."test" settings into the four editor fields. toJson
 * writes them back in the same place, after the meta block, the time points, the notes and the
 * placed samples. setModeGroup and initFromMusic prepare a new chart. save calls toJson and only
 * then writes to disk, so every change must be made before save is called.
 */
#include "ChartVCEdit.h"

#include "ChartMode.h"
#include "ChartSet.h"
#include "JsonWriter.h"
#include "Logger.h"
#include "ParserVC.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

void ChartVCEdit::readExtra(const rapidjson::Document& doc) {
    const rapidjson::Value* extra = vcjson::getMember(doc, "extra");
    const rapidjson::Value* test = extra ? vcjson::getMember(*extra, "test") : nullptr;
    if (!test || !test->IsObject()) return;
    // If the "test" object exists, a missing key reads as 0 rather than keeping the defaults 4 and
    // 100. Without a "test" object all four fields keep their current values.
    auto lowByte = [&](const char* key) -> uint8_t {
        double value = 0.0;
        return vcjson::getNumber(*test, key, value) ? static_cast<uint8_t>(vcjson::toMs(value)) : 0;
    };
    divide = lowByte("divide");
    speed = lowByte("speed");
    int32_t flag = 0;
    // A flag counts as set only when it reads as exactly the integer 1. Any other value, or a
    // missing key, gives false.
    autosave = vcjson::getInt(*test, "save", flag) && flag == 1;
    flag = 0;
    noteLock = vcjson::getInt(*test, "lock", flag) && flag == 1;
}

void ChartVCEdit::setModeGroup(uint32_t sourceMask) {
    // A key bit wins over the other groups. Pad needs the mask to equal the pad group exactly,
    // while catch needs only one of its bits. A mask that matches none of the three leaves mode,
    // speed and modeNumber unchanged.
    if (sourceMask & ChartMode::KeyGroup) {
        record.set_mode(ChartMode::Key);
        modeNumber = 0;
    } else if (sourceMask == ChartMode::PadGroup) {
        record.set_mode(ChartMode::Pad);
        modeNumber = 4;
    } else if (sourceMask & ChartMode::CatchGroup) {
        record.set_mode(ChartMode::Catch);
        record.set_speed(5);
        modeNumber = 3;
    }
}

void ChartVCEdit::initFromMusic(const std::string& musicName) {
    auto* music = new SampleObject();
    music->soundName = musicName;
    music->soundPath = resolveFile(musicName);
    samples.push_back(music);
    auto* point = new TimePoint();
    // 500 ms per beat is 60000 / 500 = 120 BPM, the same as the bpm set on the record below.
    point->msPerBeat = 500.0;
    timePoints.push_back(point);
    record.set_bpm(120.0f);
    record.set_column(4);
    loaded = true;
    dirty = true;
}

namespace {

void writeBeat(JsonWriter& w, const char* key, const BeatTime& pos) {
    // The position is written as a three-item array [whole beat, numerator, denominator]; for
    // example, beat 3 plus 1/4 becomes [3, 1, 4].
    w.writeIntArray(key, {pos.beat, static_cast<int>(pos.numerator), static_cast<int>(pos.denominator)});
}

// The kind of a taiko note as "style" (types 1 to 7 are styles 0 to 6, the
// balloon type 9 is style 7), the hit count a balloon was given, its column.
void writeTaikoNote(JsonWriter& w, const HitObjectTaiko& note) {
    if (note.type >= 1 && note.type <= 7) w.writeInt("style", note.type - 1);
    if (note.type == 9) w.writeInt("style", 7);
    if (note.fixedHits) w.writeInt("hits", note.hits);
    w.writeInt("column", note.column);
}

// Volumes are written as signed bytes; the reader keeps the low byte.
int signedVolume(uint8_t volume) { return static_cast<int8_t>(volume); }

}  // namespace

std::string ChartVCEdit::toJson() {
    int mode = getModeOfChartType(static_cast<int>(record.mode()));
    JsonWriter w;
    w.startObject(nullptr);

    w.startObject("meta");
    w.writeString("creator", record.creator().c_str());
    w.writeString("background", record.bgimage().c_str());
    w.writeString("version", record.version().c_str());
    if (!skin.empty()) w.writeString("skin", skin.c_str());
    if (!bga.empty()) w.writeString("bga", bga.c_str());
    if (record.preview() != 0) w.writeUint("preview", record.preview());
    w.writeUint("id", record.cid());
    w.writeInt("mode", mode);
    w.writeUint64("time", static_cast<uint64_t>(std::time(nullptr)));
    w.startObject("song");
    // With a chart set, the song data comes from the set's record. Without one, it comes from the
    // chart's own title and artist, with an id of 0.
    w.writeString("title", set ? set->record.title().c_str() : title.c_str());
    w.writeString("artist", set ? set->record.artist().c_str() : artist.c_str());
    w.writeUint("id", set ? set->record.sid() : 0u);
    w.endObject();
    w.startObject("mode_ext");
    if (mode == 0)
        w.writeUint("column", record.column());
    else if (mode == 3)
        w.writeInt("speed", record.speed());
    w.endObject();
    w.endObject();

    // The sort happens in place, so toJson reorders the chart's own list of time points.
    std::sort(timePoints.begin(), timePoints.end(), TimePoint::lessByBeat);
    w.startArray("time");
    for (const TimePoint* point : timePoints) {
        w.startObject(nullptr);
        // Taiko sections carry their multiplier inside ms per beat; write the plain tempo.
        double multiplier = mode == 5 ? point->multiplier : 1.0;
        // For taiko, msPerBeat 1000 with multiplier 2 gives 60000 * 2 / 1000 = 120. Other modes
        // use multiplier 1, so 500 ms per beat gives 120.
        w.writeDouble("bpm", 60000.0 * multiplier / point->msPerBeat);
        writeBeat(w, "beat", *point);
        if (point->signature != 4.0f) w.writeDouble("signature", point->signature);
        if (mode == 5) w.writeDouble("multiplier", point->multiplier);
        w.endObject();
    }
    w.endArray();

    // Stable sorts keep notes or samples that compare equal in their current order. Notes and
    // samples are then written into the same "note" array.
    std::stable_sort(notes.begin(), notes.end(), HitObject::lessByPosition);
    std::stable_sort(samples.begin(), samples.end(), SampleObject::lessByTime);
    w.startArray("note");
    for (const HitObject* note : notes) {
        w.startObject(nullptr);
        writeBeat(w, "beat", note->start.pos);
        // A note gets "endbeat" only when its end differs from its start and is not the zero
        // position. Pad notes use the same test for "endindex".
        bool hasEnd = note->end.pos != note->start.pos && !note->end.pos.isZero();
        if (hasEnd) writeBeat(w, "endbeat", note->end.pos);
        if (!note->soundName.empty()) {
            w.writeString("sound", note->soundName.c_str());
            // The volume is written only when the note has a sound and the volume is not 100; for
            // example, a stored 200 is written as 200 - 256 = -56.
            if (note->volume != 100) w.writeInt("vol", signedVolume(note->volume));
        }
        if (mode == 0) {
            if (auto* key = dynamic_cast<const HitObjectMania*>(note)) w.writeInt("column", key->column);
        } else if (mode == 3) {
            if (auto* osu = dynamic_cast<const HitObjectOsu*>(note)) {
                w.writeInt("x", osu->x);
                auto* slide = dynamic_cast<const HitObjectCatchSlide*>(note);
                if (slide && (note->flags & NoteFlag::CatchSlide)) w.writeInt("endx", slide->endX);
            } else {
                w.writeInt("type", 3);
            }
        } else if (mode == 4) {
            if (auto* pad = dynamic_cast<const HitObjectPad*>(note)) {
                w.writeInt("index", pad->startCell);
                if (hasEnd) w.writeInt("endindex", pad->endCell);
            }
        } else if (mode == 5) {
            if (auto* taiko = dynamic_cast<const HitObjectTaiko*>(note)) writeTaikoNote(w, *taiko);
        }
        w.endObject();
    }
    // Placed samples follow the notes in the same array and are marked by type 1. Their volume is
    // always written, even at 100.
    for (const SampleObject* sample : samples) {
        w.startObject(nullptr);
        writeBeat(w, "beat", *sample);
        w.writeString("sound", sample->soundName.c_str());
        w.writeInt("vol", signedVolume(sample->volume));
        if (sample->offset != 0) w.writeInt("offset", sample->offset);
        w.writeInt("type", 1);
        w.endObject();
    }
    w.endArray();

    w.startObject("extra");
    w.startObject("test");
    w.writeInt("divide", divide);
    w.writeInt("speed", speed);
    w.writeInt("save", autosave ? 1 : 0);
    w.writeInt("lock", noteLock ? 1 : 0);
    w.writeInt("start", testStart);
    w.endObject();
    w.endObject();

    w.endObject();
    return w.getString();
}

int ChartVCEdit::save(const std::string& path) {
    std::string text = toJson();
    // The text goes to a side file first, so a failed write leaves the existing chart untouched.
    std::string temporary = path + ".saving";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            out.close();
            // The state is checked after close, so errors raised while flushing the buffer also
            // count as a failed write.
            written = !out.fail();
        }
    }
    if (!written) {
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        Logger::getInstance()->error("Parser", "Cannot write chart %s", path.c_str());
        return -2;
    }
    // The side file takes the target's name only after every byte is written. If the rename fails,
    // the side file is removed and the old chart stays.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        Logger::getInstance()->error("Parser", "Cannot replace chart %s", path.c_str());
        return -2;
    }
    return 0;
}
