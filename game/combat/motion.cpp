#include "game/combat/motion.h"

#include <cmath>

#include "game/combat/weapon.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/time.h"

namespace {
constexpr engine::Vector3 kUp{0, 1, 0};
constexpr float kRadToDeg = 57.29578f;

engine::Vector3 Anchored3D(const engine::RectTransform& rect) {
    return {rect.anchoredPosition.x, rect.anchoredPosition.y, rect.transform.LocalPosition().z};
}
} // namespace

// --- LookAtWithConstraints -------------------------------------------------------------------------

void LookAtWithConstraints::Update() {
    const engine::Vector3 aim = Target->Position();
    const engine::Vector3 here = transform.Position();
    distance = engine::Distance(here, aim);
    if (distance <= ShootDistance) GunScript->AIFiring();
    const engine::Vector3 toTarget = aim - here;
    if (engine::SqrLength(toTarget) < 1e-12f) return;
    const engine::Quaternion wanted = engine::LookRotation(toTarget, kUp);
    TargetRotation = engine::Slerp(transform.Rotation(), wanted, engine::Time::DeltaTime() * damping);
    transform.SetRotation(TargetRotation);
}

void LookAtWithConstraints::OrignalRotation() {
    BackUpRotation = transform.Rotation();
}

void LookAtWithConstraints::Reflect(engine::TypeBuilder<LookAtWithConstraints>& t) {
    t.Field("Target", &LookAtWithConstraints::Target)
        .Field("damping", &LookAtWithConstraints::damping)
        .Field("TargetRotation", &LookAtWithConstraints::TargetRotation)
        .Field("BackUpRotation", &LookAtWithConstraints::BackUpRotation)
        .Field("GunScript", &LookAtWithConstraints::GunScript)
        .Field("distance", &LookAtWithConstraints::distance)
        .Field("ShootDistance", &LookAtWithConstraints::ShootDistance)
        .Field("Origin", &LookAtWithConstraints::Origin)
        .Field("offset", &LookAtWithConstraints::offset)
        .Field("hit", &LookAtWithConstraints::hit)
        .Method("OrignalRotation", &LookAtWithConstraints::OrignalRotation);
}

// --- DrawLine --------------------------------------------------------------------------------------

void DrawLine::Update() {
    engine::Vector3 flat = target->Position() - transform.Position();
    flat.y = 0;
    if (engine::SqrLength(flat) < 1e-12f) return;
    const engine::Quaternion wanted = engine::LookRotation(flat, kUp);
    transform.SetRotation(engine::Lerp(transform.Rotation(), wanted, engine::Time::DeltaTime() * (degree / 360)));
}

void DrawLine::Reflect(engine::TypeBuilder<DrawLine>& t) {
    t.Field("target", &DrawLine::target).Field("degree", &DrawLine::degree);
}

// --- RectLookAT ------------------------------------------------------------------------------------

void RectLookAT::Start() {
    selfAnchor = GetComponent<engine::RectTransform>();
}

void RectLookAT::Update() {
    const engine::Vector2 to = targetAnchor->anchoredPosition;
    const engine::Vector2 from = selfAnchor->anchoredPosition;
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // Straight above or below is the limit of the quotient: +-90 (and 0 on the element itself).
    const float angle = dx != 0 ? std::atan(dy / dx) * kRadToDeg : (dy > 0 ? 90.0f : dy < 0 ? -90.0f : 0.0f);
    selfAnchor->rotation = engine::Euler(0, 0, angle);
}

void RectLookAT::Reflect(engine::TypeBuilder<RectLookAT>& t) {
    t.Field("targetAnchor", &RectLookAT::targetAnchor).Field("selfAnchor", &RectLookAT::selfAnchor);
}

// --- Lines -----------------------------------------------------------------------------------------

void Lines::Awake() {
    lr = GetComponent<engine::LineRenderer>();
}

void Lines::Start() {
    engine::LineRenderer& line = *lr;
    line.SetPositionCount(2);
    line.startWidth = 0.3f;
    line.endWidth = 0.3f;
    StartCoroutine(AnimateLineBetween(stage1, stage2));
}

