// Weapon: start-up, the per-frame step, player input and AI triggers, the three kinds of shot, damage
// routing, bullet holes, effects and the crosshair.
//
// Contents: start · per frame · input and AI triggers · hit-scan shot · damage and bullet holes ·
// projectile shot · beam · reload, recoil, effects · crosshair · reflection

#include "game/combat/weapon.h"

#include "game/combat/location_damage.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/time.h"
#include "platform/engine/log/log.h"
#include "platform/engine/ui/gui.h"
#include "platform/kits/fps/explosive.h"
#include "platform/kits/fps/hooks.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/touch/touch_controls.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Random;
using engine::Transform;
using engine::Vector3;
using kits::touch::TouchControls;

namespace {

constexpr Vector3 kUp{0, 1, 0};

/// A set spot, or the weapon's own transform when there is none (a silent default).
Transform& SpotOr(const engine::Ref<Transform>& spot, Transform& own) {
    Transform* t = spot.Get();
    return t ? *t : own;
}

} // namespace

// --- Start ---------------------------------------------------------------------------------------

void Weapon::Start() {
    // Starts the aiming chain of a weapon the player does not hold; LookToTarget then schedules
    // itself again each time, so one call here is enough.
    if (!playerWeapon) Invoke("LookToTarget", DurationWait);
    if (auto found = gameObject.GetComponentInChildren<engine::Animator>()) anim = found;

    // The magazine starts full whatever count the scene stored; the crosshair likewise starts at
    // its resting size.
    currentAmmo = ammoCapacity;
    currentCrosshairSize = startingCrosshairSize;
    fireTimer = 0;
    // Despite its name this is the time between shots in seconds: a rateOfFire of 10 gives 0.1. A
    // rate of 0 gets 0.01 instead of a division by zero.
    actualROF = rateOfFire == 0 ? 0.01f : 1.0f / rateOfFire;

    runtime_.audio = gameObject.GetComponent<engine::AudioSource>();
    if (!runtime_.audio) {
        // The added source must not play by itself; sound comes from the shots, the reload and the
        // beam.
        auto& source = gameObject.AddComponent<engine::AudioSource>();
        source.playOnAwake = false;
        runtime_.audio = &source;
    }

    // Empty spots fall back to the weapon itself. weaponModel matters most here, because Update
    // dereferences it without a test while recoil is on.
    if (!raycastStartSpot) raycastStartSpot = &transform;
    if (!muzzleEffectsPosition) muzzleEffectsPosition = &transform;
    if (!projectileSpawnSpot) projectileSpawnSpot = &transform;
    if (!weaponModel) weaponModel = &gameObject;
    if (!crosshairTexture) {
        // ownCrosshair_ keeps the generated texture alive, since crosshairTexture is given only
        // the raw pointer.
        ownCrosshair_ = std::make_shared<engine::Texture>();
        ownCrosshair_->SetName("Crosshair");
        crosshairTexture = ownCrosshair_.get();
    }

    // The lists are sized in the scene: a name without its entry is an index past the end (an error line).
    auto fill = [](const engine::List<std::string>& names, auto&& store) {
        for (int i = 0; i < names.Length(); ++i) {
            GameObject* found = GameObject::Find(names[i]);
            auto* pool = found ? found->TryGetComponent<kits::weapons::BulletHolePool>() : nullptr;
            if (pool) store(i, pool);
            else
                engine::Log::Warning(fmt::format(
                    "Weapon: bullet hole pool object \"{}\" is missing or has no bullet hole pool", names[i]));
        }
    };
    // Names and groups are paired by index: the pool named at position 2 goes to the group at
    // position 2, so both lists must keep the same order.
    fill(bulletHolePoolNames,
         [this](int i, kits::weapons::BulletHolePool* pool) { bulletHoleGroups[i].bulletHole = pool; });
    fill(defaultBulletHolePoolNames,
         [this](int i, kits::weapons::BulletHolePool* pool) { defaultBulletHoles[i] = pool; });

    // Every effect's copies made while the level loads, not one by one in the first fight.
    if (makeMuzzleEffects)
        for (const auto& effect : muzzleEffects)
            if (GameObject* original = effect.Get()) effects_.Prefill(*original);
    if (makeHitEffects)
        for (const auto& effect : hitEffects)
            if (GameObject* original = effect.Get()) effects_.Prefill(*original);
    if (spitShells)
        if (GameObject* original = shell.Get()) effects_.Prefill(*original);
}

void Weapon::OnDestroy() {
    // The pooled muzzle effects, hit effects and shells are this weapon's own copies and go with
    // it.
    effects_.DestroyAll();
}

// --- Per frame -----------------------------------------------------------------------------------

