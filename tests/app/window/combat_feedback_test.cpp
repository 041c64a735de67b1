// The fight's feedback reads the game's state: which view it belongs to.
#include "app/window/combat_feedback.h"

#include <gtest/gtest.h>

#include "game/game_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/camera.h"
#include "platform/kits/fps/player.h"

namespace {

// The gun's readout and the crosshair follow the player's own camera; a tank's chase camera has the
// tank's interface, so they leave the screen while it looks (the kill feed and damage stay).
TEST(CombatFeedback, TheGunsReadoutBelongsToThePlayersOwnView) {
    RegisterGameTypes();
    engine::Engine engine;
    engine.CreateScene("play");
    auto& player = engine.CreateObject("Player");
    player.AddComponent<kits::fps::FPSPlayer>();
    auto& eyes = engine.CreateObject("Camera");
    eyes.transform.SetParent(&player.transform, false);
    auto& own = eyes.AddComponent<engine::Camera>();
    auto& chase = engine.CreateObject("Chase").AddComponent<engine::Camera>();
    chase.SetEnabled(false);

    frontend::CombatFeedback feedback;
    feedback.Update(0.1);
    EXPECT_TRUE(feedback.State().inPlay);
    EXPECT_TRUE(feedback.State().ownView);

    own.SetEnabled(false); // into the tank
    chase.SetEnabled(true);
    feedback.Update(0.2);
    EXPECT_TRUE(feedback.State().inPlay);
    EXPECT_FALSE(feedback.State().ownView);
}

} // namespace
