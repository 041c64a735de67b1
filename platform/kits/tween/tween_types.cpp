/*
 * Enters the tween kit's enums, settings records and components in the shared type registry under
 * the names given here. Enums come first, then the records and components whose fields use them.
 */
#include "platform/kits/tween/tween_types.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/kits/tween/tween.h"
#include "platform/kits/tween/tween_animation.h"

namespace engine {

void RegisterTweenTypes() {
    auto& r = TypeRegistry::Get();
    // The numbers must equal the enumerators' positions in the declaration, which sets no explicit
    // values: OutQuad stands third and is 2. An enumerator inserted midway shifts the ones after
    // it.
    r.RegisterEnum<Ease>("Ease", {{"Linear", 0},
                                  {"InQuad", 1},
                                  {"OutQuad", 2},
                                  {"InOutQuad", 3},
                                  {"InCubic", 4},
                                  {"OutCubic", 5},
                                  {"InOutCubic", 6},
                                  {"InSine", 7},
                                  {"OutSine", 8},
                                  {"InOutSine", 9}});
    r.RegisterEnum<LoopType>("LoopType", {{"Restart", 0}, {"Yoyo", 1}});
    // A new type also needs a case in TweenAnimation::Create; without one the state keeps its
    // default FillAmount property with the transform as target.
    r.RegisterEnum<TweenAnimationType>("TweenAnimationType", {{"Move", 0},
                                                              {"LocalMove", 1},
                                                              {"LocalRotate", 2},
                                                              {"Scale", 3},
                                                              {"Fade", 4},
                                                              {"FillAmount", 5},
                                                              {"ShakePosition", 6}});
    r.Register<TweenSettings>("TweenSettings");
    r.Register<ShakeSettings>("ShakeSettings");
    r.Register<TweenRunner, Behaviour>("TweenRunner");
    r.Register<TweenAnimation, Behaviour>("TweenAnimation");
}

} // namespace engine
