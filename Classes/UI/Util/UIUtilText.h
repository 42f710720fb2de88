#pragma once

class FieldText;
class RollText;
class SharpText;

// The text factories every screen uses: the configured interface font,
// rasterised at size x text render scale (rounded) and shown at 1 / that
// scale, so text is sharp at the display's pixel density.
namespace UIUtil {

SharpText* createText(float size);
RollText* createRollText(float size);
FieldText* createFieldText(float size);
// The font size rasterised for a layout size.
float renderedFontSize(float size);

}  // namespace UIUtil
