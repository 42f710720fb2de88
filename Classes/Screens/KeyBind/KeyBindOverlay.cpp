/*
 * Picks the overlay subclass for a play mode, with the plain key-cap row for any other mode. It
 * then initialises the overlay with the row and key count. When creation fails, null is returned
 * and nothing is initialised.
 */
#include "KeyBindOverlay.h"

#include "CatchBindMask.h"
#include "DJBindMask.h"
#include "PadBindMask.h"
#include "PlayInfo.h"
#include "StepBindMask.h"
#include "TaikoBindMask.h"

KeyBindMask* createKeyBindOverlay(int mode, int row, int keyCount) {
    KeyBindMask* mask = nullptr;
    switch (mode) {
        case kModeStep: mask = StepBindMask::create(); break;
        case kModeDJ: mask = DJBindMask::create(); break;
        case kModeCatch: mask = CatchBindMask::create(); break;
        case kModePad: mask = PadBindMask::create(); break;
        case kModeTaiko: mask = TaikoBindMask::create(); break;
        default: mask = KeyBindMask::create(); break;
    }
    if (mask) mask->init(row, keyCount);
    return mask;
}
