/*
 * Tests DynamicOffsetSampler, which collects hit offsets until the current window is full and then
 * reports ready. takeMean returns the mean truncated toward zero and empties the samples. Window
 * sizes grow by stage: 8, 8, 8, 12, then 24 from the fifth stage on, and reset starts over at the
 * first stage.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DynamicOffsetSampler.h"

namespace {

TEST(DynamicOffsetSampler, WindowsOf8_8_8_12_Then24) {
    DynamicOffsetSampler sampler;
    std::vector<int> readyAfter;
    for (int hit = 1; hit <= 120; ++hit) {
        sampler.add(5);
        if (sampler.isReady()) {
            readyAfter.push_back(hit);
            EXPECT_EQ(sampler.takeMean(), 5);
        }
    }
    // The ready points are cumulative: 8, 16, 24, then +12 gives 36, then +24 each time gives 60,
    // 84 and 108. After that, stage 5 keeps the 24-sample window.
    EXPECT_EQ(readyAfter, (std::vector<int>{8, 16, 24, 36, 60, 84, 108}));
    EXPECT_EQ(sampler.getStage(), 5);
}

TEST(DynamicOffsetSampler, MeanIsTruncatedTowardZero) {
    struct Case {
        std::vector<int32_t> offsets;
        int32_t mean;
    };
    // The second case sums to -29, and -29 / 8 = -3.625 truncates to -3, not -4. The third sums to
    // 12, giving 1.5, which truncates to 1.
    const Case cases[] = {
        {{10, 12, 9, 11, 10, 8, 14, 6}, 10},
        {{-3, -4, -4, -3, -4, -4, -3, -4}, -3},  // -3.625
        {{1, 2, 1, 2, 1, 2, 1, 2}, 1},
    };
    for (const Case& c : cases) {
        DynamicOffsetSampler sampler;
        for (int32_t offset : c.offsets) sampler.add(offset);
        ASSERT_TRUE(sampler.isReady());
        EXPECT_EQ(sampler.takeMean(), c.mean);
        EXPECT_EQ(sampler.getCount(), 0);
    }
}

TEST(DynamicOffsetSampler, HoldsAtMostThirtySamples) {
    DynamicOffsetSampler sampler;
    for (int i = 0; i < 30; ++i) sampler.add(0);
    // A 31st sample is dropped, so the outlier 3000 never reaches the mean.
    sampler.add(3000);
    EXPECT_EQ(sampler.getCount(), 30);
    EXPECT_EQ(sampler.takeMean(), 0);
}

TEST(DynamicOffsetSampler, ResetStartsTheWindowsAgain) {
    DynamicOffsetSampler sampler;
    for (int i = 0; i < 8; ++i) sampler.add(1);
    sampler.takeMean();
    sampler.add(4);
    // The pending sample is discarded and the stage returns to 1.
    sampler.reset();
    EXPECT_EQ(sampler.getStage(), 1);
    EXPECT_EQ(sampler.getCount(), 0);
    EXPECT_FALSE(sampler.isReady());
}

}  // namespace
