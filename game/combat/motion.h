#pragma once
// Small scene utilities that move, turn or draw: the turret driver (LookAtWithConstraints), turning on the
// ground plane (DrawLine), pointing one interface element at another (RectLookAT), a line growing between
// two interface points (Lines), jumps to preset places and view angles (MoveTo), and a smooth positional
// shake (PositionNoise).

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/render/renderers.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/kits/fps/movement.h"

class Weapon;

/// Drives an AI gun: keeps it turned toward Target and pulls the Weapon's trigger within ShootDistance.
class LookAtWithConstraints : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> Target;
    /// Turning speed factor (blend per second).
    float damping = 0;
    engine::Quaternion TargetRotation{1, 0, 0, 0};
    engine::Quaternion BackUpRotation{1, 0, 0, 0};
    engine::Ref<Weapon> GunScript;
    /// Metres to Target at the last frame.
    float distance = 0;
    float ShootDistance = 0;
    /// Declared for designers; nothing uses them.
    engine::Ref<engine::Transform> Origin;
    engine::Vector3 offset{0, 0, 0};
    bool hit = false;

    void Update() override;
    /// Keeps the current rotation in BackUpRotation (for scene events).
    void OrignalRotation();

    static void Reflect(engine::TypeBuilder<LookAtWithConstraints>& t);
};

/// Turns toward a target about the vertical axis only.
class DrawLine : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    /// Blend factor per second is degree / 360.
    float degree = 0;

    void Update() override;
    static void Reflect(engine::TypeBuilder<DrawLine>& t);
};

/// Turns an interface element toward another. The one-argument arctangent gives -90..90 degrees, so a
/// target to the left reads like the mirrored one to the right (a quirk kept on purpose).
class RectLookAT : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> targetAnchor;
    /// Its own rectangle, found at start.
    engine::Ref<engine::RectTransform> selfAnchor;

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<RectLookAT>& t);
};

/// A two-point line that grows from stage1 toward stage2. Vertex 1 is the offset scaled by the growth,
/// not stage1 plus it (as the designers' scenes expect).
class Lines : public engine::Behaviour {
public:
    engine::Ref<engine::LineRenderer> lr;
    engine::Ref<engine::RectTransform> stage1;
    engine::Ref<engine::RectTransform> stage2;
    /// Growth per frame is speed / 200.
    float speed = 0;

    void Awake() override;
    void Start() override;
    engine::Routine AnimateLineBetween(engine::Ref<engine::RectTransform> a, engine::Ref<engine::RectTransform> b);
    static void Reflect(engine::TypeBuilder<Lines>& t);
};

/// Jumps its object to preset places, or the player's view to preset angles.
class MoveTo : public Kv::Kv_Behaviour {
public:
    engine::List<engine::Ref<engine::Transform>> target;
    int LocationIndex = 0;
    engine::Ref<kits::fps::SmoothMouseLook> LookTarget;
    /// View angles (horizontal x, vertical y).
    engine::List<engine::Vector2> targetRotation;
    int RotationIndex = 0;

    void MoveToTransform(int index);
    void LookToTransform(int index);
    void Move();
    void LookTo();
    void MoveToTransformWithRotation(int index);
    static void Reflect(engine::TypeBuilder<MoveTo>& t);
};

/// Shakes the object's position around where it was when enabled, with smooth noise per axis.
class PositionNoise : public engine::Behaviour {
public:
    bool local = false;
    engine::Vector3 power{0, 0, 0};
    float speed = 0;
    /// 0 picks one when it wakes.
    int seed = 0;
    engine::Vector3 m_initPosition{0, 0, 0};
    engine::Vector3 m_positionResult{0, 0, 0};

    float master() const { return m_master; }
    /// Stores only a changed value; 0 stops the shake.
    void master(float value);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<PositionNoise>& t);

private:
    float m_master = 1;
    double startTime_ = 0;
};
