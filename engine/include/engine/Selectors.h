// Member-function call-back types: the (target object, member function) pairs that timers, actions,
// menus and notifications call. Game classes pass `&MyClass::method`; the engine stores it as a
// pointer to a member of Ref and calls it on the target it was given with.
#pragma once

#include "engine/Ref.h"

#include <cstdint>

namespace engine {

class Node;

using SEL_SCHEDULE = void (Ref::*)(float dtSeconds);
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node* node);
using SEL_CallFuncND = void (Ref::*)(Node* node, void* data);
using SEL_CallFuncO = void (Ref::*)(Ref* object);
using SEL_MenuHandler = void (Ref::*)(Ref* sender);

// The call-back-with-data protocol carries a small integer code in the data pointer.
inline void* codeToData(int code) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(code));
}
inline int dataToCode(const void* data) {
    return static_cast<int>(reinterpret_cast<intptr_t>(data));
}

} // namespace engine
