/*
 * Drives a Node tree through a fixture that supplies a root scene and step(). The tests cover
 * child order, ownership, lifecycle hooks, timers, coordinate conversion, colour cascade and
 * visibility. A node from create() belongs to the autorelease pool until a parent or a RefPtr
 * retains it, and step() drains that pool, so whatever a test still needs must be attached or held
 * before stepping. Enter and exit hooks run when a subtree joins or leaves the running scene, not
 * when it is assembled.
 */
#include "engine/Node.h"

#include "StageFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Records stage hooks into a shared log.
struct Hooked : Node {
    // Borrowed. The hooks write through this pointer, so the node must leave the scene before the
    // vector is destroyed.
    std::vector<std::string>* log = nullptr;
    std::string name;
    // Hands back an autoreleased node, as Node::create() does, so the caller must attach or retain
    // it before the pool drains.
    static Hooked* make(std::vector<std::string>* log, const std::string& name) {
        auto* n = new Hooked();
        n->autorelease();
        n->log = log;
        n->name = name;
        return n;
    }
    void onEnter() override {
        // Logged before the base call because the base passes the hook on to the children. The
        // other way round, a child's entry would come before its parent's.
        log->push_back(name + ".enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log->push_back(name + ".enterDone");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        log->push_back(name + ".exitStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        log->push_back(name + ".exit");
        Node::onExit();
    }
};

class NodeTest : public enginetest::StageTest {};

// Reads the tags in the order the parent stores its children, which lets a test compare the whole
// order with one list.
std::vector<int> tagsInOrder(const Node* parent) {
    std::vector<int> tags;
    for (const Node* c : parent->getChildren())
        tags.push_back(c->getTag());
    return tags;
}

TEST_F(NodeTest, ChildrenAreOrderedByZThenArrival) {
    Node* root = Node::create();
    // The arguments after the node are z and tag. Tags count arrivals, so z values 2, 0, 2, -1, 0
    // sort to tags 4, then 2 and 5, then 1 and 3.
    root->addChild(Node::create(), 2, 1);
    root->addChild(Node::create(), 0, 2);
    root->addChild(Node::create(), 2, 3);
    root->addChild(Node::create(), -1, 4);
    root->addChild(Node::create(), 0, 5);
    EXPECT_EQ(tagsInOrder(root), (std::vector<int>{4, 2, 5, 1, 3}));
    // Reordering counts as a new arrival among equals.
    root->reorderChild(root->getChildByTag(1), 2);
    EXPECT_EQ(tagsInOrder(root), (std::vector<int>{4, 2, 5, 3, 1}));
    // Raising z from -1 to 3 takes tag 4 from the front to the back at once, with no step() needed
    // before the order is read.
    root->getChildByTag(4)->setZOrder(3);
    EXPECT_EQ(tagsInOrder(root), (std::vector<int>{2, 5, 3, 1, 4}));
    root->removeChildByTag(5);
    EXPECT_EQ(tagsInOrder(root), (std::vector<int>{2, 3, 1, 4}));
    EXPECT_EQ(root->getChildByTag(99), nullptr);
    scene->addChild(root);
}

TEST_F(NodeTest, AddingANodeThatHasAParentIsRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    a->addChild(child);
    // The refused call leaves both sides as they were: child stays under a, and b gains nothing.
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    // Nor can a node go below itself.
    child->addChild(a);
    child->addChild(child);
    EXPECT_EQ(a->getParent(), scene);
    EXPECT_EQ(child->getChildrenCount(), 0u);
}

TEST_F(NodeTest, ParentsOwnTheirChildren) {
    // The RefPtr carries the parent through the pool drain below. Without it the drain would free
    // the parent, and the child with it.
    RefPtr<Node> parent(Node::create());
    Node* child = Node::create();
    parent->addChild(child);
    step(); // drains the pool: the child lives through its parent alone
    // The count was 1 from creation and 2 after addChild; the drain takes one away, leaving the
    // parent's reference.
    EXPECT_EQ(child->getReferenceCount(), 1u);
    // Raises the count to 2, so removal brings it to 1 rather than 0 and the child can still be
    // read afterwards.
    RefPtr<Node> keep(child);
    parent->removeChild(child);
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(NodeTest, EnterAndExitHooksReachTheWholeSubtree) {
    std::vector<std::string> log;
    Hooked* parent = Hooked::make(&log, "p");
    parent->addChild(Hooked::make(&log, "c"));
    // Joining the scene is the first event that logs anything, since the parent was not running
    // when its child was added. The enter pass covers the whole subtree before the enterDone pass
    // begins.
    scene->addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"p.enter", "c.enter", "p.enterDone", "c.enterDone"}));
    EXPECT_TRUE(parent->isRunning());
    log.clear();
    parent->removeFromParentAndCleanup(true);
    EXPECT_EQ(log, (std::vector<std::string>{"p.exitStart", "c.exitStart", "p.exit", "c.exit"}));
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsActionsAndTimers) {
    RefPtr<Node> n(Node::create());
    scene->addChild(n.get());
    int calls = 0;
    n->schedule([&](float) { ++calls; }, "count");
    step();
    // Detached without cleanup, the timer is paused rather than dropped. One frame before and one
    // after the gap make 2 calls; the three frames in between add none.
    n->removeFromParentAndCleanup(false);
    stepFrames(3);
    scene->addChild(n.get());
    step();
    EXPECT_EQ(calls, 2);
    // Cleanup discards the timer, so putting the node back does not revive it and the count stays
    // at 2.
    n->removeFromParentAndCleanup(true);
    scene->addChild(n.get());
    step();
    EXPECT_EQ(calls, 2);
}

