#include "app/runner/tank_pilot.h"

#include <cmath>
#include <limits>

#include "game/player/simple_controllers.h"
#include "game/tutorial/tutorials.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/ui/selectables.h"
#include "platform/kits/touch/touch_controls.h"

namespace runner {

namespace {

// The touch-controls names the tank's on-screen controls write.
constexpr const char* kDriveStick = "TankMove";
constexpr const char* kAimStick = "TankAim";
constexpr const char* kFire = "TankFire";

constexpr int kThinkFrames = 15;     ///< a person's pause before each press
constexpr float kFightDistance = 38; ///< metres: within this and in sight it stops and shoots
constexpr float kAimHeight = 0.4f;   ///< above the enemy hull's centre
constexpr int kStuckFrames = 90;     ///< a second and a half pushing in place
constexpr int kBackFrames = 75;
constexpr int kDetourFrames = 150;
constexpr int kIdleFrames = 600; ///< ten seconds neither closer nor shooting
constexpr float kCloser = 3;     ///< metres that count as getting closer
constexpr float kLookAhead = 12; ///< metres ahead it checks there is still ground

float Yaw(engine::Vector3 d) {
    return std::atan2(d.x, d.z) * engine::Rad2Deg;
}

/// The point that far along the heading (negative: behind) is over the navigation mesh.
bool OnField(engine::Vector3 here, float heading, float distance) {
    const float rad = heading * engine::Deg2Rad;
    return engine::NavMeshSurface::Find(here + engine::Vector3{std::sin(rad), 0, std::cos(rad)} * distance) != nullptr;
}

} // namespace

void TankPilot::Reset() {
    tank_ = {};
    gun_ = {};
    enemies_.clear();
    wait_ = kThinkFrames;
    pathFrames_ = 0;
    stuckFrames_ = backFrames_ = detourFrames_ = 0;
    fireDown_ = false;
    watched_ = nullptr;
    idleFrames_ = pressOnFrames_ = 0;
    fought_ = {};
    lookRoundFrames_ = 0;
    laidOn_ = nullptr;
    reactFrames_ = laidFrames_ = holdFrames_ = 0;
    offYaw_ = offElevation_ = 0;
}

void TankPilot::Release() {
    kits::touch::TouchControls& touch = session_.Touch();
    touch.WriteStick(kDriveStick, {0, 0});
    touch.WriteStick(kAimStick, {0, 0});
    touch.WriteButton(kFire, false);
    fireDown_ = false;
}

bool TankPilot::FindTank() {
    if (tank_ && gun_ && tank_->gameObject.ActiveInHierarchy()) return true;
    tank_ = {};
    engine::Engine& engine = session_.GetEngine();
    for (kits::tank::TankController* c : engine.FindObjectsOfType<kits::tank::TankController>())
        if (c->canControl && !c->externalController) tank_ = c;
    if (!tank_) return false;
    gun_ = tank_->gameObject.TryGetComponent<kits::tank::TankGunController>();
    enemies_.clear();
    // Inactive ones too: in the survival mode the next tank comes in after each one destroyed.
    for (TankAI* ai : engine.FindObjectsOfType<TankAI>(true))
        enemies_.emplace_back(ai);
    return static_cast<bool>(gun_);
}

bool TankPilot::Guide() {
    auto* guide = session_.GetEngine().FindObjectOfType<TankControlGuide>();
    if (!guide) return false;
    for (const auto& step : guide->ButtonGuide) {
        if (!step || !step->ActiveInHierarchy()) continue;
        if (wait_ > 0) return true;
        // Read it, then press on.
        if (auto button = step->GetComponentInChildren<engine::Button>(); button && button->Click())
            wait_ = kThinkFrames;
        return true;
    }
    return false;
}

TankAI* TankPilot::Target() const {
    // However far: a tank that chased off across the field is still the one to go after.
    TankAI* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& enemy : enemies_) {
        if (!enemy || !enemy->IsAlive || !enemy->gameObject.ActiveInHierarchy()) continue;
        const float d = engine::Distance(enemy->transform.Position(), tank_->transform.Position());
        if (d < bestDistance) {
            best = enemy.Get();
            bestDistance = d;
        }
    }
    return best;
}

bool TankPilot::Clear(engine::Vector3 from, engine::Vector3 to, const TankAI& enemy) {
    const engine::Vector3 along = to - from;
    const float length = engine::Length(along);
    const int n = engine::Physics::RaycastNonAlloc(from, along / length, hits_, length + 2,
                                                   engine::Physics::DefaultRaycastLayers,
                                                   engine::QueryTriggerInteraction::Ignore);
    for (int i = 0; i < n; ++i) {
        const engine::RaycastHit& hit = hits_[static_cast<std::size_t>(i)];
        if (!hit.collider || hit.collider->transform.IsChildOf(tank_->transform)) continue;
        return hit.collider->transform.IsChildOf(*enemy.transform.Parent());
    }
    return false;
}

