// The kit's shots as the game shows them: the impact picked by surface, the flash, smoke and shell at the
// player's muzzle (the flash riding on it), an NPC's flash ahead of its eye, and the hook held only while
// the component is enabled.
#include <gtest/gtest.h>

#include "game/combat/gun_effects.h"
#include "platform/engine/render/renderers.h"
#include "tests/game/combat/weapon_world.h"

using engine::GameObject;
using engine::Vector3;
using weapon_test::WeaponWorld;

namespace {

// Builds a world in which six particle templates, two materials and a muzzle are wired into one
// GunEffects while its object is inactive, so the component is enabled with its fields already
// filled. The tests then ask it for an impact directly, or send shots through the hook in
// FpsHooks::Effects(), as the kit or a game gun would. What appeared is read back from the engine
// by Copies, which tells live copies from those resting in the rings. The hook is shared beyond a
// single world, so a world has to be gone before the next one is built and checked.
struct EffectsWorld : WeaponWorld {
    EffectsWorld() {
        for (const char* name : {"Flash", "Smoke", "Shell", "Dust", "Sparks", "Blood"}) {
            GameObject& t = engine.CreateTemplate(name);
            auto& e = t.AddComponent<engine::ParticleEmitter>();
            // One burst of two particles at time zero, which is where the particle count of 2 in
            // the impact test comes from.
            e.bursts.push_back({0, 2});
            e.startLifetime = 0.2f;
            e.duration = 0.05f;
            // A finished copy turns its object inactive instead of destroying it, so a copy can
            // rest in its ring and the default search in Copies skips it.
            e.stopAction = engine::ParticleStopAction::Disable;
            templates.push_back(&t);
        }
        metal = assets.Create<engine::Material>("Metal");
        stone = assets.Create<engine::Material>("Stone");
        GameObject& muzzleObject = engine.CreateObject("Muzzle");
        muzzleObject.transform.SetPosition({0.2f, 1.5f, 1});
        muzzle = &muzzleObject.transform;
        GameObject& g = engine.CreateObject("GunEffects");
        // Adding the component to an inactive object delays its enabling until SetActive(true)
        // below; enabled earlier, it would start with empty templates and no muzzle.
        g.SetActive(false);
        effects = &g.AddComponent<GunEffects>();
        effects->muzzleFlash = Template("Flash");
        effects->muzzleSmoke = Template("Smoke");
        effects->shell = Template("Shell");
        effects->playerMuzzle = muzzle;
        // The order matters, because the first matching entry wins: a metal surface tagged Flesh
        // bleeds and gives no sparks. The Player entry has no effect on purpose, which ends the
        // search with nothing instead of falling through to the dust. The entry with an empty tag
        // matches by its material alone.
        effects->impacts = {SurfaceImpact{"Flesh", {}, Template("Blood")}, SurfaceImpact{"Player", {}, {}},
                            SurfaceImpact{"", metal, Template("Sparks")}};
        effects->defaultImpact = Template("Dust");
        g.SetActive(true);
    }
    GameObject* Template(const char* name) {
        for (GameObject* t : templates)
            if (t->Name() == name) return t;
        return nullptr;
    }
    /// Shown copies of a template, found by their name; with resting, the rings' inactive copies too.
    std::vector<GameObject*> Copies(const char* name, bool resting = false) {
        std::vector<GameObject*> out;
        // The search includes inactive objects, and the filter then drops them unless resting is
        // set. Names are compared as prefixes, because a copy's name begins with its template's;
        // this works as long as no template name is the beginning of another. The template itself
        // is excluded by address.
        for (auto* e : engine.FindObjectsOfType<engine::ParticleEmitter>(true))
            if (e->gameObject.Name().rfind(name, 0) == 0 && &e->gameObject != Template(name) &&
                (resting || e->gameObject.ActiveInHierarchy()))
                out.push_back(&e->gameObject);
        return out;
    }
    /// A box with a tag and a renderer wearing the material (none when null).
    engine::RaycastHit Surface(const char* tag, engine::Material* material) {
        // A box one unit deep centred at z = 10 has its near face at 10 - 0.5 = 9.5, which is the
        // hit point set below.
        GameObject& box = Box(std::string("Surface") + tag, {0, 0, 10}, {1, 1, 1}, tag);
        if (material) box.AddComponent<engine::MeshRenderer>().SetSharedMaterial(material);
        // The hit is filled in by hand, so no ray is cast and boxes piled up at the same place by
        // several calls cannot disturb the result.
        engine::RaycastHit hit;
        hit.collider = box.TryGetComponent<engine::Collider>();
        hit.point = {0, 0, 9.5f};
        hit.normal = {0, 0, -1};
        return hit;
    }

