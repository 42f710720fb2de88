// The small pieces of the shell: window sizes, the debug file and screenshot
// names.
#include <gtest/gtest.h>

#include <fstream>

#include "AudioEngine.h"
#include "DebugFile.h"
#include "Logger.h"
#include "ScreenMetrics.h"
#include "ScreenUtil.h"
#include "Util/TextScale.h"
#include "TestEnvironment.h"
#include "WindowMode.h"

namespace {

// Modes 1 to 8 each have a fixed size and mode 0 gives 0×0. Mode 9, negative modes and large modes
// all fall back to 1280×720, the same size as mode 1.
TEST(WindowModeTest, EachModeHasItsSizeAndOutOfRangeMeansTheDefault) {
    struct Case {
        int mode;
        float width, height;
    } cases[] = {{0, 0, 0},      {1, 1280, 720}, {2, 1280, 800}, {3, 1440, 900}, {4, 1024, 768},  {5, 1024, 600},
                 {6, 1600, 900}, {7, 800, 600},  {8, 512, 384},  {9, 1280, 720}, {-1, 1280, 720}, {1000, 1280, 720}};
    for (const Case& c : cases) {
        EXPECT_EQ(WindowMode::sizeOf(c.mode).width, c.width) << c.mode;
        EXPECT_EQ(WindowMode::sizeOf(c.mode).height, c.height) << c.mode;
    }
    // Normalising maps an out-of-range mode such as 9 to the default 1 but keeps 0.
    EXPECT_EQ(WindowMode::normalise(9), 1);
    EXPECT_EQ(WindowMode::normalise(0), 0);
}

// DebugFile writes global state, so SetUp saves the two DSP buffer settings and TearDown puts them
// back. Both logger flags are switched off before and after each test so no setting leaks into the
// next one.
class DebugFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logger::setTimerEnabled(false);
        Logger::setDebugEnabled(false);
        length = AudioEngine::dspBufferLength;
        count = AudioEngine::dspBufferCount;
    }
    void TearDown() override {
        Logger::setTimerEnabled(false);
        Logger::setDebugEnabled(false);
        AudioEngine::dspBufferLength = length;
        AudioEngine::dspBufferCount = count;
    }
    uint32_t length = 0;
    int count = 0;
};

TEST_F(DebugFileTest, KeysAreTrimmedAndLowerCasedAndValuesCompareWithoutCase) {
    // Padding with spaces and a tab, an upper-case key, an upper-case value and a trailing "#"
    // comment still switch the timer on.
    DebugFile::apply("  TIMER \t=  TRUE  # timings on\n");
    EXPECT_TRUE(Logger::isTimerEnabled());
    // "yes" is accepted as true, as well as "true".
    DebugFile::apply("timer = yes\n");
    EXPECT_TRUE(Logger::isTimerEnabled());
    // A CRLF line ending still parses, and "False" switches the timer off because values are
    // compared without case.
    DebugFile::apply("debug=true\r\ntimer=False\n");
    EXPECT_TRUE(Logger::isDebugEnabled());
    EXPECT_FALSE(Logger::isTimerEnabled());
}

TEST_F(DebugFileTest, BrokenLinesAndNumbersChangeNothing) {
    AudioEngine::dspBufferLength = 512;
    AudioEngine::dspBufferCount = 2;
    // Each line is rejected for its own reason: no key, no "=", no value, commented out, not a
    // number, too large for the uint32_t length (99999999999 is above 4294967295), negative for
    // the length, fractional for the count, and an unknown key.
    DebugFile::apply("=true\n"
                     "debug true\n"
                     "debug =\n"
                     "# debug = true\n"
                     "dsp_buffer_length = 12ab\n"
                     "dsp_buffer_length = 99999999999\n"
                     "dsp_buffer_length = -5\n"
                     "dsp_buffer_count = 3.5\n"
                     "unknown = 1\n");
    EXPECT_FALSE(Logger::isDebugEnabled());
    EXPECT_EQ(AudioEngine::dspBufferLength, 512u);
    EXPECT_EQ(AudioEngine::dspBufferCount, 2);
    // A negative count is stored here, since the count is a plain int, while -5 for the length was
    // refused above.
    DebugFile::apply("dsp_buffer_length = 256\ndsp_buffer_count=-3\n");
    EXPECT_EQ(AudioEngine::dspBufferLength, 256u);
    EXPECT_EQ(AudioEngine::dspBufferCount, -3);
}

TEST_F(DebugFileTest, AMissingFileIsIgnored) {
    // The file is removed first so the first read finds nothing; the return value is ignored
    // because the file may already be absent.
    std::remove(DebugFile::path().c_str());
    DebugFile::read();
    EXPECT_FALSE(Logger::isDebugEnabled());
    std::ofstream(DebugFile::path()) << "debug = true\n";
    DebugFile::read();
    EXPECT_TRUE(Logger::isDebugEnabled());
    std::remove(DebugFile::path().c_str());
}

// The first free name gets ".jpg". Each existing file pushes the next name to the next suffix: -2,
// then -3.
TEST(ScreenUtilTest, ShotsInTheSameSecondGetNumberedNames) {
    std::string folder = testenv::freshFolder("shots");
    EXPECT_EQ(ScreenUtil::freeShotName(folder, "20260101-120000"), "20260101-120000.jpg");
    std::ofstream(folder + "20260101-120000.jpg") << "x";
    EXPECT_EQ(ScreenUtil::freeShotName(folder, "20260101-120000"), "20260101-120000-2.jpg");
    std::ofstream(folder + "20260101-120000-2.jpg") << "x";
    EXPECT_EQ(ScreenUtil::freeShotName(folder, "20260101-120000"), "20260101-120000-3.jpg");
}

}  // namespace

// Sits outside the anonymous namespace. initScreenMetrics copies the global baseInterfaceScale
// into textRenderScale, which is the value UIUtil reports.
TEST(ScreenMetricsTest, TheToolkitRasterisesTextAtTheShellsScale) {
    baseInterfaceScale = 1.5f;
    initScreenMetrics();
    EXPECT_FLOAT_EQ(textRenderScale, 1.5f);
    EXPECT_FLOAT_EQ(UIUtil::getTextRenderScale(), textRenderScale);
    // Set back to 1.0 and checked again, so later tests see the normal scale.
    baseInterfaceScale = 1.0f;
    initScreenMetrics();
    EXPECT_FLOAT_EQ(UIUtil::getTextRenderScale(), 1.0f);
}
