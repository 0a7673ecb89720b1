#include "engine/Menu.h"
#include "engine/MenuItem.h"

#include "StageFixture.h"

#include <vector>

using namespace engine;

namespace {

// A stand-in picture: any node with a size will do.
Node* picture(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

class MenuTest : public enginetest::StageTest {
protected:
    // Touches are given in design points (the default frame maps one point to one pixel).
    void down(float x, float y) {
        int id = 1;
        float vy = 320.f - y;
        director().handleTouchesBegin(1, &id, &x, &vy);
    }
    void move(float x, float y) {
        int id = 1;
        float vy = 320.f - y;
        director().handleTouchesMove(1, &id, &x, &vy);
    }
    void up(float x, float y) {
        int id = 1;
        float vy = 320.f - y;
        director().handleTouchesEnd(1, &id, &x, &vy);
    }
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }
    // A 40x20 button centred on (x, y) inside its own menu, like the game's buttons.
    MenuItemImage* button(Node* parent, float x, float y, int z, int* presses) {
        MenuItemImage* item = MenuItemImage::create(picture(40, 20), picture(40, 20), picture(40, 20),
                                                    [presses](Ref*) { ++*presses; });
        item->setPosition(x, y);
        Menu* menu = Menu::create(item, nullptr);
        parent->addChild(menu, z);
        return item;
    }
};

TEST_F(MenuTest, PressAndReleaseOnTheItemActivatesIt) {
    int presses = 0;
    MenuItemImage* item = button(scene, 100, 100, 0, &presses);
    down(100, 100);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    up(100, 100);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_EQ(presses, 1);

    // Sliding off before lifting lets go of the item.
    down(100, 100);
    move(200, 200);
    EXPECT_FALSE(item->isSelected());
    up(200, 200);
    EXPECT_EQ(presses, 1);
}

TEST_F(MenuTest, HitTestFollowsEveryTransformAbove) {
    int presses = 0;
    Node* holder = Node::create();
    holder->setPosition(240, 160);
    holder->setRotation(90);
    holder->setScale(2.f);
    scene->addChild(holder);
    button(holder, 30, 0, 0, &presses); // 40x20 item centred 30 points along the holder's x axis
    // Clockwise 90 degrees at scale 2: holder x maps to world -y, the item's centre to (240, 100).
    tap(240, 100);
    EXPECT_EQ(presses, 1);
    tap(240 + 30, 100); // the item is 40 tall in world space after turning: 20 wide * 2 = x +-20
    EXPECT_EQ(presses, 1);
    tap(240 + 15, 100 - 35); // inside: x within +-20, y within +-40
    EXPECT_EQ(presses, 2);
    tap(270, 160); // where the item would be without the transform
    EXPECT_EQ(presses, 2);
}

TEST_F(MenuTest, InvisibleOrDisabledButtonsCannotBePressed) {
    int presses = 0;
    Node* holder = Node::create();
    scene->addChild(holder);
    MenuItemImage* item = button(holder, 100, 100, 0, &presses);
    holder->setVisible(false);
    tap(100, 100);
    item->getParent()->setVisible(true);
    holder->setVisible(true);
    item->setVisible(false);
    tap(100, 100);
    item->setVisible(true);
    item->setEnabled(false);
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    tap(100, 100);
    EXPECT_EQ(presses, 0);
    item->setEnabled(true);
    tap(100, 100);
    EXPECT_EQ(presses, 1);
}

// A button folded flat (its own or an ancestor's scale at 0, as a pop-in starts) covers no screen,
// so no point may land on it, wherever the touch is.
TEST_F(MenuTest, ButtonsFoldedToNothingCannotBePressed) {
    struct Case {
        const char* name;
        float itemScaleX, itemScaleY, holderScaleX, holderScaleY;
    };
    const Case cases[] = {
        {"item scale 0", 0.f, 0.f, 1.f, 1.f},
        {"item flat in x", 0.f, 1.f, 1.f, 1.f},
        {"holder flat in y", 1.f, 1.f, 1.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int presses = 0;
        Node* holder = Node::create();
        scene->addChild(holder);
        MenuItemImage* item = button(holder, 100, 100, 0, &presses);
        item->setScale(c.itemScaleX, c.itemScaleY);
        holder->setScale(c.holderScaleX, c.holderScaleY);
        for (const Vec2& at : {Vec2(100, 100), Vec2(10, 10), Vec2(0, 0), Vec2(20, 5)})
            tap(at.x, at.y);
        EXPECT_EQ(presses, 0);
        item->setScale(1.f);
        holder->setScale(1.f);
        tap(100, 100);
        EXPECT_EQ(presses, 1);
        holder->removeFromParent();
    }
}

TEST_F(MenuTest, VisibleDimmerBlocksButtonsBelowButNotOnesRaisedAboveIt) {
    int underneath = 0, raised = 0, dimmerTaps = 0;
    button(scene, 100, 100, 1000, &underneath);
    MenuItemImage* options = button(scene, 300, 100, 1000, &raised);
    MenuItemImage* dimmer =
        MenuItemImage::create(picture(480, 320), nullptr, nullptr, [&](Ref*) { ++dimmerTaps; });
    dimmer->setAnchorPoint(Vec2(0, 0));
    Menu* dimmerMenu = Menu::create(dimmer, nullptr);
    scene->addChild(dimmerMenu, 1001);

    tap(100, 100);
    tap(300, 100);
    EXPECT_EQ(underneath, 0);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(dimmerTaps, 2);

    scene->reorderChild(options->getParent(), 1002);
    tap(300, 100);
    EXPECT_EQ(raised, 1);

    dimmerMenu->setVisible(false);
    tap(100, 100);
    EXPECT_EQ(underneath, 1);
    EXPECT_EQ(dimmerTaps, 2);
}

TEST_F(MenuTest, ToggleSwitchesThenCallsBack) {
    std::vector<unsigned> seen;
    MenuItem* off = MenuItemImage::create(picture(30, 30), nullptr, nullptr, MenuItem::Callback());
    MenuItem* on = MenuItemImage::create(picture(30, 30), nullptr, nullptr, MenuItem::Callback());
    MenuItemToggle* toggle = MenuItemToggle::create({off, on}, [&](Ref* sender) {
        seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex());
    });
    toggle->setPosition(50, 50);
    scene->addChild(Menu::create(toggle, nullptr));
    EXPECT_EQ(toggle->getSelectedItem(), off);
    tap(50, 50);
    tap(50, 50);
    toggle->setSelectedIndex(1);
    tap(50, 50);
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0, 0}));
    toggle->setSelectedIndex(5); // out of range: ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
}

