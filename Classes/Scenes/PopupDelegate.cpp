#include "Scenes/PopupDelegate.h"

// Anchors the interface's vtable in one object file.
PopupDelegate::~PopupDelegate() = default;
