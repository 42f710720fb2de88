/*
 * Implements the play options: the check before a play starts, the mutually exclusive mod groups,
 * and the freeing of the chained follow-up play.
 */
#include "PlayInfo.h"

// Deleting next runs its destructor in turn, which frees the whole chain of follow-up plays.
PlayInfo::~PlayInfo() { delete next; }

bool PlayInfo::validate() {
    if (!chart) return false;
    if (startGauge < 0) startGauge = 0;
    if (startGauge > 100) startGauge = 100;
    if (mods & kModAuto) {
        playType = kPlayAuto;
        unranked = true;
    }
    return true;
}

int32_t PlayInfo::setMod(int32_t bit) {
    int32_t partners = 0;
    switch (bit) {
        case kModLuck: partners = kModFlip; break;
        case kModFlip: partners = kModLuck; break;
        case kModDash: partners = kModRush | kModSlow; break;
        case kModRush: partners = kModDash | kModSlow; break;
        case kModSlow: partners = kModDash | kModRush; break;
        default: break;
    }
    // Example: with Rush set, setMod(kModDash) clears Rush and Slow, then sets Dash. Bits outside
    // the switch clear nothing.
    mods = (mods & ~partners) | bit;
    return partners;
}

void PlayInfo::clearMod(int32_t bit) { mods &= ~bit; }

PlayEditInfo::PlayEditInfo() { startHints = false; }