TEST_F(MenuTest, MemberCallbackAndRemovalFromInsideIt) {
    struct Owner : Node {
        int clicks = 0;
        Ref* lastSender = nullptr;
        void clicked(Ref* sender) {
            ++clicks;
            lastSender = sender;
            // Tear the whole menu down from inside its own call-back.
            static_cast<Node*>(sender)->getParent()->removeFromParentAndCleanup(true);
        }
    };
    auto* owner = new Owner();
    owner->autorelease();
    scene->addChild(owner);
    MenuItem* item = MenuItemImage::create(picture(40, 40), nullptr, nullptr, owner, &Owner::clicked);
    item->setPosition(60, 60);
    item->setTag(4);
    scene->addChild(Menu::create(item, nullptr));
    tap(60, 60);
    EXPECT_EQ(owner->clicks, 1);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    step();
    tap(60, 60);
    EXPECT_EQ(owner->clicks, 1);
}

TEST_F(MenuTest, CancelledTouchLetsGoWithoutActivating) {
    int presses = 0;
    MenuItemImage* item = button(scene, 100, 100, 0, &presses);
    down(100, 100);
    int id = 1;
    float x = 100, y = 220;
    director().handleTouchesCancel(1, &id, &x, &y);
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(presses, 0);
    tap(100, 100);
    EXPECT_EQ(presses, 1);
}

} // namespace
