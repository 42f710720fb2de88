/*
 * Checks that a build with the undefined-behaviour sanitizer stops on signed overflow, and skips
 * the check in other builds.
 */
#include <gtest/gtest.h>

#include <climits>

namespace {

int addOne(int x) { return x + 1; }

TEST(SanitizerRun, UndefinedBehaviourStopsTheTest) {
#ifndef VIRETA_UNDEFINED_SANITIZER
    GTEST_SKIP() << "built without the undefined-behaviour sanitizer";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    volatile int largest = INT_MAX;
    volatile int sum = 0;
    // addOne(INT_MAX) must die with the sanitizer's signed-overflow message.
    EXPECT_DEATH(sum = addOne(largest), "signed integer overflow");
    // The death happens in a child process, so sum in this process stays 0.
    EXPECT_EQ(sum, 0);
}

}  // namespace
