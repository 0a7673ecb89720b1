// Pressable items held by a Menu: the menu tracks the touch and calls selected() on press,
// unselected() on release or when the finger leaves, and activate() when the touch ends on the item.
// MenuItemImage shows a normal, a selected and a disabled picture (any nodes, usually sprites);
// MenuItemToggle switches between sub-items on each activation.
// Call-backs get the item as sender; an item is kept alive while its call-back runs, so the
// call-back may remove the item or its whole menu.
#pragma once

#include "engine/Node.h"
#include "engine/Selectors.h"

#include <functional>
#include <vector>

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;
    static MenuItem* create(Callback callback = nullptr);
    static MenuItem* create(Ref* target, SEL_MenuHandler selector);
    template <class T> static MenuItem* create(T* target, void (T::*selector)(Ref*)) {
        return create(static_cast<Ref*>(target), static_cast<SEL_MenuHandler>(selector));
    }
    bool init() override;
    bool init(Callback callback);

    // Calls the call-back if the item is enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    void setTarget(Ref* target, SEL_MenuHandler selector);
    template <class T> void setTarget(T* target, void (T::*selector)(Ref*)) {
        setTarget(static_cast<Ref*>(target), static_cast<SEL_MenuHandler>(selector));
    }
    // The item's touchable rectangle in its parent's space.
    virtual Rect rect() const { return boundingBox(); }

protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class MenuItemImage : public MenuItem {
public:
    // `selected` and `disabled` may be null (the normal picture is then shown instead).
    static MenuItemImage* create(Node* normal, Node* selected, Node* disabled, Callback callback);
    static MenuItemImage* create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                 SEL_MenuHandler selector);
    template <class T>
    static MenuItemImage* create(Node* normal, Node* selected, Node* disabled, T* target,
                                 void (T::*selector)(Ref*)) {
        return create(normal, selected, disabled, static_cast<Ref*>(target),
                      static_cast<SEL_MenuHandler>(selector));
    }
    using MenuItem::init;
    bool init(Node* normal, Node* selected, Node* disabled, Callback callback);

    // The item's content size follows the normal picture; the pictures sit at the item's origin.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    void replaceImage(Node*& slot, Node* image, int z);
    void updateImagesVisibility();
    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

class MenuItemToggle : public MenuItem {
public:
    // Null entries are skipped; starts at index 0.
    static MenuItemToggle* create(const std::vector<MenuItem*>& items, Callback callback);
    static MenuItemToggle* create(const std::vector<MenuItem*>& items, Ref* target, SEL_MenuHandler selector);
    template <class T>
    static MenuItemToggle* create(const std::vector<MenuItem*>& items, T* target, void (T::*selector)(Ref*)) {
        return create(items, static_cast<Ref*>(target), static_cast<SEL_MenuHandler>(selector));
    }
    using MenuItem::init;
    bool init(const std::vector<MenuItem*>& items, Callback callback);
    ~MenuItemToggle() override;

    void addSubItem(MenuItem* item);
    // Shows item `index` without calling back; out of range is ignored.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const;
    const std::vector<MenuItem*>& getSubItems() const { return items_; }

    // Moves to the next sub-item, then calls back.
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    std::vector<MenuItem*> items_;
    unsigned index_ = 0;
};

} // namespace engine
