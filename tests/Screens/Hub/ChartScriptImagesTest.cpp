/*
 * Checks that a chart's resource list gains the images named by its skin script once
 * installChartScriptImages sets the lister, and only images that exist inside the song folder. The
 * test builds a song folder whose chart gets a skin entry and whose script names a present image,
 * a path climbing out of the folder and an absent file, then lists resources before and after
 * installing.
 */
#include "ChartScriptImages.h"
#include "ChartVC.h"
#include "HubTestSupport.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool listed(const std::vector<std::string>& files, const std::string& file) {
    return std::find(files.begin(), files.end(), file) != files.end();
}

TEST(ChartScriptImagesTest, ResourceFilesNameTheImagesOfTheChartsScripts) {
    const std::string root = testenv::freshFolder("hub-script-images");
    const std::string folder = root + "Song/";
    std::string text = charttest::keyChart("Song", "V", 4);
    const std::string background = R"("background": "bg.jpg")";
    // Adds the skin key to the chart text right after its background entry.
    text.replace(text.find(background), background.size(), background + R"(, "skin": "skin.vui")");
    charttest::writeFile(root + "outside.png", "x");
    std::filesystem::create_directories(folder);
    charttest::writeFile(folder + "c.vc", text);
    charttest::writeFile(folder + "note.png", "x");
    charttest::writeFile(folder + "skin.vui", "n\n image=note.png\n image2=../outside.png\n image3=gone.png\n");

    ChartVC chart;
    ASSERT_EQ(chart.load((folder + "c.vc").c_str(), true), 0);
    std::vector<std::string> files;
    chart.getResourceFiles(files);
    EXPECT_TRUE(listed(files, folder + "skin.vui"));
    // Before installing, the list holds the script but none of the images it names.
    EXPECT_FALSE(listed(files, folder + "note.png")) << "without the lister only the script itself";

    installChartScriptImages();
    chart.getResourceFiles(files);
    ASSERT_FALSE(files.empty());
    // The chart file stays first in the list.
    EXPECT_EQ(files.front(), folder + "c.vc");
    EXPECT_TRUE(listed(files, folder + "skin.vui"));
    EXPECT_TRUE(listed(files, folder + "note.png"));
    EXPECT_FALSE(listed(files, folder + "gone.png"));
    EXPECT_FALSE(listed(files, folder + "../outside.png"));
    // An image outside the song folder is refused whether written with .. or resolved.
    EXPECT_FALSE(listed(files, root + "outside.png"));
    // The lister is global, so clearing it keeps later tests on the default.
    ChartVC::setScriptImageLister(nullptr);
}

}  // namespace