engine::Routine Lines::AnimateLineBetween(engine::Ref<engine::RectTransform> a,
                                          engine::Ref<engine::RectTransform> b) {
    engine::LineRenderer& line = *lr;
    const engine::Vector3 start = Anchored3D(*a);
    line.SetPosition(0, start);
    line.SetPosition(1, start);
    const engine::Vector3 d = Anchored3D(*b) - start;
    float t = 0;
    line.SetPosition(1, d * t);
    for (;;) {
        co_await engine::NextFrame{};
        t += speed / 200;
        if (t >= 1) co_return;
        // The line may have gone with its object between frames.
        if (!lr) co_return;
        lr->SetPosition(1, d * t);
    }
}

void Lines::Reflect(engine::TypeBuilder<Lines>& t) {
    t.Field("lr", &Lines::lr).Field("stage1", &Lines::stage1).Field("stage2", &Lines::stage2).Field("speed", &Lines::speed);
}

// --- MoveTo ----------------------------------------------------------------------------------------

void MoveTo::MoveToTransform(int index) {
    transform.SetPosition(target[index]->Position());
}

void MoveTo::Move() {
    MoveToTransform(LocationIndex);
}

void MoveTo::MoveToTransformWithRotation(int index) {
    const engine::Transform& place = *target[index];
    transform.SetPositionAndRotation(place.Position(), place.Rotation());
}

void MoveTo::LookToTransform(int index) {
    kits::fps::SmoothMouseLook& look = *LookTarget;
    const engine::Vector2 angles = targetRotation[index];
    look.rotationX = angles.x;
    look.rotationY = angles.y;
}

void MoveTo::LookTo() {
    LookToTransform(RotationIndex);
}

void MoveTo::Reflect(engine::TypeBuilder<MoveTo>& t) {
    t.Field("target", &MoveTo::target)
        .Field("LocationIndex", &MoveTo::LocationIndex)
        .Field("LookTarget", &MoveTo::LookTarget)
        .Field("targetRotation", &MoveTo::targetRotation)
        .Field("RotationIndex", &MoveTo::RotationIndex)
        .Method("MoveToTransform", &MoveTo::MoveToTransform)
        .Method("LookToTransform", &MoveTo::LookToTransform)
        .Method("Move", &MoveTo::Move)
        .Method("LookTo", &MoveTo::LookTo)
        .Method("MoveToTransformWithRotation", &MoveTo::MoveToTransformWithRotation);
}

// --- PositionNoise ---------------------------------------------------------------------------------

void PositionNoise::master(float value) {
    if (value != m_master) m_master = value;
}

void PositionNoise::Awake() {
    if (seed == 0) seed = engine::Random::Range(0, 99999);
    startTime_ = engine::Time::GameTime();
}

void PositionNoise::OnEnable() {
    m_initPosition = local ? transform.LocalPosition() : transform.Position();
}

void PositionNoise::Update() {
    if (m_master == 0) return;
    const float u = static_cast<float>(engine::Time::GameTime() - startTime_) * speed + static_cast<float>(seed);
    engine::Vector3 offset{power.x * (engine::PerlinNoise(u, 0) - 0.5f),
                           power.y * (engine::PerlinNoise(u + 50, 0) - 0.5f),
                           power.z * (engine::PerlinNoise(u + 100, 0) - 0.5f)};
    offset = offset * m_master;
    m_positionResult = offset;
    if (local)
        transform.SetLocalPosition(m_initPosition + offset);
    else
        transform.SetPosition(m_initPosition + offset);
}

void PositionNoise::Reflect(engine::TypeBuilder<PositionNoise>& t) {
    t.Field("local", &PositionNoise::local)
        .Field("power", &PositionNoise::power)
        .Field("speed", &PositionNoise::speed)
        .Field("seed", &PositionNoise::seed)
        .Field("m_initPosition", &PositionNoise::m_initPosition)
        .Field("m_positionResult", &PositionNoise::m_positionResult)
        .Field("m_master", &PositionNoise::m_master)
        .Setter<float>("master", [](PositionNoise& n, float value) { n.master(value); });
}
