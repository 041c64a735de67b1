#pragma once
// The managers' global-instance pattern: `Instance()` returns the kept reference or, when it is empty or
// its object is gone, finds the first active component of the class in the loaded scenes and keeps it.
// A manager declares it in one line:  class GamePlayManager : public Kv_Behaviour,
//                                                             public GlobalInstance<GamePlayManager> {...};

#include "platform/engine/core/engine.h"

namespace engine {

template <class T>
class GlobalInstance {
public:
    static inline Ref<T> GlobalRefrence;

    /// Empty when no active one exists; dereferencing it then is a contained script error.
    static Ref<T> Instance() {
        if (!GlobalRefrence) GlobalRefrence = Ref<T>(FindObjectOfType<T>());
        return GlobalRefrence;
    }
};

} // namespace engine