void Weapon::Update() {
    const float dt = engine::Time::DeltaTime();
    // Accuracy closes a fraction of its gap each frame, quickly at first and then slower. With
    // accuracy 80, a current value of 60, a recover rate of 0.5 and a frame of 0.02 s, 1% of the
    // gap of 20 is regained, giving 60.2.
    currentAccuracy = engine::Lerp(currentAccuracy, accuracy, accuracyRecoverRate * dt);
    // The crosshair opens by 0.8 for each point of accuracy lost: a starting size of 10 with 20
    // points lost gives 26.
    currentCrosshairSize = startingCrosshairSize + (accuracy - currentAccuracy) * 0.8f;
    // Advanced before the input is read, so this frame's time already counts toward the next shot.
    // It can be negative, as Reload uses it to hold fire back.
    fireTimer += dt;
    if (playerWeapon) CheckForUserInput();
    // Reload refills the magazine at once, so with a positive ammoCapacity this happens once per
    // empty magazine and not on every frame of the reload.
    if (reloadAutomatically && currentAmmo <= 0) Reload();
    // Recoil pushes the model away from the weapon, and these steps ease it back toward the
    // weapon's transform. Beams are left out because they never go through AfterShot, which
    // applies the kick.
    if (playerWeapon && recoil && type != WeaponType::Beam) {
        Transform& model = weaponModel->transform;
        const float t = recoilRecoveryRate * dt;
        model.SetPosition(engine::Lerp(model.Position(), transform.Position(), t));
        model.SetRotation(engine::Lerp(model.Rotation(), transform.Rotation(), t));
    }
    // The flag lasts for one frame: Beam sets it and this step consumes it. A beam that was not
    // renewed since the last Update is therefore stopped, and no caller has to end it explicitly.
    // This must stay after CheckForUserInput, which renews the player's beam in the same frame.
    if (type == WeaponType::Beam) {
        if (!beaming) StopBeam();
        beaming = false;
    }
}

// --- Input and AI triggers -------------------------------------------------------------------------

void Weapon::CheckForUserInput() {
    const float dt = engine::Time::DeltaTime();
    // Taken once before any shot: enough time since the last one, room left in the burst, and
    // canFire, which a semi-automatic shot clears until the button is released.
    const bool gate = fireTimer >= actualROF && burstCounter < burstRate && canFire;
    const bool held = TouchControls::GetButton("Fire1");
    const bool released = TouchControls::GetButtonUp("Fire1");
    if (gate && (type == WeaponType::Raycast || type == WeaponType::Projectile)) {
        const bool hitScan = type == WeaponType::Raycast;
        if (held) {
            // A warm-up weapon only gathers charge while the button is held; the shot itself
            // leaves on release. Heat is therefore a time in seconds, and it grows only while the
            // gate is open.
            if (warmup) {
                if (heat < maxWarmup) heat += dt; // may overshoot by one frame
            } else if (hitScan) {
                Fire();
                if (auto* a = anim.Get()) a->SetTrigger("Fire");
            } else {
                Launch();
            }
        }
        if (warmup && released) {
            // Releasing with Cancel held throws the charge away without using ammunition.
            if (allowCancel && TouchControls::GetButton("Cancel")) heat = 0;
            else if (hitScan) Fire();
            else Launch();
        }
    }
    // Kept outside the gate: a full burst closes the gate, so from inside it the counter would
    // never be reset.
    BurstPause();
    if (type == WeaponType::Beam) {
        // Holding the button keeps the beam on until the heat limit; after that coolingDown keeps
        // it off, even with the button still held, until BeamCooling lifts the block.
        if (held && beamHeat <= maxBeamHeat && !coolingDown) Beam();
        else StopBeam();
        BeamCooling();
    }
    if (TouchControls::GetButtonDown("Reload")) Reload();
    // Has to come after the shots. A semi-automatic warm-up weapon fires on this very release and
    // clears canFire, which is set again here so that the next press can charge.
    if (released) canFire = true;
}

void Weapon::BurstPause() {
    // Time is counted only once the burst is full. With a burstRate of 3 and a burstPause of 0.5,
    // the third shot closes the gate and about half a second later the counter returns to 0. A
    // burst left unfinished keeps its count.
    if (burstCounter < burstRate) return;
    burstTimer += engine::Time::DeltaTime();
    if (burstTimer >= burstPause) {
        burstCounter = 0;
        burstTimer = 0;
    }
}

void Weapon::BeamCooling() {
    // Two thresholds keep the beam from flickering at the limit: with a maxBeamHeat of 4 it locks
    // at 4 and unlocks at 2, and between the two the last state holds.
    if (beamHeat >= maxBeamHeat) coolingDown = true;
    else if (beamHeat <= maxBeamHeat / 2) coolingDown = false;
}