// One parent and child layout. Rotations are in degrees; the child's scale is uniform, while the
// parent's may differ by axis and so skew a rotated child.
struct RoundTrip {
    const char* name;
    Vec2 parentPos;
    float parentRotation;
    float parentScaleX, parentScaleY;
    Vec2 childPos;
    Vec2 childAnchor;
    float childRotation;
    float childScale;
};

TEST_F(NodeTest, CoordinatesRoundTripThroughRotatedAndScaledParents) {
    const RoundTrip cases[] = {
        {"plain", {10, 20}, 0, 1, 1, {5, 5}, {0, 0}, 0, 1},
        {"rotated parent", {100, 50}, 90, 1, 1, {10, 0}, {0.5f, 0.5f}, 0, 1},
        {"scaled parent", {0, 0}, 0, 2, 0.5f, {10, 10}, {0, 0}, 30, 3},
        {"both, odd angles", {-40, 7}, 33, 1.5f, 0.75f, {3, -9}, {1, 0.25f}, -71, 0.5f},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        parent->setPosition(c.parentPos);
        parent->setRotation(c.parentRotation);
        parent->setScale(c.parentScaleX, c.parentScaleY);
        Node* child = Node::create();
        // The anchor is a fraction of this size, so it needs a non-zero one to matter: {0.5, 0.5}
        // is the point (20, 10) and {1, 0.25} is (40, 5).
        child->setContentSize(Size(40, 20));
        child->setAnchorPoint(c.childAnchor);
        child->setPosition(c.childPos);
        child->setRotation(c.childRotation);
        child->setScale(c.childScale);
        parent->addChild(child);
        scene->addChild(parent);
        // Two opposite corners and one point outside the content box, which must convert just as
        // exactly, without clamping.
        for (Vec2 p : {Vec2(0, 0), Vec2(40, 20), Vec2(-13, 7.5f)}) {
            const Vec2 world = child->convertToWorldSpace(p);
            const Vec2 back = child->convertToNodeSpace(world);
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
            // The AR pair measures from the anchor point instead of the bottom-left corner, so its
            // round trip is checked separately.
            const Vec2 backAR = child->convertToNodeSpaceAR(child->convertToWorldSpaceAR(p));
            EXPECT_NEAR(backAR.x, p.x, 1e-3f);
            EXPECT_NEAR(backAR.y, p.y, 1e-3f);
        }
        // The anchor point lands on the child's position in the parent.
        const Vec2 anchorInParent = parent->convertToNodeSpace(child->convertToWorldSpaceAR(Vec2()));
        EXPECT_NEAR(anchorInParent.x, c.childPos.x, 1e-3f);
        EXPECT_NEAR(anchorInParent.y, c.childPos.y, 1e-3f);
        parent->removeFromParent();
    }
}