    std::vector<GameObject*> templates;
    engine::Material* metal = nullptr;
    engine::Material* stone = nullptr;
    engine::Transform* muzzle = nullptr;
    GunEffects* effects = nullptr;
};

} // namespace

TEST(GunEffects, TheImpactIsChosenByTheSurface) {
    struct Case {
        const char* tag;
        bool metal, stone;
        const char* impact; // nullptr: none
        const char* why;
    } cases[] = {
        {"Flesh", false, false, "Blood", "a hit zone bleeds"},
        {"Flesh", true, false, "Blood", "the first matching entry decides"},
        {"Untagged", true, false, "Sparks", "metal by its material, whatever the tag"},
        {"Player", false, false, nullptr, "an entry without an effect shows nothing"},
        {"Untagged", false, true, "Dust", "no entry matches: the default"},
        {"Untagged", false, false, "Dust", "no renderer: the default"},
    };
    EffectsWorld w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Metal is tested before stone, and a row with neither passes null, which leaves the box
        // without a renderer.
        const engine::RaycastHit hit = w.Surface(c.tag, c.metal ? w.metal : c.stone ? w.stone : nullptr);
        // The result is compared by address with the template itself, since ImpactFor only chooses
        // and makes no copy.
        EXPECT_EQ(w.effects->ImpactFor(hit), c.impact ? w.Template(c.impact) : nullptr);
    }

    // Through the hook: up along the hit normal, at the point, bursting.
    kits::fps::FpsHooks::Effects()->ShotHit(w.Surface("Flesh", nullptr), true);
    // Exactly one copy, although ImpactFor has already picked Blood twice in the loop. The
    // assertion also guards the [0] below.
    ASSERT_EQ(w.Copies("Blood").size(), 1u);
    GameObject& blood = *w.Copies("Blood")[0];
    EXPECT_EQ(blood.transform.Position(), (Vector3{0, 0, 9.5f}));
    EXPECT_NEAR(engine::Dot(blood.transform.Up(), Vector3{0, 0, -1}), 1, 1e-4);
    EXPECT_EQ(blood.TryGetComponent<engine::ParticleEmitter>()->ParticleCount(), 2);
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(GunEffects, ThePlayersFlashRidesOnTheMuzzleAndAnNpcsShowsAheadOfItsEye) {
    EffectsWorld w;
    w.Frames(1);
    kits::fps::ShotEffects& hook = *kits::fps::FpsHooks::Effects();
    // The view is at x = 0, z = 0 and the muzzle at x = 0.2, z = 1, so the position of the flash
    // shows which of the two was used.
    hook.ShotFired({0, 1.5f, 0}, {0, 0, 1}, true);
    ASSERT_EQ(w.Copies("Flash").size(), 1u);
    GameObject& flash = *w.Copies("Flash")[0];
    EXPECT_EQ(flash.transform.Parent(), w.muzzle);
    EXPECT_EQ(flash.transform.Position(), w.muzzle->Position()) << "at the muzzle, not the view";
    ASSERT_EQ(w.Copies("Smoke").size(), 1u);
    EXPECT_EQ(w.Copies("Smoke")[0]->transform.Parent(), nullptr) << "smoke stays where it was made";
    ASSERT_EQ(w.Copies("Shell").size(), 1u);
    // The expected point goes through the muzzle's transform, so shellOffset is read in the
    // muzzle's local space and turns with the gun.
    EXPECT_LT(engine::Distance(w.Copies("Shell")[0]->transform.Position(),
                               w.muzzle->TransformPoint(w.effects->shellOffset)),
              1e-4);
    w.muzzle->SetPosition({3, 1.5f, 1});
    EXPECT_EQ(flash.transform.Position(), (Vector3{3, 1.5f, 1})) << "the flash follows the gun";

    hook.ShotFired({5, 1, 5}, {1, 0, 0}, false);
    // No frame has run since the player's shot, so that flash is still showing and the NPC's makes
    // two. Index 1 relies on the search listing the earlier copy first.
    ASSERT_EQ(w.Copies("Flash").size(), 2u);
    GameObject& npcFlash = *w.Copies("Flash")[1];
    EXPECT_EQ(npcFlash.transform.Parent(), nullptr);
    EXPECT_LT(
        engine::Distance(npcFlash.transform.Position(), Vector3{5 + w.effects->npcMuzzleDistance, 1, 5}),
        1e-4);
    EXPECT_NEAR(engine::Dot(npcFlash.transform.Forward(), Vector3{1, 0, 0}), 1, 1e-4)
        << "facing along the shot";
    EXPECT_EQ(w.Copies("Shell").size(), 1u) << "no shells from NPCs";

    // The ring was made whole when the effects started, and a long fight keeps just those copies.
    EXPECT_EQ(w.Copies("Flash", true).size(), combat_detail::EffectRings::kRingSize);
    for (int i = 0; i < 100; ++i) {
        hook.ShotFired({0, 1.5f, 0}, {0, 0, 1}, true);
        w.Frames(1);
    }
    // Resting copies have to be counted here: a count of active ones would miss finished copies
    // piling up over the hundred shots.
    EXPECT_EQ(w.Copies("Flash", true).size(), combat_detail::EffectRings::kRingSize);
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(GunEffects, TheHookIsHeldWhileEnabledAndEmptyTemplatesShowNothing) {
    {
        // The inner scope ends this world before the next is built, so the two do not compete for
        // the hook.
        EffectsWorld w;
        w.engine.Destroy(w.effects->gameObject);
        // The frame gives the destruction time to take effect before the hook is read.
        w.Frames(1);
        EXPECT_EQ(kits::fps::FpsHooks::Effects(), nullptr) << "gone with its object";
    }
    EffectsWorld w;
    EXPECT_EQ(kits::fps::FpsHooks::Effects(), w.effects);
    w.effects->SetEnabled(false);
    EXPECT_EQ(kits::fps::FpsHooks::Effects(), nullptr);
    w.effects->SetEnabled(true);
    EXPECT_EQ(kits::fps::FpsHooks::Effects(), w.effects);
    // The templates are cleared before any frame is run, so no ring has been filled from them yet.
    w.effects->muzzleFlash = {};
    w.effects->muzzleSmoke = {};
    w.effects->shell = {};
    w.effects->defaultImpact = {};
    w.effects->playerMuzzle = {};
    w.effects->ShotFired({0, 0, 0}, {0, 0, 1}, true);
    w.effects->ShotHit(w.Surface("Untagged", nullptr), true);
    // Inactive emitters count too, so a ring left resting would fail this as surely as a visible
    // effect. The six templates also carry emitters, and the check relies on the search not
    // listing them.
    EXPECT_TRUE(w.engine.FindObjectsOfType<engine::ParticleEmitter>(true).empty());
    EXPECT_EQ(w.capture.Errors(), 0);
}

// A game gun (a mounted gun, a turret) shows the same impact by surface when asked to, only with its hit
// effects on, alongside its own list.
TEST(GunEffects, AGameGunAsksForTheImpactBySurface) {
    struct Case {
        // The last row shows that asking for impacts by surface is not enough while the gun's hit
        // effects are off.
        bool makeHitEffects, impactsBySurface;
        std::size_t blood;
    } cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.makeHitEffects ? "hit effects on" : "hit effects off") +
                     (c.impactsBySurface ? ", by surface" : ""));
        EffectsWorld w;
        Weapon& gun = w.Gun(WeaponType::Raycast, [&](Weapon& g) {
            g.makeHitEffects = c.makeHitEffects;
            g.impactsBySurface = c.impactsBySurface;
            // Dust is also the default impact of GunEffects, but the target is tagged Flesh, so a
            // dust copy here can come only from the gun's own list.
            g.hitEffects = {w.Template("Dust")};
            g.makeMuzzleEffects = false;
        });
        // The box is 0.4 deep around z = 10, so the shot meets its face at 10 - 0.2 = 9.8.
        w.Box("Body", {0, 0, 10}, {2, 2, 0.4f}, "Flesh");
        w.Frames(1);
        gun.Fire();
        EXPECT_EQ(w.Copies("Blood").size(), c.blood);
        EXPECT_EQ(w.Copies("Dust").size(), c.makeHitEffects ? 1u : 0u) << "its own list as before";
        if (c.blood)
            EXPECT_NEAR(w.Copies("Blood")[0]->transform.Position().z, 9.8f, 1e-3) << "on the surface";
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}