// The counterpart of CheckForUserInput without buttons: each call attempts a shot if the timing
// allows it, or renews the beam for one frame. The caller has to keep calling it, since Update
// ends a beam that is not renewed and the burst pause advances only here.
void Weapon::AIFiring() {
    if (type == WeaponType::Raycast && fireTimer >= actualROF && burstCounter < burstRate && canFire)
        StartCoroutine(DelayFire());
    if (type == WeaponType::Projectile && fireTimer >= actualROF && canFire) StartCoroutine(DelayLaunch());
    BurstPause();
    if (type == WeaponType::Beam) {
        if (beamHeat <= maxBeamHeat && !coolingDown) Beam();
        else StopBeam();
        BeamCooling();
    }
}

// The timer is reset before the wait, so further AIFiring calls do not start a second shot while
// this one is pending, provided the delay is shorter than actualROF. Fire resets it again, so the
// interval runs from the real shot: with a delay of 0.2 s and an interval of 0.5 s, shots follow
// each other about every 0.7 s.
engine::Routine Weapon::DelayFire() {
    // Fire repeats these steps, so an AI shot counts twice toward the burst.
    fireTimer = 0;
    burstCounter += 1;
    if (auto_ == Auto::Semi) canFire = false;
    // Sent before the wait, so receivers hear of the shot delayBeforeFire seconds before it
    // leaves.
    SendUp("OnGunworksFire");
    co_await engine::WaitForSeconds{delayBeforeFire};
    Fire();
}

// The same sequence as DelayFire, for projectiles: ShotOpening in Launch resets the timer and
// counts toward the burst once more after the wait.
engine::Routine Weapon::DelayLaunch() {
    fireTimer = 0;
    burstCounter += 1;
    if (auto_ == Auto::Semi) canFire = false;
    SendUp("OnGunworksLaunch");
    co_await engine::WaitForSeconds{delayBeforeFire};
    Launch();
}

void Weapon::LookToTarget() {
    // Needs Target to be set. The weapon turns in steps, once every DurationWait seconds, and does
    // not follow the target between them.
    transform.LookAt(*Target);
    Invoke("LookToTarget", DurationWait);
}

// --- Hit-scan shot -------------------------------------------------------------------------------

bool Weapon::ShotOpening() {
    // These three are spent even when the magazine is empty, so a held trigger clicks at the rate
    // of fire and not on every frame.
    fireTimer = 0;
    burstCounter += 1;
    if (auto_ == Auto::Semi) canFire = false;
    // Tested before infiniteAmmo is looked at, so a weapon with endless ammunition still needs an
    // ammoCapacity of at least 1; its count then simply never drops.
    if (currentAmmo <= 0) {
        DryFire();
        return false;
    }
    if (!infiniteAmmo) currentAmmo -= 1;
    return true;
}

void Weapon::Fire() {
    // One call costs one round however many rays it casts, as with a shotgun whose shotPerRound is
    // above 1.
    if (!ShotOpening()) return;
    Transform& spot = SpotOr(raycastStartSpot, transform);
    for (int i = 0; i < shotPerRound; ++i) {
        // Largest offset added to each axis of the direction: accuracy 100 gives 0, 80 gives 0.02
        // and 0 gives 0.1.
        const float s = (100 - currentAccuracy) / 1000;
        Vector3 direction = spot.Forward();
        direction.x += Random::Range(-s, s);
        direction.y += Random::Range(-s, s);
        direction.z += Random::Range(-s, s);
        // Lowered after each ray, so later rays of the same round scatter more than the first;
        // Update brings the accuracy back over time.
        currentAccuracy = std::max(0.0f, currentAccuracy - accuracyDropPerShot);

        auto hit = engine::Physics::Raycast(spot.Position(), direction, range);
        // A miss skips only the damage. The accuracy is already lowered, and AfterShot still runs
        // for the round.
        if (!hit) continue;
        float damage = power;
        if (warmup) {
            // Only the first ray that hits carries the charge.
            damage = power * heat * powerMultiplier;
            heat = 0;
        }
        HitScanDamage(*hit, damage, direction);
    }
    // Recoil, muzzle effect, spent shell and sound come once per round, not once per ray.
    AfterShot();
}

// --- Damage and bullet holes ---------------------------------------------------------------------

