/*
 * Renders node trees into DisplayTest's shared 160 x 120 GL window and checks pixels of the
 * read-back frame. The tests cover sheet sprites, system-font labels, stencil clipping, render
 * textures, draw nodes, gradients, blending, custom programs and custom commands, as well as the
 * renderer's batch and vertex counts. SceneCapture's SetUp writes a sprite sheet into a fresh
 * folder and loads its frames into the sprite-frame cache; frameAt then places sprites by frame
 * name. Each test builds a root Node, calls drawFrame, and reads colours through at, whose y
 * counts up from the bottom as node positions do.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../SheetFixture.h"
#include "2d/ClippingNode.h"
#include "2d/DrawNode.h"
#include "2d/Label.h"
#include "2d/LayerColor.h"
#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "DisplayFixture.h"
#include "TestEnvironment.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLState.h"
#include "renderer/RenderCommand.h"
#include "renderer/Image.h"

using namespace cocos2d;

namespace {

Sprite* frameAt(const char* name, float x, float y) {
    // The frame must already be in the cache, which SceneCapture::SetUp loads from the sheet.
    Sprite* s = Sprite::createWithSpriteFrameName(name);
    s->setPosition(x, y);
    return s;
}

}  // namespace

class SceneCapture : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // When the base SetUp skipped the test for lack of a display, the folder and the cache are
        // left alone.
        if (IsSkipped()) return;
        folder = testenv::freshFolder("scene");
        // The sheet files go in the test's own fresh folder, and the frames they list join the
        // sprite-frame cache.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheetfixture::write(folder));
    }
    std::string folder;
};

// Everything a screen is made of, drawn at once and checked at chosen points.
TEST_F(SceneCapture, SheetSpritesLabelsClippingRenderTextureAndDrawNode) {
    Node* root = Node::create();
    // At z -1 the background layer is drawn before, and so under, everything else.
    root->addChild(LayerColor::create(kBackground, W, H), -1);

    root->addChild(frameAt("red", 12, 108));
    root->addChild(frameAt("green", 32, 108));
    root->addChild(frameAt("split", 64, 108));  // stored turned in the sheet
    Sprite* turned = frameAt("split", 100, 100);
    turned->setRotation(90);  // clockwise: its left (blue) half goes up
    turned->setScale(1.5f);
    root->addChild(turned);
    root->addChild(frameAt("trim", 140, 108));

    Label* latin = Label::createWithSystemFont("Hello", "", 20);
    latin->setTextColor(kRed);
    latin->setAnchorPoint(Vec2::ZERO);
    latin->setPosition(4, 66);
    root->addChild(latin);
    Label* cjk = Label::createWithSystemFont("\xE4\xB8\x80\xE4\xB8\x80", "", 20);  // two "one" strokes
    cjk->setAnchorPoint(Vec2::ZERO);
    cjk->setPosition(64, 40);
    root->addChild(cjk);

    DrawNode* square = DrawNode::create();
    square->drawSolidRect(Vec2(10, 10), Vec2(30, 30), Color4F::WHITE);
    ClippingNode* clip = ClippingNode::create(square);
    clip->setPosition(4, 4);
    clip->addChild(LayerColor::create(kBlue, 40, 40));
    root->addChild(clip);

    Sprite* sheet = Sprite::create(folder + "sheet.png");
    sheet->setAnchorPoint(Vec2::ZERO);
    ClippingNode* holes = ClippingNode::create(sheet);
    holes->setInverted(true);
    holes->setAlphaThreshold(0.5f);
    holes->setPosition(50, 4);
    holes->addChild(LayerColor::create(kGreen, 64, 32));
    root->addChild(holes);

    RenderTexture* rt = RenderTexture::create(32, 32);
    rt->setPosition(140, 40);
    root->addChild(rt);
    DrawNode* lowerHalf = DrawNode::create();
    lowerHalf->drawSolidRect(Vec2(0, 0), Vec2(32, 16), Color4F(0, 1, 0, 1));
    // The texture is cleared to yellow, then the lower half is drawn green. lowerHalf is not in
    // the tree, so it is visited here with the identity transform, before the frame.
    rt->beginWithClear(1, 1, 0, 1);
    lowerHalf->visit(renderer(), Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
    rt->end();

    DrawNode* shapes = DrawNode::create();
    shapes->drawSolidRect(Vec2(130, 62), Vec2(156, 74), Color4F(1, 0, 1, 1));
    shapes->drawDot(Vec2(150, 10), 5, Color4F(1, 1, 1, 1));
    root->addChild(shapes);

    drawFrame(root);

    // Sprites of the sheet, one of them stored turned.
    EXPECT_COLOUR(12, 108, kRed);
    EXPECT_COLOUR(32, 108, kGreen);
    // "split" is blue in its left half and yellow in its right, so the points 6 left and right of
    // its centre at 64 tell the two halves apart.
    EXPECT_COLOUR(58, 108, kBlue);
    EXPECT_COLOUR(70, 108, kYellow);
    EXPECT_COLOUR(22, 108, kBackground);  // between red and green
    // Rotated by the node and scaled 1.5: 24 tall, 36 wide turned upright.
    EXPECT_COLOUR(100, 109, kBlue);
    // After the turn the yellow half points down: (100, 91) is 9 below the centre.
    EXPECT_COLOUR(100, 91, kYellow);
    // Upright, the turned sprite spans 82..118 on y, so (100, 116) is still blue. It spans 88..112
    // on x, so x 84 and 116 fall on the background.
    EXPECT_COLOUR(100, 116, kBlue);
    EXPECT_COLOUR(116, 100, kBackground);
    EXPECT_COLOUR(84, 100, kBackground);
    // Trimmed frame: the white 8 x 8 sits at its offset inside 16 x 16.
    EXPECT_COLOUR(142, 106, kWhite);
    EXPECT_COLOUR(134, 114, kBackground);

    // Latin label: red ink inside its box only.
    int redInk = 0;
    Size box = latin->getContentSize();
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            Color4B c = at(x, y);
            bool inside = x >= 4 && x < 4 + box.width && y >= 66 && y < 66 + box.height;
            // Strongly red pixels are counted only inside the label's box, starting at its
            // bottom-left corner (4, 66).
            if (c.r > 150 && c.g < 60 && c.b < 60 && inside) ++redInk;
        }
    }
    EXPECT_GT(redInk, 40);
    // Three pixels past the box's right edge must be the background, so the ink stays within the
    // box.
    EXPECT_COLOUR(4 + static_cast<int>(box.width) + 3, 70, kBackground);
    // CJK label: one row of its box is a white stroke across most of each glyph.
    Size cjkBox = cjk->getContentSize();
    int bestRow = 0;
    for (int y = 40; y < 40 + cjkBox.height; ++y) {
        int white = 0;
        // Bright green picks up the white strokes but not the red "Hello", which has a low green
        // value.
        for (int x = 64; x < 64 + cjkBox.width; ++x) white += at(x, y).g > 200 ? 1 : 0;
        bestRow = std::max(bestRow, white);
    }
    EXPECT_GT(bestRow, cjkBox.width * 0.6);
    EXPECT_LT(bestRow, cjkBox.width);  // a gap between the two strokes

    // Clipping to a square: blue inside it, background around.
    EXPECT_COLOUR(24, 24, kBlue);
    EXPECT_COLOUR(9, 9, kBackground);
    EXPECT_COLOUR(40, 24, kBackground);
    // Inverted clipping with an alpha threshold: the content shows where the
    // sheet is transparent and is cut away over its opaque frames.
    EXPECT_COLOUR(58, 28, kBackground);  // over the red frame
    // The green layer spans 50..114 by 4..36, so (110, 16) is inside it.
    EXPECT_COLOUR(110, 16, kGreen);      // right of every frame
    EXPECT_COLOUR(58, 8, kGreen);        // below the red frame

    // Render texture: drawn upright, the lower half green.
    EXPECT_COLOUR(140, 30, kGreen);
    EXPECT_COLOUR(140, 50, kYellow);
    EXPECT_COLOUR(120, 40, kBackground);

    // (143, 68) is the centre of the magenta rectangle 130..156 by 62..74, and (150, 10) is the
    // centre of the white dot of radius 5.
    EXPECT_COLOUR(143, 68, kMagenta);
    EXPECT_COLOUR(150, 10, kWhite);
}

TEST_F(SceneCapture, OneSheetBatchesIntoOneDrawCall) {
    Node* root = Node::create();
    const char* names[] = {"red", "green", "split", "trim"};
    for (int i = 0; i < 200; ++i) {
        Sprite* s = frameAt(names[i % 4], static_cast<float>(i % 20) * 8, static_cast<float>(i / 20) * 12);
        s->setRotation(static_cast<float>(i));
        root->addChild(s);
    }
    drawFrame(root);
    // All 200 sprites come from one sheet texture and merge into one draw of 4 vertices each: 200
    // x 4 = 800.
    EXPECT_EQ(renderer()->getDrawnBatches(), 1u);
    EXPECT_EQ(renderer()->getDrawnVertices(), 800u);

    // A label between sprites splits the run: three calls.
    Label* label = Label::createWithSystemFont("x", "", 12);
    label->setPosition(80, 60);
    // The label at z 0 comes after the 200 sprites, and the red sprite at z 1 comes after the
    // label. The resulting order is sprites, label, sprite, which gives three batches.
    root->addChild(label, 0);
    root->addChild(frameAt("red", 10, 10), 1);
    drawFrame(root);
    EXPECT_EQ(renderer()->getDrawnBatches(), 3u);
}

TEST_F(SceneCapture, GradientAndOpacity) {
    Node* root = Node::create();
    LayerGradient* gradient = LayerGradient::create(Color4B(255, 255, 255, 255), Color4B(0, 0, 0, 255));
    gradient->setContentSize(Size(W, H));
    root->addChild(gradient);
    Sprite* faded = frameAt("red", 140, 60);
    faded->setOpacity(128);
    root->addChild(faded);
    drawFrame(root);
    // The gradient runs from white at the top row to black at the bottom, with about 128 halfway
    // up.
    EXPECT_GT(at(10, H - 1).r, 250);
    EXPECT_LT(at(10, 0).r, 5);
    EXPECT_NEAR(at(10, H / 2).r, 128, 4);
    // Half-transparent red over the gradient's middle grey.
    Color4B mid = at(10, 60);
    Color4B c = at(140, 60);
    // Opacity 128 blends about half red over half the grey: with mid.r near 128, red is about 128
    // + 64 = 192 and green about 64.
    EXPECT_NEAR(c.r, 128 + mid.r / 2, 4);
    EXPECT_NEAR(c.g, mid.g / 2, 4);
}

TEST_F(SceneCapture, CaptureSavesAnUprightJpeg) {
    Node* root = Node::create();
    root->addChild(LayerColor::create(kBlue, W, H / 2));  // the lower half
    LayerColor* top = LayerColor::create(kYellow, W, H / 2);
    top->setPosition(0, H / 2);
    root->addChild(top);
    drawFrame(root);

    // What a screenshot does: the frame, upright, as a JPEG.
    auto* image = new Image();
    // pixels are already upright (top row first), so the picture is saved as shown on screen.
    ASSERT_TRUE(image->initWithRawData(pixels.data(), static_cast<ptrdiff_t>(pixels.size()), W, H, 8));
    std::string path = folder + "shot.jpg";
    ASSERT_TRUE(image->saveToFile(path, true));
    image->release();
    Image saved;
    ASSERT_TRUE(saved.initWithImageFile(path));
    ASSERT_EQ(saved.getWidth(), W);
    ASSERT_EQ(saved.getHeight(), H);
    // The decoded JPEG is read at 3 bytes per pixel, taking the middle column of the first (top)
    // and last (bottom) rows.
    const unsigned char* firstRow = saved.getData() + (W / 2) * 3;
    const unsigned char* lastRow = saved.getData() + ((H - 1) * W + W / 2) * 3;
    EXPECT_GT(firstRow[0], 240);  // the top of the picture is yellow
    EXPECT_LT(firstRow[2], 20);
    EXPECT_LT(lastRow[0], 20);  // the bottom blue
    EXPECT_GT(lastRow[2], 240);
}

TEST_F(SceneCapture, OversizedTextureDrawsAPlaceholder) {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    // The texture is one texel wider than GL_MAX_TEXTURE_SIZE allows.
    std::vector<unsigned char> row(static_cast<size_t>(limit + 1) * 4, 255);
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(row.data(), static_cast<ptrdiff_t>(row.size()), Texture2D::PixelFormat::RGBA8888,
                                      limit + 1, 1, Size(limit + 1, 1)));
    Sprite* s = Sprite::createWithTexture(texture, Rect(0, 0, limit + 1, 1));
    texture->release();
    // Scaled to 40 x 40 on screen whatever the limit turns out to be.
    s->setScale(40.0f / (limit + 1), 40.0f);
    s->setPosition(80, 60);
    Node* root = Node::create();
    root->addChild(s);
    drawFrame(root);
    EXPECT_TRUE(s->getTexture()->isUploaded());
    Color4B c = at(80, 60);
    // At the centre, either magenta or opaque black is accepted.
    EXPECT_TRUE(near(c, kMagenta) || near(c, Color4B(0, 0, 0, 255))) << c;
}

TEST_F(SceneCapture, CustomProgramTakesItsUniformsAndABrokenOneDrawsNothing) {
    const char* tint = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_tint;
uniform float u_gain;
void main() {
    gl_FragColor = u_tint * u_gain * texture2D(CC_Texture0, v_texCoord).a;
}
)";
    GLProgram* program = GLProgram::createWithByteArrays(shaders::positionTextureColorNoMvpVert, tint);
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::create(program);
    // Red's opaque alpha times the tint (0, 1, 1, 1) at gain 0.5 gives (0, 0.5, 0.5), that is 128
    // in the green and blue channels.
    state->setUniformVec4("u_tint", Vec4(0, 1, 1, 1));
    state->setUniformFloat("u_gain", 0.5f);
    Sprite* tinted = frameAt("red", 40, 60);
    tinted->setGLProgramState(state);

    // A fragment shader that does not compile cannot link, so this sprite draws nothing.
    GLProgram* broken = GLProgram::createWithByteArrays(shaders::positionTextureColorNoMvpVert, "void main() { oops }");
    Sprite* hidden = frameAt("green", 120, 60);
    hidden->setGLProgramState(GLProgramState::create(broken));

    Node* root = Node::create();
    root->addChild(tinted);
    root->addChild(hidden);
    drawFrame(root);
    EXPECT_COLOUR(40, 60, Color4B(0, 128, 128, 255));
    // Where the broken sprite stands, only DisplayTest's black clear colour shows.
    EXPECT_COLOUR(120, 60, Color4B(0, 0, 0, 255));
    EXPECT_FALSE(broken->isLinked());
}

TEST_F(SceneCapture, LabelAlignmentPlacesTheInk) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float expectX;  // centre of the ink as a fraction of the box
        float expectY;  // from the bottom
    };
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0.1f, 0.8f},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 0.5f, 0.5f},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 0.9f, 0.2f},
    };
    for (const Case& c : cases) {
        // The label's box is the whole 160 x 120 screen, so the alignment moves the ink across the
        // frame.
        Label* label = Label::createWithSystemFont("II", "", 20, Size(W, H), c.h, c.v);
        label->setAnchorPoint(Vec2::ZERO);
        Node* root = Node::create();
        root->addChild(label);
        drawFrame(root);
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                if (at(x, y).r > 128) {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        }
        // The centroid of pixels with red above 128 is compared with the expected place as a
        // fraction of W and H; the count check makes sure there was ink to average.
        ASSERT_GT(n, 20);
        EXPECT_NEAR(sx / n / W, c.expectX, 0.1) << static_cast<int>(c.h);
        EXPECT_NEAR(sy / n / H, c.expectY, 0.15) << static_cast<int>(c.v);
    }
}

// Two states of one program alternate between batches: each batch draws with its own values,
// though values are only sent when the state applied last differs.
TEST_F(SceneCapture, StatesOfOneProgramKeepTheirOwnValues) {
    std::vector<unsigned char> px(8 * 8 * 4, 255);
    // An alpha of 128, about 0.5, passes the 0.3 alpha test of "keep" and fails the 0.7 of "drop".
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 128;  // half transparent
    auto* texture = new Texture2D();
    texture->initWithData(px.data(), static_cast<ptrdiff_t>(px.size()), Texture2D::PixelFormat::RGBA8888, 8, 8,
                          Size(8, 8));
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
    GLProgramState* keep = GLProgramState::create(program);
    keep->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, 0.3f);
    GLProgramState* drop = GLProgramState::create(program);
    drop->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, 0.7f);
    Node* root = Node::create();
    root->addChild(LayerColor::create(kBackground, W, H), -1);
    for (int i = 0; i < 4; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        // Even sprites use "keep" and odd ones "drop", so they alternate at x 20, 50, 80 and 110.
        sprite->setGLProgramState(i % 2 ? drop : keep);
        sprite->setPosition(20 + 30 * i, 60);
        root->addChild(sprite);
    }
    texture->release();
    // The second frame repeats the check, starting from the state left by the first frame.
    for (int frame = 0; frame < 2; ++frame) {
        drawFrame(root);
        EXPECT_NE(at(20, 60), kBackground);
        EXPECT_EQ(at(50, 60), kBackground);
        EXPECT_NE(at(80, 60), kBackground);
        EXPECT_EQ(at(110, 60), kBackground);
    }
}

// Glyphs that join a page already on the GPU are sent as the rectangle they fill.
TEST_F(SceneCapture, GlyphsAddedToAShownPageAreDrawn) {
    // Ink in the columns [x0, x1).
    auto inkBetween = [this](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = x0; x < x1; ++x) n += at(x, y).r > 128;
        return n;
    };
    Label* label = Label::createWithSystemFont("\xE4\xB8\x81", "", 40);  // a first CJK glyph
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(4, 40);
    Node* root = Node::create();
    root->addChild(label);
    drawFrame(root);
    // One 40-point glyph drawn from x 4 stays left of x 50.
    ASSERT_GT(inkBetween(0, 50), 20);
    EXPECT_EQ(inkBetween(50, W), 0);
    label->setString("\xE4\xB8\x81\xE4\xB8\x83\xE4\xB8\x87");  // two new glyphs on the same page
    drawFrame(root);
    // The two new glyphs must show in the columns that follow the first one.
    EXPECT_GT(inkBetween(50, 84), 20);
    EXPECT_GT(inkBetween(90, 124), 20);
}

TEST_F(SceneCapture, CustomCommandDrawsClientArrays) {
    struct Triangle : Node {
        CustomCommand command;
        void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
            // The command takes the node's global z order and transform; func runs later, when the
            // renderer executes the command.
            command.init(_globalZOrder, transform, flags);
            command.func = [this, renderer] {
                GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
                program->use();
                program->setUniformsForBuiltins(renderer->getProjection(), command.getModelView());
                // ONE/ZERO writes the vertex colour as it is, without blending it with what is
                // underneath.
                GL::blendFunc(GL_ONE, GL_ZERO);
                // Four points in strip order make two triangles filling 0..40 square in node
                // space, which is 60..100 by 40..80 on screen.
                const float positions[] = {0, 0, 40, 0, 0, 40, 40, 40};
                const unsigned char colours[] = {255, 0, 255, 255, 255, 0, 255, 255,
                                                 255, 0, 255, 255, 255, 0, 255, 255};
                GL::drawClientArrays(GL_TRIANGLE_STRIP, 4,
                                     {{GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, positions},
                                      {GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colours}});
            };
            renderer->addCommand(&command);
        }
    };
    auto* shape = new Triangle();
    shape->init();
    shape->autorelease();
    shape->setPosition(60, 40);
    Node* root = Node::create();
    root->addChild(shape);
    root->addChild(frameAt("green", 10, 10));  // drawn after: the batch around the command still works
    drawFrame(root);
    EXPECT_COLOUR(80, 60, kMagenta);
    // x 59 lies just left of the square, where the clear colour shows.
    EXPECT_COLOUR(59, 60, Color4B(0, 0, 0, 255));
    EXPECT_COLOUR(10, 10, kGreen);
}
