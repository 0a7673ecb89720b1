/*
 * Draws colour layers through a NullRenderer and checks the quads it recorded, so corners, colours
 * and drawing order can be read back as plain values. Each test builds nodes under the fixture's
 * scene, then calls drawScene once and examines the list.
 */
#include "engine/LayerColor.h"

#include "null/NullRenderer.h"

#include "StageFixture.h"

#include <vector>

using namespace engine;

namespace {

class LayerColorTest : public enginetest::StageTest {
protected:
    std::vector<RenderQuad> drawScene() {
        NullRenderer renderer;
        renderer.beginFrame(FrameSetup::onePixelPerPoint(480, 320));
        // The walk starts with the identity transform and opacity 1, so the results come from the
        // nodes alone; it has to run between beginFrame and endFrame.
        scene->visit(renderer, AffineTransform::identity(), 1.f);
        renderer.endFrame();
        return renderer.allQuads();
    }
};

TEST_F(LayerColorTest, FillsItsRectangleWithItsColourAndOpacity) {
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 128), 100, 50);
    layer->setPosition(10, 20);
    scene->addChild(layer);
    const auto quads = drawScene();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].corners[BottomLeft].xPoints, 10.f);
    EXPECT_EQ(quads[0].corners[BottomLeft].yPoints, 20.f);
    // 10 + 100 = 110: the position marks the layer's lower-left corner, not its centre.
    EXPECT_EQ(quads[0].corners[TopRight].xPoints, 110.f);
    EXPECT_EQ(quads[0].corners[TopRight].yPoints, 70.f);
    EXPECT_EQ(quads[0].corners[TopRight].color.a, 128);
    EXPECT_EQ(quads[0].corners[TopRight].color.r, 255);
}

TEST_F(LayerColorTest, WalkDrawsInZOrderSkipsHiddenAndCascadesOpacity) {
    Node* holder = Node::create();
    holder->setOpacity(128);
    scene->addChild(holder);
    LayerColor* front = LayerColor::create(Color4B(0, 255, 0, 255), 10, 10);
    LayerColor* back = LayerColor::create(Color4B(0, 0, 255, 255), 10, 10);
    LayerColor* hidden = LayerColor::create(Color4B(255, 255, 255, 255), 10, 10);
    hidden->setVisible(false);
    holder->addChild(front, 1);
    holder->addChild(back, -1);
    holder->addChild(hidden, 0);
    // A colour layer's own alpha does not pass on to what it holds.
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 0), 10, 10);
    LayerColor* onDim = LayerColor::create(Color4B(9, 9, 9, 255), 10, 10);
    dim->addChild(onDim);
    scene->addChild(dim, 5);
    const auto quads = drawScene();
    // Five layers are built but four quads expected: the hidden one gives none, while dim is still
    // drawn although its alpha is 0.
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].corners[0].color.b, 255); // back first
    EXPECT_EQ(quads[1].corners[0].color.g, 255);
    // The holder's opacity 128 scales the layer's 255; the tolerance of 1 allows for rounding.
    EXPECT_NEAR(quads[1].corners[0].color.a, 128, 1);
    EXPECT_EQ(quads[2].corners[0].color.a, 0);
    EXPECT_EQ(quads[3].corners[0].color.a, 255);
}

} // namespace
