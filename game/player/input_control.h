#pragma once
// The on-foot player's input: each frame it reads the touch controls by name and fills the first-person
// kit's input record, which it is itself (the record's fields are its fields), so scene data and the kit
// see the same values. It runs before every kit component in the Update phase.

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/reflection.h"
#include "platform/kits/fps/input_record.h"

/// Maps the touch controls onto the player's input record every frame.
class InputControl : public Kv::Kv_Behaviour, public kits::fps::PlayerInput {
public:
    /// The kit's player on this object; found when the component starts.
    engine::Ref<kits::fps::PlayerBase> PlayerComponent;
    /// Stick dead zone, as a fraction of full deflection.
    float deadzone = 0.2f;
    // D-pad latches: they make the press flags last one frame while a direction stays pushed.
    bool xbdpLstate = false;
    bool xbdpRstate = false;
    bool xbdpUstate = false;
    bool xbdpDstate = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// For an on-screen button's event; the next frame sets sprintHold from "Sprint" again.
    void MoveHold(bool value);
    /// input · |input| · 60 · the smoothed frame time: a curve that is gentle near the centre.
    float AccelerateInput(float input);

    static void Reflect(engine::TypeBuilder<InputControl>& t);

private:
    engine::Vector2 ApplyDeadzone(engine::Vector2 v) const;
};
