#include "AudioTestSupport.h"
#include "SampleCache.h"
#include "SampleManager.h"

namespace {

struct SampleManagerTest : AudioEngineFixture {
    void TearDown() override {
        SampleManager::destroyInstance();
        SampleCache::destroyInstance();
        AudioEngineFixture::TearDown();
    }
};

TEST_F(SampleManagerTest, LoadsOncePerKeyAndAgainForAnotherKey) {
    SampleManager* samples = SampleManager::getInstance();
    std::string path = writeWav("bgm.wav", WavBuilder::constant(8000, 1, 100, 100));
    int a = samples->loadSample(path, "bgm", false);
    ASSERT_GE(a, 0);
    EXPECT_EQ(samples->loadSample(path, "bgm", false), a);
    int b = samples->loadSample(path, "other", false);
    EXPECT_NE(b, a);
    logged("");
    const bool debug = Logger::isDebugEnabled();
    Logger::setDebugEnabled(true);
    EXPECT_EQ(samples->loadSample(folder + "missing.wav", "missing", false), -1);
    Logger::setDebugEnabled(debug);
    EXPECT_TRUE(logged("Cannot load " + folder + "missing.wav"));
    samples->releaseSamples();
    EXPECT_EQ(engine->getSound(a), nullptr);
    EXPECT_EQ(engine->getSound(b), nullptr);
}

TEST_F(SampleManagerTest, NameWithoutSlashIsAResourceName) {
    SampleManager* samples = SampleManager::getInstance();
    writeWav("bgm.wav", WavBuilder::constant(8000, 1, 100, 100));
    // No resource package holds it, although a file of that name exists nearby.
    EXPECT_EQ(samples->loadSample("bgm.wav", "bgm", false), -1);
}

// The play layer loads every chart's music under the key "main": the next chart's
// play must get its own music, never the previous chart's.
TEST_F(SampleManagerTest, SameKeyWithAnotherFileLoadsThatFile) {
    SampleManager* samples = SampleManager::getInstance();
    std::string first = writeWav("first.wav", WavBuilder::constant(8000, 1, 800, 100));
    std::string second = writeWav("second.wav", WavBuilder::constant(8000, 1, 1600, 100));
    int a = samples->loadSample(first, "main", true);
    int b = samples->loadSample(second, "main", true);
    ASSERT_GE(b, 0);
    EXPECT_EQ(engine->getSound(a), nullptr);
    EXPECT_DOUBLE_EQ(engine->getSound(b)->getLength(), 200.0);
}

// A stream made from cached bytes keeps reading them after the cache evicts its entry.
TEST_F(SampleManagerTest, StreamOutlivesTheEvictionOfItsCachedBytes) {
    WavBuilder big;
    big.rate = rate();
    const int frames = 11 << 20;  // 22 MiB of 16-bit frames: over the cache budget
    big.samples.resize(frames);
    for (int i = 0; i < frames; ++i) big.samples[static_cast<size_t>(i)] = static_cast<int16_t>(i % 30000);
    std::string path = writeWav("long.wav", big);
    big.samples.clear();

    int id = SampleManager::getInstance()->loadSample(path, "main", true);
    ASSERT_GE(id, 0);
    engine->playSound(id)->play();
    device->render(1000);
    SampleCache::getInstance()->setFolder(folder + "another/");
    EXPECT_EQ(SampleCache::getInstance()->fileBytesHeld(), 0u);
    auto out = device->render(rate());  // reads on past the stream's first buffer
    for (int i = 0; i < rate(); i += 4999) {
        int frame = 1000 + i;
        ASSERT_FLOAT_EQ(out[2 * static_cast<size_t>(i)], static_cast<float>(frame % 30000) / 32768.0f) << i;
    }
}

}  // namespace
