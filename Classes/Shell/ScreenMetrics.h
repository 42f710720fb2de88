#pragma once
#include <cstdint>

// Screen metrics, fixed once at launch by initScreenMetrics; sprite-sheet
// loading and text rendering of every screen depend on them.
extern bool retinaFlag;
extern uint8_t platformId;
extern float baseInterfaceScale;
// Labels are rendered at this scale and scaled back.
extern float textRenderScale;
// 4 picks the "@4x" sheets (and "startup@2x.jpg"), 2 the "@2x" sheets.
extern int imageSizeClass;
// Drawing scale of sprites from those sheets.
extern float sheetScale;
// Layout flags: false on the desktop; the mobile flag chooses mobile stage variants.
extern bool mobileLayoutFlag;
extern bool tabletFlag;
extern bool tabletFlagAlt;
extern bool largeScreenFlag;

// Called once after the GL view exists.
void initScreenMetrics();
