/*
 * Checks the glyph atlas against a font file on the system. Atlases are cached per font, size and
 * outline, and letters get measured rectangles on A8 texture pages, with pages added as glyphs
 * fill them. A missing file, a file that is not a font and size zero each yield nullptr.
 */
#include <gtest/gtest.h>

#include "2d/FontAtlas.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

namespace {
const char* const kFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
}

TEST(FontAtlas, RasterisesLatinAndCjkGlyphsOnce) {
    FontAtlas* atlas = FontAtlas::get(kFont, 24, 0);
    ASSERT_NE(atlas, nullptr);
    // The same font, size and outline return the same atlas; a different size gets its own.
    EXPECT_EQ(FontAtlas::get(kFont, 24, 0), atlas);
    EXPECT_NE(FontAtlas::get(kFont, 25, 0), atlas);
    // Line height must exceed 21.6, 90% of the 24-pixel size.
    EXPECT_GT(atlas->getLineHeight(), 24.0f * 0.9f);
    EXPECT_GT(atlas->getAscender(), 0.0f);

    const FontLetterDefinition& a = atlas->getLetter(U'A', false);
    EXPECT_GT(a.width, 0);
    EXPECT_GT(a.height, 10);
    EXPECT_GT(a.xAdvance, 0);
    // Latin comes from a real face (the CJK font has none), not the box.
    EXPECT_LT(atlas->getLetter(U'i', false).width, a.width / 2);
    const FontLetterDefinition& kana = atlas->getLetter(U'\u30C9', false);
    EXPECT_GT(kana.width, 10);
    EXPECT_NEAR(kana.xAdvance, 24.0f, 2.0f);  // full-width
    const FontLetterDefinition& space = atlas->getLetter(U' ', false);
    EXPECT_EQ(space.width, 0);
    EXPECT_GT(space.xAdvance, 0);
    // Distinct glyphs never overlap in the page.
    EXPECT_TRUE(a.page != kana.page || a.u + a.width <= kana.u || kana.u + kana.width <= a.u ||
                a.v + a.height <= kana.v || kana.v + kana.height <= a.v);

    Texture2D* page = atlas->getTexture(a.page);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getPixelFormat(), Texture2D::PixelFormat::A8);
    EXPECT_TRUE(page->hasPremultipliedAlpha());
}

TEST(FontAtlas, OutlineGlyphsAreWiderByTheStroke) {
    FontAtlas* atlas = FontAtlas::get(kFont, 20, 2);
    ASSERT_NE(atlas, nullptr);
    const FontLetterDefinition fill = atlas->getLetter(U'H', false);
    const FontLetterDefinition line = atlas->getLetter(U'H', true);
    // A 2-pixel stroke adds 2 on each side: width grows by 4, the glyph starts 2 further left, and
    // the advance is unchanged.
    EXPECT_NEAR(line.width, fill.width + 4, 1.5f);
    EXPECT_NEAR(line.offsetX, fill.offsetX - 2, 1.0f);
    EXPECT_EQ(line.xAdvance, fill.xAdvance);
}

TEST(FontAtlas, MissingGlyphGetsABoxAndBadFontsAreRefused) {
    FontAtlas* atlas = FontAtlas::get(kFont, 16, 0);
    ASSERT_NE(atlas, nullptr);
    // A code point the font lacks still gets a box with a width and an advance wider than the box.
    const FontLetterDefinition& box = atlas->getLetter(U'\U0010FFFD', false);
    EXPECT_GT(box.width, 0);
    EXPECT_GT(box.xAdvance, box.width);

    EXPECT_EQ(FontAtlas::get("/nonexistent/font.ttf", 16, 0), nullptr);
    // A file that is not a font is refused like a missing one, and size 0 is refused too.
    EXPECT_EQ(FontAtlas::get(VIRETA_SOURCE_DIR "/CMakeLists.txt", 16, 0), nullptr);
    EXPECT_EQ(FontAtlas::get(kFont, 0, 0), nullptr);
}

TEST(FontAtlas, ManyGlyphsSpillIntoFurtherPages) {
    FontAtlas* atlas = FontAtlas::get(kFont, 64, 0);
    ASSERT_NE(atlas, nullptr);
    int lastPage = 0;
    // 120 ideographs from U+4E00 at 64 pixels fill more than one page; the page after the last
    // used one does not exist yet.
    for (char32_t c = 0x4E00; c < 0x4E00 + 120; ++c) lastPage = atlas->getLetter(c, false).page;
    EXPECT_GE(lastPage, 1);
    EXPECT_NE(atlas->getTexture(lastPage), nullptr);
    EXPECT_EQ(atlas->getTexture(lastPage + 1), nullptr);
}
