/*
 * Loads the layout file kept in the source tree's Resources folder and checks that a few key
 * values are present and sensible.
 */
#include <gtest/gtest.h>

#include "../Engine/HeadlessDirector.h"
#include "Layout/LayoutMetrics.h"
#include "platform/CCFileUtils.h"

namespace {

using ShippedResources = HeadlessDirector;

// The layout file the program ships gives the toolkit's own values.
TEST_F(ShippedResources, BasicLayoutParsesWithTheToolkitsValues) {
    cocos2d::FileUtils::getInstance()->setSearchPaths({std::string(VIRETA_SOURCE_DIR) + "/Resources/"});
    // Destroying the instance first forces a load from this path; the later destroy and the
    // cleared path keep it out of other tests.
    LayoutMetrics::destroyInstance();
    auto* m = LayoutMetrics::getInstance();
    EXPECT_GE(m->getValue("NormalFont_H"), 16.0f) << "body text legible at 1280 x 720";
    EXPECT_GT(m->getValue("Song_Cover_H"), 0.0f);
    EXPECT_GT(m->getRect("UI_Button_Rect", 1.0f).size.width, 0.0f);
    LayoutMetrics::destroyInstance();
    cocos2d::FileUtils::getInstance()->setSearchPaths({});
}

}  // namespace
