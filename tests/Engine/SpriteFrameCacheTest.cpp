/*
 * Tests the shared SpriteFrameCache on the fixture sheet that sheetfixture::write puts in a fresh
 * folder. Because the cache is a singleton, TearDown resets the replace flag and name prefix,
 * removes every frame and empties the director's texture cache, so each test starts empty. Cases
 * cover frame data read from the plist, whether existing names get replaced, prefixed names, and
 * sheets or textures that are missing or broken.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "2d/SpriteFrameCache.h"
#include "SheetFixture.h"
#include "TestEnvironment.h"
#include "base/CCDirector.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using namespace cocos2d;

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void TearDown() override {
        cache->setReplaceFrames(false);
        cache->setFrameNamePrefix("");
        cache->removeSpriteFrames();
        Director::getInstance()->getTextureCache()->removeAllTextures();
    }
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
};

TEST_F(SpriteFrameCacheTest, SheetFramesCarryRectRotationAndTrim) {
    std::string plist = sheetfixture::write(testenv::freshFolder("sfc"));
    cache->addSpriteFramesWithFile(plist);
    ASSERT_EQ(cache->getSpriteFrameCount(), 4u);
    SpriteFrame* split = cache->getSpriteFrameByName("split");
    ASSERT_NE(split, nullptr);
    EXPECT_TRUE(split->isRotated());
    EXPECT_EQ(split->getRect(), Rect(32, 0, 24, 16));
    EXPECT_EQ(split->getTexture()->getPixelsWide(), 64);
    SpriteFrame* trim = cache->getSpriteFrameByName("trim");
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->getOffset(), Vec2(2, -2));
    EXPECT_EQ(trim->getOriginalSizeInPixels(), Size(16, 16));
    // Frames from one sheet share a single texture.
    EXPECT_EQ(cache->getSpriteFrameByName("red")->getTexture(), split->getTexture());
    EXPECT_EQ(cache->getSpriteFrameByName("absent"), nullptr);
}

TEST_F(SpriteFrameCacheTest, ExistingNamesKeptUnlessReplaceFlagIsSet) {
    std::string folder = testenv::freshFolder("sfc2");
    std::string first = sheetfixture::write(folder, "one.png");
    cache->addSpriteFramesWithFile(first);
    Texture2D* original = cache->getSpriteFrameByName("red")->getTexture();

    std::string second = sheetfixture::write(folder, "two.png");  // same frame names, other texture
    // A second sheet with the same names leaves the first frames in place; only after
    // setReplaceFrames(true) do they take the new texture.
    cache->addSpriteFramesWithFile(second);
    EXPECT_EQ(cache->getSpriteFrameByName("red")->getTexture(), original);

    cache->setReplaceFrames(true);
    cache->addSpriteFramesWithFile(second);
    EXPECT_NE(cache->getSpriteFrameByName("red")->getTexture(), original);
}

TEST_F(SpriteFrameCacheTest, PrefixGoesBeforeEveryFrameName) {
    std::string plist = sheetfixture::write(testenv::freshFolder("sfc3"));
    cache->setFrameNamePrefix("utex_");
    cache->addSpriteFramesWithFile(plist);
    // The prefix is applied as frames are added: with it cleared, utex_red is still found and
    // plain red was never stored. Setting it again before removal lets removeSpriteFramesFromFile
    // take the count back to 0.
    cache->setFrameNamePrefix("");
    EXPECT_NE(cache->getSpriteFrameByName("utex_red"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("red"), nullptr);
    cache->setFrameNamePrefix("utex_");
    cache->removeSpriteFramesFromFile(plist);
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, ExplicitTextureAndBrokenSheetsAddNothingBad) {
    std::string folder = testenv::freshFolder("sfc4");
    std::string plist = sheetfixture::write(folder);
    cache->addSpriteFramesWithFile(plist, folder + "sheet.png");
    EXPECT_EQ(cache->getSpriteFrameCount(), 4u);
    cache->removeSpriteFrames();

    // Each of these loads adds nothing: a missing plist, a missing explicit texture, truncated
    // XML, and a sheet naming an absent texture.
    cache->addSpriteFramesWithFile(folder + "missing.plist");
    cache->addSpriteFramesWithFile(plist, folder + "missing.png");
    std::ofstream(folder + "broken.plist") << "<plist><dict><key>frames";
    cache->addSpriteFramesWithFile(folder + "broken.plist");
    std::ofstream(folder + "notex.plist") << sheetfixture::plistText("nothere.png");
    cache->addSpriteFramesWithFile(folder + "notex.plist");
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
}