void Weapon::HitScanDamage(const engine::RaycastHit& hit, float damage, Vector3 direction) {
    GameObject& object = hit.collider->gameObject;
    // Sent as a change in health, so damage has to be negative.
    object.SendMessageUpwards("ChangeHealth", engine::Value(-damage));
    const Vector3 angles = transform.EulerAngles();
    const Vector3 from = transform.Position();
    if (auto* explosive = object.TryGetComponent<kits::fps::ExplosiveObject>())
        explosive->ApplyDamage(100); // whatever the weapon's damage
    // Both damage calls pass the weapon's own position and angles as the source of the shot, not
    // those of the ray, which may start at another spot.
    if (auto* npc = object.TryGetComponent<kits::fps::CharacterDamage>())
        npc->ApplyDamage(damage, angles, from, &transform, true, false, nullptr, 0);
    if (auto* zone = object.TryGetComponent<LocationDamage>())
        zone->ApplyDamage(damage, angles, from, &transform, true, false);
    // The shooter AI receives damage on a scale a hundred times smaller: 80 here arrives as 0.8.
    if (shooterAIEnabled) hit.transform->gameObject.SendMessageUpwards("Damage", engine::Value(damage / 100));
    BulletHole(hit);
    if (makeHitEffects) {
        SpawnHitEffects(hit.point, hit.normal);
        if (impactsBySurface)
            if (kits::fps::ShotEffects* effects = kits::fps::FpsHooks::Effects()) effects->ShotHit(hit, playerWeapon);
    }
    // The damage above may have destroyed the object, so that is checked before pushing it. The
    // direction is normalised because the scatter changed its length, and the push uses the base
    // power, without the warm-up charge.
    if (hit.rigidbody && !object.IsDestroyed())
        hit.rigidbody->AddForce(engine::Normalized(direction) * power * forceMultiplier);
}

// Tells whether a surface belongs to a group by the one property bhSystem selects; the group's
// other fields are ignored.
bool Weapon::Matches(const SmartBulletHoleGroup& group, const engine::RaycastHit& hit) const {
    GameObject& object = hit.collider->gameObject;
    switch (bhSystem) {
    case BulletHoleSystem::Tag: return group.tag == object.Tag();
    case BulletHoleSystem::Material: {
        // The renderer may sit on a child or a parent of the collider's object. Without one
        // nothing matches, not even a group whose material is empty.
        engine::MeshRenderer* renderer = FindMeshRenderer(object);
        return renderer && renderer->SharedMaterial() == group.material.Get();
    }
    // Compares the references themselves, so a group with no physic material matches colliders
    // that have none.
    case BulletHoleSystem::Physic_Material: return hit.collider->material.Get() == group.physicMaterial.Get();
    }
    return false;
}

void Weapon::BulletHole(const engine::RaycastHit& hit) {
    // Exceptions come first and win over any group that would also match.
    for (const SmartBulletHoleGroup& exception : bulletHoleExceptions)
        if (Matches(exception, hit)) return;
    if (!makeBulletHoles) return;
    // The list is a member reused from shot to shot, so it must be emptied before it is filled.
    auto& candidates = candidates_.items;
    candidates.clear();
    for (const SmartBulletHoleGroup& group : bulletHoleGroups)
        if (Matches(group, hit)) candidates.push_back(group.bulletHole.Get());
    // The defaults stand in only when no group matched; they are never mixed with matching groups.
    if (candidates.empty())
        for (const auto& pool : defaultBulletHoles)
            candidates.push_back(pool.Get());
    // With nothing to choose from there is no valid index to draw.
    if (candidates.empty()) return;
    kits::weapons::BulletHolePool* pool = candidates[static_cast<std::size_t>(
        Random::Range(0, static_cast<int>(candidates.size())))];
    // The pick can be empty, for example when Start did not find the named pool, and then no hole
    // is placed. The rotation turns the up axis onto the surface normal.
    if (pool) pool->PlaceBulletHole(hit.point, engine::FromToRotation(kUp, hit.normal));
}

engine::MeshRenderer* Weapon::FindMeshRenderer(GameObject& object) {
    // An object with a renderer of its own decides alone: if that is not a mesh renderer the
    // result is null, without a search elsewhere. Otherwise children are tried first, then the
    // parents from the nearest up.
    if (object.TryGetComponent<engine::Renderer>()) return object.TryGetComponent<engine::MeshRenderer>();
    if (auto below = object.GetComponentInChildren<engine::MeshRenderer>()) return below.Get();
    for (Transform* t = object.transform.Parent(); t; t = t->Parent())
        if (auto* own = t->gameObject.TryGetComponent<engine::MeshRenderer>()) return own;
    return nullptr;
}

// --- Projectile shot -----------------------------------------------------------------------------

void Weapon::Launch() {
    // Shares its opening with Fire, so timing, burst and ammunition follow the same rules; here
    // too a round of several projectiles costs one unit.
    if (!ShotOpening()) return;
    Transform& spot = SpotOr(projectileSpawnSpot, transform);
    for (int i = 0; i < shotPerRound; ++i) {
        GameObject* original = projectile.Get();
        if (!original) {
            engine::Log::Warning(
                "Projectile to be instantiated is null.  Make sure to set the Projectile field in the inspector.");
            continue;
        }
        GameObject& spawned = engine::Instantiate(*original, spot.Position(), spot.Rotation());
        // The charge goes to the projectile as a multiplier, since the projectile deals its own
        // damage: 2 s of heat with a powerMultiplier of 1.5 sends 3.
        if (warmup) {
            // Later projectiles of the round receive multipliers of 0.
            if (multiplyPower) spawned.SendMessage("MultiplyDamage", engine::Value(heat * powerMultiplier));
            if (multiplyForce)
                spawned.SendMessage("MultiplyInitialForce", engine::Value(heat * initialForceMultiplier));
            heat = 0;
        }
    }
    AfterShot();
}

