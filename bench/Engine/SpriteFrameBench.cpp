// Frame time (CPU) of 10,000 moving sprites from one sheet, drawn through the
// engine and through a minimal hand-written GL loop in the same run; the
// engine's overhead is the ratio of the two. Needs a display (run under
// xvfb-run -a -s "-screen 0 1280x720x24").
#include <benchmark/benchmark.h>

#include <ctime>
#include <random>
#include <vector>

#include "2d/CCNode.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "base/AutoreleasePool.h"
#include "base/CCDirector.h"
#include "math/Mat4.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "BenchStage.h"

using namespace cocos2d;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSprites = 10000;
constexpr int kSheet = 64;  // the sheet: four 32 x 32 frames

GLFWwindow* window() { return benchstage::window(kWidth, kHeight); }

std::vector<unsigned char> sheetPixels() {
    std::vector<unsigned char> px(kSheet * kSheet * 4);
    for (int y = 0; y < kSheet; ++y) {
        for (int x = 0; x < kSheet; ++x) {
            unsigned char* p = &px[(y * kSheet + x) * 4];
            // Picks one of the 2 x 2 cells of 32 pixels: pixel (40, 10) is cell 0 * 2 + 1 = 1, so
            // red 255 and green 60.
            int frame = (y / 32) * 2 + x / 32;
            // The two bits of the frame index set red and green, so all four frames have different
            // colours.
            p[0] = frame & 1 ? 255 : 60;
            p[1] = frame & 2 ? 255 : 60;
            p[2] = 120;
            p[3] = 255;
        }
    }
    return px;
}

struct Mover {
    float x, y, vx, vy;
    int frame;
};

std::vector<Mover> movers() {
    // The fixed seed gives both benchmarks the same starting positions, velocities and frames.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> px(0, kWidth), py(0, kHeight), v(-3, 3);
    std::vector<Mover> out(kSprites);
    // Frames cycle 0 to 3 by index, so each frame is used by 2,500 sprites.
    for (int i = 0; i < kSprites; ++i) out[i] = {px(rng), py(rng), v(rng), v(rng), i % 4};
    return out;
}

void move(Mover& m) {
    m.x += m.vx;
    m.y += m.vy;
    // The velocity turns only after the edge is passed, so a sprite can go slightly outside: x =
    // 1279 with vx = 2 reaches 1281, then heads back.
    if (m.x < 0 || m.x > kWidth) m.vx = -m.vx;
    if (m.y < 0 || m.y > kHeight) m.vy = -m.vy;
}

// Thread CPU time leaves out any time the thread is not running, such as waiting while blocked.
double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// CPU time per frame of the hand-written loop, the base of the engine's ratio.
double handwrittenFrameCpu = 0;

// The same quads with nothing but GL: one buffer, one shader, one call.
void HandwrittenGL(benchmark::State& state) {
    if (!window()) {
        state.SkipWithError("no display");
        return;
    }
    const char* vs = "#version 330 core\nlayout(location=0) in vec3 p; layout(location=1) in vec4 k;"
                     "layout(location=2) in vec2 t; uniform mat4 P; out vec4 vk; out vec2 vt;"
                     "void main(){ gl_Position = P * vec4(p, 1); vk = k; vt = t; }";
    const char* fs = "#version 330 core\nin vec4 vk; in vec2 vt; uniform sampler2D s; out vec4 c;"
                     "void main(){ c = vk * texture(s, vt); }";
    GLuint program = glCreateProgram();
    // Each shader is deleted right after being attached; the program keeps it until the program
    // itself is deleted.
    for (auto [type, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &src, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    glUseProgram(program);
    Mat4 projection;
    // Maps pixel coordinates 0 to 1280 and 0 to 720 onto clip space, the same projection the
    // engine path loads.
    Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1024, 1024, &projection);
    glUniformMatrix4fv(glGetUniformLocation(program, "P"), 1, GL_FALSE, projection.m);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    std::vector<unsigned char> px = sheetPixels();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSheet, kSheet, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // The default minifying filter uses mipmaps, which this texture does not have; LINEAR lets it
    // be sampled from level 0 alone.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);

    std::vector<GLuint> indices(kSprites * 6);
    for (GLuint q = 0; q < kSprites; ++q) {
        // Two triangles per quad over its four vertices (top-left, bottom-left, top-right,
        // bottom-right): quad 2 gives 8, 9, 10 and 11, 10, 9.
        GLuint i[6] = {q * 4, q * 4 + 1, q * 4 + 2, q * 4 + 3, q * 4 + 2, q * 4 + 1};
        std::copy(i, i + 6, &indices[q * 6]);
    }
    GLuint vao = 0, vbo = 0, ebo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    // Indices never change, so they are sent once as static data; only vertices are sent each
    // frame.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
    // The engine's vertex: position (3 floats), colour (4 bytes), texture coordinate (2 floats).
    struct Vertex {
        float x, y, z;
        unsigned char rgba[4];
        float u, v;
    };
    // 12 bytes of position, 4 of colour and 8 of texture coordinate make 24, matching the offsets
    // 12 and 16 given below.
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
    glEnable(GL_BLEND);
    // Premultiplied-alpha blending, the same as the engine texture set to premultiplied alpha
    // below.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    std::vector<Mover> sprites = movers();
    std::vector<Vertex> verts(kSprites * 4);
    // The clock starts after setup, so only the frame loop is counted.
    double start = threadCpuSeconds();
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i) {
            Mover& m = sprites[i];
            move(m);
            // Each frame is a quarter of the sheet: frame 3 gives u = 0.5 and v = 0.5.
            float u = (m.frame % 2) * 0.5f, v = (m.frame / 2) * 0.5f;
            // A 32 x 32 quad centred on the mover.
            float x1 = m.x - 16, x2 = m.x + 16, y1 = m.y - 16, y2 = m.y + 16;
            Vertex* q = &verts[i * 4];
            q[0] = {x1, y2, 0, {255, 255, 255, 255}, u, v};
            q[1] = {x1, y1, 0, {255, 255, 255, 255}, u, v + 0.5f};
            q[2] = {x2, y2, 0, {255, 255, 255, 255}, u + 0.5f, v};
            q[3] = {x2, y1, 0, {255, 255, 255, 255}, u + 0.5f, v + 0.5f};
        }
        glClear(GL_COLOR_BUFFER_BIT);
        // Every frame sends all 40,000 vertices again, 40,000 x 24 = 960,000 bytes.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(),
                     GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, kSprites * 6, GL_UNSIGNED_INT, nullptr);
        // glFinish keeps the GPU work of each frame inside its own iteration.
        glFinish();
    }
    // Stored for EngineSprites, which divides its own frame time by it.
    handwrittenFrameCpu = (threadCpuSeconds() - start) / static_cast<double>(state.iterations());
    state.counters["draw_calls_per_frame"] = 1;
    state.counters["cpu_ms_per_frame"] = handwrittenFrameCpu * 1e3;
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
}