void TankPilot::Drive(const TankAI& enemy, bool inSight) {
    const engine::Transform& hull = tank_->transform;
    const engine::Vector3 here = hull.Position();
    const float distance = engine::Distance(enemy.transform.Position(), here);
    float throttle = 0;
    float steer = 0;
    if (pressOnFrames_ > 0) --pressOnFrames_;
    if (lookRoundFrames_ > 0) {
        --lookRoundFrames_;
        session_.Touch().WriteStick(kDriveStick, {0, 0});
        return;
    }
    if (!inSight || distance > kFightDistance || pressOnFrames_ > 0) {
        // Along the navigation mesh towards the enemy; the next corner a few metres on is the heading.
        if (pathFrames_-- <= 0) {
            path_.cornerCount = 0;
            if (engine::NavMeshSurface* surface = engine::NavMeshSurface::Find(here))
                surface->CalculatePath(here, enemy.transform.Parent()->Position(), path_);
            pathFrames_ = 30;
        }
        engine::Vector3 goal = enemy.transform.Position();
        for (int i = 1; i < path_.cornerCount; ++i) {
            goal = path_.corners[static_cast<std::size_t>(i)];
            engine::Vector3 flat = goal - here;
            flat.y = 0;
            if (engine::Length(flat) > 5) break;
        }
        float heading = Yaw(goal - here);
        // Round what the mesh does not know (a wreck): off to one side for a while.
        if (detourFrames_ > 0) {
            --detourFrames_;
            heading = detourHeading_;
            // Not off the field's edge: past the mesh the ground ends and a tank falls.
            if (!style_.Sharp() && !OnField(here, heading, kLookAhead)) {
                detourFrames_ = 0;
                heading = Yaw(goal - here);
            }
        }
        const float error = engine::DeltaAngle(Yaw(hull.Forward()), heading);
        steer = engine::Clamp(error / 25, -1.0f, 1.0f);
        // Turn on the spot first when the heading is far off.
        throttle = std::abs(error) < 35 ? 1.0f : 0.2f;
        // Pushing without moving: the hull is caught on cover or a wreck. Back off, then go round it,
        // to the other side each time.
        stuckFrames_ = tank_->Speed() < 1 ? stuckFrames_ + 1 : 0;
        if (stuckFrames_ > kStuckFrames) {
            stuckFrames_ = 0;
            backFrames_ = kBackFrames;
            backSteer_ = steer >= 0 ? -1.0f : 1.0f;
            detourSide_ = -detourSide_;
            detourHeading_ = Yaw(goal - here) + 70.0f * static_cast<float>(detourSide_);
            detourFrames_ = kDetourFrames;
        }
    }
    // Nor backwards off it.
    if (backFrames_ > 0 && !style_.Sharp() && !OnField(here, Yaw(hull.Forward()), -kLookAhead)) backFrames_ = 0;
    if (backFrames_ > 0) {
        --backFrames_;
        throttle = -1;
        steer = backSteer_;
    }
    session_.Touch().WriteStick(kDriveStick, {steer, throttle});
}

bool TankPilot::Lay(const TankAI& enemy, bool inSight) {
    if (style_.Sharp()) return true;
    auto off = [&] {
        const float angle = dice_.Between(0, 360 * engine::Deg2Rad);
        offYaw_ = style_.tankAimStart * std::cos(angle);
        offElevation_ = 0.4f * style_.tankAimStart * std::sin(angle);
    };
    if (inSight && &enemy != laidOn_) {
        laidOn_ = &enemy;
        reactFrames_ = dice_.Frames(style_.reactionMin, style_.reactionMax);
        off();
    }
    if (fireDown_) off(); // the shot threw the gun off; lay it again
    if (reactFrames_ > 0) {
        --reactFrames_;
        return false;
    }
    if (style_.tankSettle > 0) {
        const float keep = std::exp2(-static_cast<float>(kFrameSeconds) / style_.tankSettle);
        offYaw_ *= keep;
        offElevation_ *= keep;
    }
    return true;
}