// --- Beam ----------------------------------------------------------------------------------------

void Weapon::Beam() {
    // Meant to run once per frame while the beam is on: each call adds one frame of heat, traces
    // the whole path again and applies its damage.
    const float dt = engine::Time::DeltaTime();
    SendUp("OnGunworksBeaming");
    beaming = true;
    if (!infiniteBeam) beamHeat += dt;

    // StopBeam destroys the line, so each new stretch of firing builds another one under the
    // weapon.
    if (!beamGO) {
        GameObject& line = engine::Engine::Current().CreateObject(beamTypeName);
        line.AddComponent<engine::LineRenderer>();
        line.transform.SetParent(&transform);
        beamGO = &line;
        // What was remembered belonged to the previous line; clearing it makes the new line take
        // its own copy even when beamMaterial is unchanged.
        runtime_.beamMaterialCopied = nullptr;
    }
    engine::LineRenderer& line = *beamGO->GetComponent<engine::LineRenderer>();
    // The line keeps its own copy of the material; it is copied again only when the material changes.
    if (runtime_.beamMaterialCopied != beamMaterial.Get() || !line.OwnsMaterial(0)) {
        if (beamMaterial) line.SetMaterial(beamMaterial.Get());
        runtime_.beamMaterialCopied = beamMaterial.Get();
    }
    // Set on every call, as are the widths, so changes to these fields show while the beam is on.
    line.GetMaterial()->SetColor("_TintColor", beamColor);
    line.startWidth = startBeamWidth;
    line.endWidth = endBeamWidth;

    Transform& spot = SpotOr(raycastStartSpot, transform);
    auto& points = beamPoints_.items;
    points.clear();
    Vector3 origin = spot.Position();
    Vector3 direction = spot.Forward();
    // The last true corner of the path, kept apart from origin, which is nudged off the surface
    // after each bounce. The incoming direction is measured from this corner.
    Vector3 previous = origin;
    points.push_back(origin);
    int bounces = 0;
    for (;;) {
        auto hit = engine::Physics::Raycast(origin, direction, range);
        if (!hit) {
            // With nothing in the way the segment ends at full range. Each segment has the whole
            // range to itself: with a range of 100 and maxReflections of 3, the path can reach
            // about 300.
            points.push_back(origin + engine::Normalized(direction) * range);
            break;
        }
        const Vector3 h = hit->point;
        // The reflected vector keeps the length of the segment just travelled, so it is normalised
        // wherever a fixed distance is needed.
        direction = engine::Reflect(h - previous, hit->normal);
        // The next cast leaves the surface it starts on, which would otherwise count as hit at distance 0.
        origin = h + engine::Normalized(direction) * 1e-3f;
        previous = h;
        GameObject& object = hit->collider->gameObject;
        if (makeHitEffects) SpawnHitEffects(h, hit->normal);
        object.SendMessageUpwards("ChangeHealth", engine::Value(-beamPower));
        // Characters take this fixed 15 only while their AI component is enabled; beamPower
        // reaches objects through the messages before and after.
        if (auto* npc = object.TryGetComponent<kits::fps::CharacterDamage>()) {
            auto* ai = object.TryGetComponent<kits::fps::AI>();
            if (ai && ai->Enabled())
                npc->ApplyDamage(15, direction, transform.Position(), &transform, true, false, nullptr, 0);
        }
        if (shooterAIEnabled) hit->transform->gameObject.SendMessageUpwards("Damage", engine::Value(beamPower / 100));
        points.push_back(h);
        bounces += 1;
        // Counts surfaces hit, the last one included: with maxReflections of 3 the path ends on
        // the third. Without reflect it ends on the first, which has already taken its damage by
        // then.
        if (bounces >= maxReflections || !reflect) break;
        // When a reflection material is set, only surfaces that carry it send the beam on; any
        // other surface ends it.
        if (reflectionMaterial) {
            engine::MeshRenderer* renderer = FindMeshRenderer(object);
            if (!renderer || renderer->SharedMaterial() != reflectionMaterial.Get()) break;
        }
    }

    // The path can have a different number of corners on each call, so the count is set before the
    // points are written.
    line.SetPositionCount(static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        line.SetPosition(static_cast<int>(i), points[i]);
    Transform& muzzle = SpotOr(muzzleEffectsPosition, transform);
    if (makeMuzzleEffects) {
        // Starts at 1 because point 0 is where the beam begins; the muzzle gets its own effect
        // below, attached to the ray's start spot.
        for (std::size_t i = 1; i < points.size(); ++i)
            SpawnMuzzleEffect(points[i], muzzle.Rotation(), nullptr);
        SpawnMuzzleEffect(muzzle.Position(), muzzle.Rotation(), &spot);
    }
    engine::AudioSource& source = Audio();
    // Beam runs again on each frame, so the sound is started only when silent; this also repeats
    // it once the clip has ended.
    if (!source.IsPlaying()) {
        source.clip = fireSound;
        source.Play();
    }
}

void Weapon::StopBeam() {
    // Cooling happens here, which is why a beam weapon keeps calling this while idle. Everything
    // in this method must therefore cope with there being no line.
    beamHeat = std::max(0.0f, beamHeat - engine::Time::DeltaTime());
    Audio().Stop();
    if (GameObject* line = beamGO.Get()) engine::Destroy(*line);
    // Cleared at once, so the next Beam builds a new line and does not write to the destroyed one.
    beamGO.Reset();
    // Receivers must accept repeats, because this also goes out on idle frames.
    SendUp("OnGunworksStopBeaming");
}

// --- Reload, recoil, effects ---------------------------------------------------------------------

void Weapon::Reload() {
    // Also with a full magazine: firing is blocked for reloadTime all the same.
    currentAmmo = ammoCapacity;
    // A negative start delays the next shot: with a reloadTime of 2 and an actualROF of 0.1, the
    // gate opens about 2.1 s later. The magazine already counts as full during that time.
    fireTimer = -reloadTime;
    if (auto* clip = reloadSound.Get()) Audio().PlayOneShot(clip);
    SendUp("OnGunworksReload");
}

void Weapon::DryFire() {
    if (auto* clip = dryFireSound.Get()) Audio().PlayOneShot(clip);
}

void Weapon::Recoil() {
    if (!playerWeapon) return;
    GameObject* model = weaponModel.Get();
    if (!model) {
        engine::Log::Error("Weapon Model is null.  Make sure to set the Weapon Model field in the inspector.");
        return;
    }
    const float kick = Random::Range(recoilKickBackMin, recoilKickBackMax);
    const float tilt = Random::Range(recoilRotationMin, recoilRotationMax);
    // Moved before it is tilted, so the kick runs straight back along the model's axis as it was
    // before this shot's tilt. Update undoes both gradually.
    model->transform.Translate({0, 0, -kick}, engine::Space::Self);
    model->transform.Rotate({-tilt, 0, 0}, engine::Space::Self);
}

void Weapon::AfterShot() {
    if (recoil) Recoil();
    if (makeMuzzleEffects) {
        // Looked up at the moment of the shot, so the effect appears where the muzzle is now,
        // after any recoil.
        Transform& muzzle = SpotOr(muzzleEffectsPosition, transform);
        SpawnMuzzleEffect(muzzle.Position(), muzzle.Rotation(), nullptr);
    }
    if (spitShells) SpitShell();
    // Played as a one-shot, so quick shots can overlap without cutting each other off.
    if (auto* clip = fireSound.Get()) Audio().PlayOneShot(clip);
}

void Weapon::SpawnMuzzleEffect(Vector3 position, Quaternion rotation, Transform* parent) {
    // An empty array or an empty pick spawns nothing.
    if (muzzleEffects.empty()) return;
    // One effect is picked at random per call, whereas SpawnHitEffects shows every effect in its
    // list.
    GameObject* original = muzzleEffects[Random::Range(0, muzzleEffects.Length())].Get();
    if (!original) return;
    effects_.Spawn(*original, position, rotation, parent);
}

void Weapon::SpawnHitEffects(Vector3 point, Vector3 normal) {
    // Turns each effect's up axis onto the surface normal, the same alignment the bullet holes
    // use.
    const Quaternion rotation = engine::FromToRotation(kUp, normal);
    for (const auto& effect : hitEffects)
        if (GameObject* original = effect.Get()) effects_.Spawn(*original, point, rotation);
}

void Weapon::SpitShell() {
    // With spitShells on, the scene must supply both the position and a shell that carries a rigid
    // body; neither is tested here.
    Transform& at = *shellSpitPosition;
    GameObject& copy = effects_.Spawn(*shell, at.Position(), at.Rotation());
    engine::Rigidbody& body = *copy.GetComponent<engine::Rigidbody>();
    const float t = shellTorqueRandom;
    // Pushes along the shell's own X axis, so the spit position's rotation sets the direction. A
    // force of 1 with a random part of 0.5 gives an impulse between 1 and 1.5.
    body.AddRelativeForce({shellSpitForce + Random::Range(0.0f, shellForceRandom), 0, 0}, engine::ForceMode::Impulse);
    // The random part works both ways here: a torque of 2 with a spread of 0.5 gives 1.5 to 2.5,
    // drawn separately for X and Y.
    body.AddRelativeTorque({shellSpitTorqueX + Random::Range(-t, t), shellSpitTorqueY + Random::Range(-t, t), 0},
                           engine::ForceMode::Impulse);
}

void Weapon::SendUp(const char* message) {
    gameObject.SendMessageUpwards(message);
}

engine::AudioSource& Weapon::Audio() {
    // Looks the source up again if the reference is empty, so callers always get a usable source,
    // even before Start has run or after the component was removed.
    if (!runtime_.audio) runtime_.audio = gameObject.GetComponent<engine::AudioSource>();
    if (!runtime_.audio) {
        auto& source = gameObject.AddComponent<engine::AudioSource>();
        source.playOnAwake = false;
        runtime_.audio = &source;
    }
    return *runtime_.audio;
}

// --- Crosshair -----------------------------------------------------------------------------------

void Weapon::OnGUI() {
    // These two kinds do not scatter, so their accuracy is pinned and the crosshair that Update
    // computes stays at or near its starting size.
    if (type == WeaponType::Projectile || type == WeaponType::Beam) currentAccuracy = accuracy;
    if (!showCrosshair) return;
    const int cx = engine::Gui::ScreenWidth() / 2;
    const int cy = engine::Gui::ScreenHeight() / 2;
    const float L = static_cast<float>(crosshairLength);
    const float W = static_cast<float>(crosshairWidth);
    // Halved as whole numbers before the conversion, so a width of 3 gives 1 and the bars stay on
    // whole pixels around the centre.
    const float w2 = static_cast<float>(crosshairWidth / 2);
    const float g = currentCrosshairSize;
    const float x = static_cast<float>(cx), y = static_cast<float>(cy);
    const engine::Texture* texture = crosshairTexture.Get();
    // Four bars, each starting g away from the centre. With the centre at x 960, a length of 10
    // and a gap of 10, the left bar covers 940 to 950 and the right one 970 to 980.
    engine::Gui::DrawTexture({x - L - g, y - w2, L, W}, texture);
    engine::Gui::DrawTexture({x + g, y - w2, L, W}, texture);
    engine::Gui::DrawTexture({x - w2, y - L - g, W, L}, texture);
    engine::Gui::DrawTexture({x - w2, y + g, W, L}, texture);
}

// --- Reflection ----------------------------------------------------------------------------------

void SmartBulletHoleGroup::Reflect(engine::TypeBuilder<SmartBulletHoleGroup>& t) {
    t.Field("tag", &SmartBulletHoleGroup::tag)
        .Field("material", &SmartBulletHoleGroup::material)
        .Field("physicMaterial", &SmartBulletHoleGroup::physicMaterial)
        .Field("bulletHole", &SmartBulletHoleGroup::bulletHole);
}

void Weapon::Reflect(engine::TypeBuilder<Weapon>& t) {
    // The member is called auto_ because auto is a C++ keyword, while its registered name stays
    // "auto". LookToTarget is also passed to Invoke as a string, so a rename has to change both
    // places.
    t.Field("type", &Weapon::type)
        .Field("Target", &Weapon::Target)
        .Field("DurationWait", &Weapon::DurationWait)
        .Field("shooterAIEnabled", &Weapon::shooterAIEnabled)
        .Field("auto", &Weapon::auto_)
        .Field("playerWeapon", &Weapon::playerWeapon)
        .Field("weaponModel", &Weapon::weaponModel)
        .Field("raycastStartSpot", &Weapon::raycastStartSpot)
        .Field("delayBeforeFire", &Weapon::delayBeforeFire)
        .Field("warmup", &Weapon::warmup)
        .Field("maxWarmup", &Weapon::maxWarmup)
        .Field("multiplyForce", &Weapon::multiplyForce)
        .Field("multiplyPower", &Weapon::multiplyPower)
        .Field("powerMultiplier", &Weapon::powerMultiplier)
        .Field("initialForceMultiplier", &Weapon::initialForceMultiplier)
        .Field("allowCancel", &Weapon::allowCancel)
        .Field("heat", &Weapon::heat)
        .Field("projectile", &Weapon::projectile)
        .Field("projectileSpawnSpot", &Weapon::projectileSpawnSpot)
        .Field("reflect", &Weapon::reflect)
        .Field("reflectionMaterial", &Weapon::reflectionMaterial)
        .Field("maxReflections", &Weapon::maxReflections)
        .Field("beamTypeName", &Weapon::beamTypeName)
        .Field("maxBeamHeat", &Weapon::maxBeamHeat)
        .Field("infiniteBeam", &Weapon::infiniteBeam)
        .Field("beamMaterial", &Weapon::beamMaterial)
        .Field("beamColor", &Weapon::beamColor)
        .Field("startBeamWidth", &Weapon::startBeamWidth)
        .Field("endBeamWidth", &Weapon::endBeamWidth)
        .Field("beamHeat", &Weapon::beamHeat)
        .Field("coolingDown", &Weapon::coolingDown)
        .Field("beamGO", &Weapon::beamGO)
        .Field("beaming", &Weapon::beaming)
        .Field("power", &Weapon::power)
        .Field("forceMultiplier", &Weapon::forceMultiplier)
        .Field("beamPower", &Weapon::beamPower)
        .Field("range", &Weapon::range)
        .Field("rateOfFire", &Weapon::rateOfFire)
        .Field("actualROF", &Weapon::actualROF)
        .Field("fireTimer", &Weapon::fireTimer)
        .Field("infiniteAmmo", &Weapon::infiniteAmmo)
        .Field("ammoCapacity", &Weapon::ammoCapacity)
        .Field("shotPerRound", &Weapon::shotPerRound)
        .Field("currentAmmo", &Weapon::currentAmmo)
        .Field("reloadTime", &Weapon::reloadTime)
        .Field("reloadAutomatically", &Weapon::reloadAutomatically)
        .Field("accuracy", &Weapon::accuracy)
        .Field("currentAccuracy", &Weapon::currentAccuracy)
        .Field("accuracyDropPerShot", &Weapon::accuracyDropPerShot)
        .Field("accuracyRecoverRate", &Weapon::accuracyRecoverRate)
        .Field("burstRate", &Weapon::burstRate)
        .Field("burstPause", &Weapon::burstPause)
        .Field("burstCounter", &Weapon::burstCounter)
        .Field("burstTimer", &Weapon::burstTimer)
        .Field("recoil", &Weapon::recoil)
        .Field("recoilKickBackMin", &Weapon::recoilKickBackMin)
        .Field("recoilKickBackMax", &Weapon::recoilKickBackMax)
        .Field("recoilRotationMin", &Weapon::recoilRotationMin)
        .Field("recoilRotationMax", &Weapon::recoilRotationMax)
        .Field("recoilRecoveryRate", &Weapon::recoilRecoveryRate)
        .Field("spitShells", &Weapon::spitShells)
        .Field("shell", &Weapon::shell)
        .Field("shellSpitForce", &Weapon::shellSpitForce)
        .Field("shellForceRandom", &Weapon::shellForceRandom)
        .Field("shellSpitTorqueX", &Weapon::shellSpitTorqueX)
        .Field("shellSpitTorqueY", &Weapon::shellSpitTorqueY)
        .Field("shellTorqueRandom", &Weapon::shellTorqueRandom)
        .Field("shellSpitPosition", &Weapon::shellSpitPosition)
        .Field("makeMuzzleEffects", &Weapon::makeMuzzleEffects)
        .Field("muzzleEffects", &Weapon::muzzleEffects)
        .Field("muzzleEffectsPosition", &Weapon::muzzleEffectsPosition)
        .Field("makeHitEffects", &Weapon::makeHitEffects)
        .Field("hitEffects", &Weapon::hitEffects)
        .Field("impactsBySurface", &Weapon::impactsBySurface)
        .Field("makeBulletHoles", &Weapon::makeBulletHoles)
        .Field("bhSystem", &Weapon::bhSystem)
        .Field("bulletHolePoolNames", &Weapon::bulletHolePoolNames)
        .Field("defaultBulletHolePoolNames", &Weapon::defaultBulletHolePoolNames)
        .Field("bulletHoleGroups", &Weapon::bulletHoleGroups)
        .Field("defaultBulletHoles", &Weapon::defaultBulletHoles)
        .Field("bulletHoleExceptions", &Weapon::bulletHoleExceptions)
        .Field("showCrosshair", &Weapon::showCrosshair)
        .Field("crosshairTexture", &Weapon::crosshairTexture)
        .Field("crosshairLength", &Weapon::crosshairLength)
        .Field("crosshairWidth", &Weapon::crosshairWidth)
        .Field("startingCrosshairSize", &Weapon::startingCrosshairSize)
        .Field("currentCrosshairSize", &Weapon::currentCrosshairSize)
        .Field("fireSound", &Weapon::fireSound)
        .Field("reloadSound", &Weapon::reloadSound)
        .Field("dryFireSound", &Weapon::dryFireSound)
        .Field("canFire", &Weapon::canFire)
        .Field("anim", &Weapon::anim)
        .Method("Fire", &Weapon::Fire)
        .Method("Launch", &Weapon::Launch)
        .Method("Beam", &Weapon::Beam)
        .Method("StopBeam", &Weapon::StopBeam)
        .Method("Reload", &Weapon::Reload)
        .Method("DryFire", &Weapon::DryFire)
        .Method("Recoil", &Weapon::Recoil)
        .Method("AIFiring", &Weapon::AIFiring)
        .Method("RemoteFire", &Weapon::RemoteFire)
        .Method("LookToTarget", &Weapon::LookToTarget)
        .Method("CheckForUserInput", &Weapon::CheckForUserInput);
}