TEST_F(NodeTest, RotationIsClockwiseAndBoundingBoxIsInParentSpace) {
    Node* n = Node::create();
    n->setContentSize(Size(10, 4));
    n->setRotation(90);
    scene->addChild(n);
    // Clockwise on a y-up screen: the +x axis turns to -y.
    const Vec2 tip = n->convertToWorldSpace(Vec2(10, 0));
    EXPECT_NEAR(tip.x, 0.f, 1e-4f);
    EXPECT_NEAR(tip.y, -10.f, 1e-4f);
    // The quarter turn sends (x, y) to (y, -x), so the 10 by 4 box covers 0 to 4 across and -10 to
    // 0 upwards.
    const Rect box = n->boundingBox();
    EXPECT_NEAR(box.getMinX(), 0.f, 1e-4f);
    EXPECT_NEAR(box.getMaxX(), 4.f, 1e-4f);
    EXPECT_NEAR(box.getMinY(), -10.f, 1e-4f);
    EXPECT_NEAR(box.getMaxY(), 0.f, 1e-4f);

    Node* m = Node::create();
    m->setContentSize(Size(10, 10));
    m->setAnchorPoint(Vec2(0.5f, 0.5f));
    m->setPosition(100, 100);
    m->setScale(2.f);
    // Scaling doubles the size to 20 about the centred anchor at (100, 100), which puts the lower
    // corner at 90.
    EXPECT_EQ(m->boundingBox(), Rect(90, 90, 20, 20));
}

TEST_F(NodeTest, OpacityAndColourCascadeToChildren) {
    Node* layer = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    layer->addChild(child);
    child->addChild(grandchild);
    layer->setOpacity(128);
    child->setOpacity(128);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.25, shown as 64. The
    // grandchild's own full opacity changes nothing.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    // Takes one of the two factors of 128 out of the grandchild's result, so it shows 128 rather
    // than 64. The displayed value is updated without a step().
    child->setCascadeOpacityEnabled(false);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);
    layer->setColor(Color3B(255, 0, 128));
    grandchild->setColor(Color3B(255, 255, 255));
    // Colour multiplies per channel, so white takes on the layer's colour unchanged. It still
    // passes through child, whose switch above affects opacity alone.
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B(255, 0, 128));
    scene->addChild(layer);
}

TEST_F(NodeTest, VisibilityOfAncestorsCounts) {
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    scene->addChild(a);
    EXPECT_TRUE(b->isVisibleInTree());
    a->setVisible(false);
    // isVisible() reports the node's own flag; isVisibleInTree() also needs every ancestor to be
    // visible.
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(b->isVisibleInTree());
}

TEST_F(NodeTest, RemovingSiblingsFromAnEnterHookIsSafe) {
    // Empties its parent's child list while the parent is still passing onEnter along that list.
    // The victims are a sibling already entered, one still waiting, and the node itself.
    struct Greedy : Node {
        void onEnter() override {
            Node::onEnter();
            if (getParent())
                getParent()->removeAllChildrenWithCleanup(true);
        }
    };
    Node* holder = Node::create();
    holder->addChild(Node::create());
    auto* greedy = new Greedy();
    greedy->autorelease();
    holder->addChild(greedy);
    holder->addChild(Node::create());
    scene->addChild(holder);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    // The pool has kept the removed nodes alive since their creation, including the one whose hook
    // was running. This drain lets them go.
    step();
}

} // namespace
