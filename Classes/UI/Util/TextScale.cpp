/*
 * Holds the process-wide text render scale; the setter stores 1 in place of any value that is not
 * positive.
 */
#include "TextScale.h"

namespace {
float g_textRenderScale = 1.0f;
}

namespace UIUtil {
float getTextRenderScale() { return g_textRenderScale; }
void setTextRenderScale(float scale) { g_textRenderScale = scale > 0.0f ? scale : 1.0f; }
}  // namespace UIUtil
