#pragma once

// The scale labels are rasterised at: the UI scale, doubled on a display of
// retina factor 2 or more. The shell sets it once its screen metrics are
// known; until then it is 1.
namespace UIUtil {
float getTextRenderScale();
void setTextRenderScale(float scale);
}  // namespace UIUtil
