#pragma once

class KeyBindMask;

// The key-binding overlay of a play mode (0 key, 1 step, 2 DJ, 3 catch,
// 4 pad, 5 taiko), initialised for the row and key count the mode's play
// layer gives. The caller sets the close callback, places the overlay at the
// screen's centre and adds it to its stage.
KeyBindMask* createKeyBindOverlay(int mode, int row, int keyCount);