// The engine: sprites of one sheet under a node, visited and rendered.
void EngineSprites(benchmark::State& state) {
    if (!window()) {
        state.SkipWithError("no display");
        return;
    }
    // The objects created below are autoreleased into this pool and stay alive until it is
    // destroyed when the function returns.
    AutoreleasePool pool;
    glViewport(0, 0, kWidth, kHeight);
    Mat4 projection;
    Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1024, 1024, &projection);
    Director* director = Director::getInstance();
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
    Renderer* renderer = director->getRenderer();

    std::vector<unsigned char> px = sheetPixels();
    auto* texture = new Texture2D();
    texture->initWithData(px.data(), static_cast<ptrdiff_t>(px.size()), Texture2D::PixelFormat::RGBA8888, kSheet,
                          kSheet, Size(kSheet, kSheet));
    texture->setPremultipliedAlpha(true);
    Node* root = Node::create();
    std::vector<Mover> sprites = movers();
    std::vector<Sprite*> nodes;
    for (const Mover& m : sprites) {
        // The rectangle selects the sprite's cell of the sheet: frame 2 is at (0, 32).
        Rect rect((m.frame % 2) * 32.0f, (m.frame / 2) * 32.0f, 32, 32);
        Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
        s->setPosition(m.x, m.y);
        root->addChild(s);
        nodes.push_back(s);
    }
    // Drops the reference taken by new; after this the texture stays alive only through what the
    // sprite frames and sprites hold.
    texture->release();
    double start = threadCpuSeconds();
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i) {
            move(sprites[i]);
            // Positions come from the same movers the hand-written loop moves, so both paths draw
            // the same scene.
            nodes[i]->setPosition(sprites[i].x, sprites[i].y);
        }
        renderer->clear();
        // No flags are passed down from the root; the sprites' transforms are recomputed because
        // setPosition above marked each one dirty.
        root->visit(renderer, Mat4::IDENTITY, 0);
        renderer->render();
        glFinish();
    }
    double frameCpu = (threadCpuSeconds() - start) / static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_frame"] = frameCpu * 1e3;
    // The ratio is given only when HandwrittenGL has already run in this process and set its time.
    if (handwrittenFrameCpu > 0) state.counters["ratio_to_handwritten"] = frameCpu / handwrittenFrameCpu;
    // These figures come from the renderer's last rendered frame.
    state.counters["draw_calls_per_frame"] = static_cast<double>(renderer->getDrawnBatches());
    state.counters["vertices_per_frame"] = static_cast<double>(renderer->getDrawnVertices());
    state.counters["vertex_uploads_per_frame"] = static_cast<double>(renderer->getVertexUploads());
}

}  // namespace

// Registered first, so it runs first and sets handwrittenFrameCpu before EngineSprites; both run
// for at least two seconds.
BENCHMARK(HandwrittenGL)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EngineSprites)->Unit(benchmark::kMillisecond)->MinTime(2.0);