void TankPilot::Aim(const TankAI& enemy, bool inSight) {
    if (!Lay(enemy, inSight)) {
        session_.Touch().WriteStick(kAimStick, {0, 0});
        session_.Touch().WriteButton(kFire, false);
        fireDown_ = false;
        return;
    }
    kits::tank::TankGunController& gun = *gun_;
    const engine::Transform& hull = tank_->transform;
    const engine::Vector3 muzzle = gun.muzzle->Position();
    const engine::Vector3 point = enemy.transform.Position() + engine::Vector3{0, kAimHeight, 0};
    const engine::Vector3 to = point - muzzle;
    const float flat = std::sqrt(to.x * to.x + to.z * to.z);
    // Raised for the drop over the distance (the flat-fire approximation).
    const float v = gun.ammunition.Length() > 0 ? gun.ammunition[gun.currentAmmunition].muzzleVelocity : 120;
    const float lift = 0.5f * std::asin(engine::Clamp(9.81f * flat / (v * v), -1.0f, 1.0f)) * engine::Rad2Deg;
    const float wantYaw = engine::DeltaAngle(Yaw(hull.Forward()), Yaw(to)) + offYaw_;
    const float wantElevation = std::atan2(to.y, flat) * engine::Rad2Deg + lift + offElevation_;
    const float step = gun.aimRate * static_cast<float>(engine::Time::DeltaTime());
    const float yawError = engine::DeltaAngle(gun.aimYaw, wantYaw);
    const float pitchError = wantElevation - gun.aimElevation;
    const float stick = style_.tankAimStick;
    session_.Touch().WriteStick(kAimStick, {engine::Clamp(yawError / std::max(step, 1e-3f), -stick, stick),
                                            engine::Clamp(pitchError / std::max(step, 1e-3f), -stick, stick)});

    // A press lasts one frame: the gun fires as the button goes down.
    bool fire = false;
    const bool laid = inSight && gun.Loaded() && gun.OnTarget() && std::abs(yawError) < 0.5f &&
                      std::abs(pitchError) < 0.5f;
    // A person holds the gun on the target a moment to be sure before pressing.
    const bool near = inSight && std::abs(yawError) < 2 && std::abs(pitchError) < 2;
    laidFrames_ = laid || near ? laidFrames_ + 1 : 0;
    if (!fireDown_ && laid && laidFrames_ > holdFrames_) fire = Clear(muzzle, point, enemy);
    if (fire) holdFrames_ = style_.Sharp() ? 0 : dice_.Frames(style_.tankHoldMin, style_.tankHoldMax);
    session_.Touch().WriteButton(kFire, fire);
    fireDown_ = fire;
}

void TankPilot::NextTarget(TankAI& enemy) {
    // The sharp player keeps the route it had (its runs are pinned); a person plans a new one.
    if (style_.Sharp() || fought_.Get() == &enemy) return;
    // The old route led to the last target, maybe into a wall: driven on, the hull rode up it and rolled.
    pathFrames_ = 0;
    if (fought_ && !fought_->IsAlive)
        lookRoundFrames_ = dice_.Frames(style_.lookRoundMin, style_.lookRoundMax);
    fought_ = &enemy;
}

void TankPilot::WatchProgress(const TankAI& enemy) {
    const float distance = engine::Distance(enemy.transform.Position(), tank_->transform.Position());
    if (&enemy != watched_ || fireDown_ || distance < closest_ - kCloser) {
        watched_ = &enemy;
        closest_ = distance;
        idleFrames_ = 0;
        return;
    }
    if (++idleFrames_ < kIdleFrames) return;
    idleFrames_ = 0;
    closest_ = distance;
    detourSide_ = -detourSide_;
    backFrames_ = kBackFrames;
    backSteer_ = static_cast<float>(detourSide_);
    detourHeading_ = Yaw(enemy.transform.Position() - tank_->transform.Position()) +
                     110.0f * static_cast<float>(detourSide_);
    detourFrames_ = 2 * kDetourFrames;
    pressOnFrames_ = kBackFrames + 2 * kDetourFrames;
}

bool TankPilot::Act() {
    if (!FindTank()) return false;
    if (wait_ > 0) --wait_;
    if (Guide()) {
        Release();
        return true;
    }
    kits::tank::TankController& tank = *tank_;
    if (!tank.engineRunning) {
        Release();
        if (wait_ > 0) return true;
        for (auto* button : session_.GetEngine().FindObjectsOfType<Armour_UIDashboardButton>()) {
            if (button->_buttonType != Armour_UIDashboardButton::ButtonType::Start) continue;
            if (auto* click = button->gameObject.TryGetComponent<engine::Button>(); click && click->Click())
                break;
        }
        wait_ = kThinkFrames;
        return true;
    }
    TankAI* enemy = Target();
    if (!enemy) {
        Release();
        return true;
    }
    NextTarget(*enemy);
    const engine::Vector3 eye = gun_->muzzle->Position();
    const bool inSight = Clear(eye, enemy->transform.Position() + engine::Vector3{0, kAimHeight, 0}, *enemy);
    Drive(*enemy, inSight);
    Aim(*enemy, inSight);
    WatchProgress(*enemy);
    return true;
}

} // namespace runner
