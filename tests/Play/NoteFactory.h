/*
 * Small builders for the judge and processor tests: taps, holds and taiko notes, each returned as
 * a unique_ptr the caller owns. Holds are built on top of taps by setting a later end and adding
 * the Hold flag. OwnedNotes lets a test build a HitObjectList of raw pointers while it keeps the
 * notes alive itself.
 */
#pragma once
#include <memory>
#include <vector>

#include "HitObject.h"

// Small note builders for the judge and processor tests.
namespace notes {

// End equals start, so a tap has zero length.
template<typename T = HitObjectMania> std::unique_ptr<T> tap(int32_t start) {
    auto note = std::make_unique<T>();
    note->start.time = start;
    note->end.time = start;
    note->flags = NoteFlag::Tap;
    return note;
}

// The flags are replaced by Tap | Hold rather than added to.
template<typename T = HitObjectMania> std::unique_ptr<T> hold(int32_t start, int32_t end) {
    auto note = tap<T>(start);
    note->end.time = end;
    note->flags = NoteFlag::Tap | NoteFlag::Hold;
    return note;
}

// A chart note list that owns its notes.
struct OwnedNotes {
    // Keeps each note alive; the raw pointers in list are only valid while this object lives.
    std::vector<std::unique_ptr<HitObject>> owned;
    HitObjectList list;

    // The raw pointer is taken before the move, since the unique_ptr is empty after it.
    template<typename T> T* add(std::unique_ptr<T> note) {
        T* raw = note.get();
        list.push_back(raw);
        owned.push_back(std::move(note));
        return raw;
    }
};

// Any negative end, -1 by default, makes the end equal the start. setType runs after both times
// are set; the balloon test's hit count depends on the note's length.
inline std::unique_ptr<HitObjectTaiko> taiko(int32_t type, int32_t start, int32_t end = -1) {
    auto note = std::make_unique<HitObjectTaiko>();
    note->start.time = start;
    note->end.time = end < 0 ? start : end;
    note->setType(type, 0);
    return note;
}

}  // namespace notes
