// What the frame path sends to the GPU: new glyphs (only the rectangle they
// touch), a texture's first draw (uploaded when it was loaded, not then), a
// frame of many batches (one vertex upload), and client-array drawing (no
// allocation per call). Needs a display (Xvfb will do).
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCount.h"
#include "2d/FontAtlas.h"
#include "BenchStage.h"

using namespace cocos2d;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

GLFWwindow* window() {
    static GLFWwindow* w = [] {
        GLFWwindow* created = benchstage::window(kWidth, kHeight);
        if (created) {
            glViewport(0, 0, kWidth, kHeight);
            Mat4 projection;
            Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1024, 1024, &projection);
            Director::getInstance()->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
        }
        return created;
    }();
    return w;
}

Texture2D* solidTexture(int side, unsigned char shade) {
    std::vector<unsigned char> px(static_cast<size_t>(side) * side * 4, shade);
    auto* texture = new Texture2D();
    texture->initWithData(px.data(), static_cast<ptrdiff_t>(px.size()), Texture2D::PixelFormat::RGBA8888, side, side,
                          Size(static_cast<float>(side), static_cast<float>(side)));
    return texture;
}

// A new glyph per iteration: rasterised and sent as the rectangle it fills.
void BM_NewGlyph(benchmark::State& state) {
    if (!window()) return state.SkipWithError("no display");
    FontAtlas* atlas = FontAtlas::get(Label::SYSTEM_FONT_FILE, 24, 0);
    if (!atlas) return state.SkipWithError("no font");
    char32_t code = 0x4E00;  // CJK ideographs: thousands of distinct glyphs
    for (auto _ : state) {
        const FontLetterDefinition& letter = atlas->getLetter(code++, false);
        benchmark::DoNotOptimize(atlas->getTexture(letter.page));
        glFinish();
    }
    FontAtlas::purgeAll();
}
BENCHMARK(BM_NewGlyph)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The upload alone: a glyph's 32 x 32 rectangle of the page (now), against
// the whole 512 x 512 page (before).
void BM_GlyphPageUpload(benchmark::State& state) {
    if (!window()) return state.SkipWithError("no display");
    const int side = FontAtlas::PAGE_SIZE;
    const int rect = static_cast<int>(state.range(0));
    std::vector<unsigned char> px(static_cast<size_t>(side) * side, 0);
    auto* page = new Texture2D();
    page->initWithData(px.data(), static_cast<ptrdiff_t>(px.size()), Texture2D::PixelFormat::A8, side, side,
                       Size(side, side));
    for (auto _ : state) {
        page->updateWithData(px.data(), 0, 0, rect, rect, side);
        glFinish();
    }
    state.counters["bytes_per_upload"] = rect * rect;
    page->release();
}
BENCHMARK(BM_GlyphPageUpload)->Arg(32)->Arg(FontAtlas::PAGE_SIZE)->Unit(benchmark::kMicrosecond);

// Loading a 1024 x 1024 picture: decoding aside, the upload happens here...
void BM_LoadTexture(benchmark::State& state) {
    if (!window()) return state.SkipWithError("no display");
    for (auto _ : state) {
        Texture2D* texture = solidTexture(1024, 200);
        glFinish();
        state.PauseTiming();
        texture->release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadTexture)->Unit(benchmark::kMillisecond);

// ...so that the first frame that shows it costs what any frame costs.
void BM_FirstFrameShowingANewTexture(benchmark::State& state) {
    if (!window()) return state.SkipWithError("no display");
    Renderer* renderer = Director::getInstance()->getRenderer();
    for (auto _ : state) {
        state.PauseTiming();
        Texture2D* texture = solidTexture(1024, 200);
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->retain();
        sprite->setPosition(kWidth / 2.0f, kHeight / 2.0f);
        glFinish();
        state.ResumeTiming();
        renderer->clear();
        sprite->visit(renderer, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
        renderer->render();
        glFinish();
        state.PauseTiming();
        sprite->release();
        texture->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFrameShowingANewTexture)->Unit(benchmark::kMillisecond);

// A frame of 2,000 sprites alternating between two textures, with a custom
// command after every 100: many batches, one vertex upload.
void BM_FrameOfManyBatches(benchmark::State& state) {
    if (!window()) return state.SkipWithError("no display");
    AutoreleasePool pool;
    Renderer* renderer = Director::getInstance()->getRenderer();
    Texture2D* textures[2] = {solidTexture(16, 90), solidTexture(16, 250)};
    Node* root = Node::create();
    std::vector<CustomCommand> customs(20);
    for (int i = 0; i < 2000; ++i) {
        Sprite* sprite = Sprite::createWithTexture(textures[i % 2]);
        sprite->setPosition(static_cast<float>(i % kWidth), static_cast<float>(i / kWidth * 20));
        root->addChild(sprite);
    }
    for (auto _ : state) {
        renderer->clear();
        root->visit(renderer, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
        for (auto& custom : customs) {
            custom.init(0);
            renderer->addCommand(&custom);
        }
        renderer->render();
        glFinish();
    }
    state.counters["draw_calls_per_frame"] = static_cast<double>(renderer->getDrawnBatches());
    state.counters["vertex_uploads_per_frame"] = static_cast<double>(renderer->getVertexUploads());
    for (Texture2D* texture : textures) texture->release();
}
BENCHMARK(BM_FrameOfManyBatches)->Unit(benchmark::kMillisecond);

// A custom command's client arrays: 1,024 positions and colours per call.
void BM_DrawClientArrays(benchmark::State& state) {
    if (!window()) return state.SkipWithError("no display");
    std::vector<float> positions(1024 * 2, 1.0f);
    std::vector<unsigned char> colours(1024 * 4, 255);
    GLProgramState* program =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
    Mat4 identity;
    program->apply(identity, identity);
    GL::drawClientArrays(
        GL_POINTS, 1024,
        {{0, 2, GL_FLOAT, GL_FALSE, 0, positions.data()}, {1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colours.data()}});
    long before = benchalloc::count();
    for (auto _ : state) {
        GL::drawClientArrays(
            GL_POINTS, 1024,
            {{0, 2, GL_FLOAT, GL_FALSE, 0, positions.data()}, {1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colours.data()}});
    }
    glFinish();
    state.counters["allocations_per_call"] =
        static_cast<double>(benchalloc::count() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrawClientArrays)->Unit(benchmark::kMicrosecond);

}  // namespace
