// Materials shared and owned, the main camera and its conversions, meshes, lines and the animator.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/core_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/script_error.h"
#include "platform/engine/platform_services/screen.h"
#include "platform/engine/render/animator.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/renderers.h"
#include "platform/engine/render/render_types.h"

using namespace engine;

namespace {

// Checks the render components through their public state, without drawing anything. Material
// tests build tanks that share one steel material and follow which renderers see a change, before
// and after one of them takes its own copy. Camera tests cover the choice of the main camera and
// conversions that depend on the static Screen size, which the fixture therefore resets on both
// sides of each test. The rest covers primitive bounds, line positions and the animator's record
// of triggers and parameters.
class RenderTest : public ::testing::Test {
protected:
    RenderTest() {
        RegisterCoreTypes();
        RegisterAssetTypes();
        RegisterRenderTypes();
        Screen::Reset();
        steel.SetName("Steel");
        steel.mainTexture = &clean;
    }
    ~RenderTest() override { Screen::Reset(); }

    // Each tank points at the same steel object, so tests can tell sharing from copying by
    // comparing addresses.
    MeshRenderer& Tank(const char* name) {
        auto& r = engine.CreateObject(name).AddComponent<MeshRenderer>();
        r.SetSharedMaterial(&steel);
        return r;
    }

    Engine engine;
    Texture clean, burnt;
    Material steel;
};

TEST_F(RenderTest, SharedMaterialChangesShowOnEveryRendererUsingIt) {
    auto& a = Tank("TankA");
    auto& b = Tank("TankB");
    // The texture is changed on the material after both renderers were set up, so they can show it
    // only by referring to the material itself.
    steel.mainTexture = &burnt;
    EXPECT_EQ(a.SharedMaterial()->mainTexture.Get(), &burnt);
    EXPECT_EQ(b.SharedMaterial()->mainTexture.Get(), &burnt);
}

TEST_F(RenderTest, OwnMaterialIsACopyMadeOnFirstAccessAndIndependentAfter) {
    auto& a = Tank("TankA");
    auto& b = Tank("TankB");
    // The first GetMaterial call clones the shared material and puts the clone in the renderer's
    // slot. Code that only wants to read should use SharedMaterial, which makes no copy.
    Material* own = a.GetMaterial();
    ASSERT_NE(own, &steel);
    EXPECT_EQ(a.GetMaterial(), own) << "made once";
    EXPECT_EQ(a.SharedMaterial(), own) << "the copy is what it draws with";
    EXPECT_EQ(own->mainTexture.Get(), &clean) << "starts as the shared one";

    own->mainTexture = &burnt; // burning one tank does not burn the others
    EXPECT_EQ(b.SharedMaterial()->mainTexture.Get(), &clean);
    EXPECT_EQ(steel.mainTexture.Get(), &clean);
    steel.color = Color::Red; // nor does the shared one reach the copy any more
    EXPECT_EQ(own->color, Color::White);

    // A copied tank looks the same and owns its own copy.
    auto& copy = Instantiate(a.gameObject).GetComponent<MeshRenderer>().Required();
    // Ownership is checked before GetMaterial is called on the copy, because that call would
    // itself create an own material and hide a missing one.
    ASSERT_TRUE(copy.OwnsMaterial(0));
    EXPECT_NE(copy.GetMaterial(), own);
    EXPECT_EQ(copy.GetMaterial()->mainTexture.Get(), &burnt);

    // The Ref tracks whether the material still exists. The raw pointer own must not be
    // dereferenced once the copy has been replaced.
    Ref<Material> old(own);
    a.SetSharedMaterial(&steel);
    EXPECT_FALSE(a.OwnsMaterial(0));
    // SetMaterial takes a copy of what it is given, whereas SetSharedMaterial just above refers to
    // steel directly and gives up ownership.
    a.SetMaterial(&steel);
    EXPECT_FALSE(old) << "a new own copy replaces the old one";
    // Steel turned red after the first copy was made, so red here shows the new copy was taken
    // from steel's present state; the old copy was still white.
    EXPECT_EQ(a.GetMaterial()->color, Color::Red);
}

TEST_F(RenderTest, RendererWithoutMaterialGetsADefaultOwnOne) {
    auto& r = engine.CreateObject("Bare").AddComponent<MeshRenderer>();
    // With no shared material to clone, GetMaterial creates one, so callers get a usable pointer
    // even on a bare renderer.
    ASSERT_NE(r.GetMaterial(), nullptr);
    EXPECT_TRUE(r.OwnsMaterial(0));
}

TEST_F(RenderTest, MainCameraIsTheFirstEnabledActiveOneTaggedMainCamera) {
    struct Rig {
        Camera* first;
        Camera* second;
    };
    struct Case {
        const char* reason;
        std::function<void(Rig&)> arrange;
        int expected; // 0 none, 1 first, 2 second
    };
    const std::vector<Case> cases = {
        {"both tagged: the first in hierarchy order", [](Rig&) {}, 1},
        {"the second enabled first still loses",
         [](Rig& r) {
             // Disabling and enabling again makes the first camera the most recently enabled one,
             // yet it still wins: hierarchy order decides, not the order of enabling.
             r.first->SetEnabled(false);
             r.first->SetEnabled(true);
         },
         1},
        {"first disabled", [](Rig& r) { r.first->SetEnabled(false); }, 2},
        {"first on an inactive object", [](Rig& r) { r.first->gameObject.SetActive(false); }, 2},
        {"first untagged", [](Rig& r) { r.first->gameObject.SetTag("Untagged"); }, 2},
        {"none tagged",
         [](Rig& r) {
             r.first->gameObject.SetTag("Untagged");
             r.second->gameObject.SetTag("Untagged");
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Each case gets its own engine, so cameras and tags from one case cannot be found by the
        // next.
        Engine local;
        Rig rig{};
        // Creation order sets hierarchy order here, so rig.first comes before rig.second.
        for (Camera** slot : {&rig.first, &rig.second}) {
            auto& g = local.CreateObject("Camera");
            g.SetTag("MainCamera");
            *slot = &g.AddComponent<Camera>();
        }
        c.arrange(rig);
        Camera* want = c.expected == 0 ? nullptr : c.expected == 1 ? rig.first : rig.second;
        EXPECT_EQ(Camera::Main(), want);
    }
    // The local engines were destroyed at the end of their iterations, and the fixture's engine
    // holds no camera in this test, so the lookup must come back empty and not return a stale
    // pointer.
    EXPECT_EQ(Camera::Main(), nullptr) << "cameras of a finished engine are gone";
}

TEST_F(RenderTest, CameraConvertsBetweenWorldScreenAndViewport) {
    auto& g = engine.CreateObject("Eye");
    g.transform.SetPosition({1, 2, 3});
    // A tilted and turned camera away from the origin makes mistakes in rotation or translation
    // show up, which an identity pose would hide.
    g.transform.SetRotation(Euler(10, 30, 0));
    auto& cam = g.AddComponent<Camera>();

    Vector3 ahead = g.transform.Position() + g.transform.Forward() * 10.0f;
    // A point straight ahead lands in the middle of the default 1280 by 720 screen, at (640, 360).
    // The z result is its depth along the view direction, here 10.
    Vector3 centre = cam.WorldToScreenPoint(ahead);
    EXPECT_NEAR(centre.x, 640, 1e-3);
    EXPECT_NEAR(centre.y, 360, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    ViewRay ray = cam.ScreenPointToRay({640, 360, 0});
    EXPECT_NEAR(Distance(ray.direction, g.transform.Forward()), 0, 1e-4);
    // The ray starts on the near clip plane and not at the camera's own position.
    EXPECT_NEAR(Distance(ray.origin, g.transform.Position() + g.transform.Forward() * cam.nearClipPlane), 0, 1e-4);

    // The top edge of the view at 1 m lies tan(30 degrees) up.
    Vector3 top = cam.ViewportToWorldPoint({0.5f, 1, 1});
    // tan(30 degrees) is about 0.577, half the view height at depth 1, so the default vertical
    // field of view is 60 degrees.
    Vector3 expectedTop = g.transform.Position() + g.transform.Rotation() * Vector3{0, std::tan(30 * Deg2Rad), 1};
    EXPECT_NEAR(Distance(top, expectedTop), 0, 1e-4);

    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho);
        cam.orthographic = ortho;
        Vector3 p{-3, 4, 20};
        // The round trip works because the screen point carries its depth in z; x and y alone
        // would describe a whole ray. Both projections have to invert their own mapping.
        Vector3 back = cam.ScreenToWorldPoint(cam.WorldToScreenPoint(p));
        EXPECT_NEAR(Distance(back, p), 0, 1e-3);
    }
}

TEST_F(RenderTest, PrimitiveBoundsFollowTheShape) {
    struct Case {
        PrimitiveShape shape;
        Vector3 size, bounds;
    };
    const std::vector<Case> cases = {
        {PrimitiveShape::Box, {1, 2, 3}, {1, 2, 3}},
        {PrimitiveShape::Sphere, {2, 9, 9}, {2, 2, 2}},
        {PrimitiveShape::Capsule, {1, 3, 9}, {1, 3, 1}},
        {PrimitiveShape::Capsule, {2, 1, 9}, {2, 2, 2}}, // never shorter than its diameter
        {PrimitiveShape::Cylinder, {1, 2, 9}, {1, 2, 1}},
        {PrimitiveShape::Plane, {10, 9, 10}, {10, 0, 10}},
    };
    // One mesh filter serves all cases, so the bounds must be worked out from the current shape
    // and size and not kept from an earlier case.
    auto& mesh = engine.CreateObject("Mesh").AddComponent<MeshFilter>();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        mesh.shape = c.shape;
        mesh.size = c.size;
        // The nines mark size components the shape ignores. A sphere of size (2, 9, 9) uses x
        // alone as its diameter and gives (2, 2, 2); a plane is flat, so its y becomes 0.
        EXPECT_EQ(mesh.LocalBounds().size, c.bounds);
    }
}

TEST_F(RenderTest, LinePositionsPastTheEndAreScriptErrors) {
    auto& line = engine.CreateObject("Laser").AddComponent<LineRenderer>();
    line.SetPositionCount(2);
    line.SetPosition(1, {0, 0, 5});
    EXPECT_EQ(line.GetPosition(1), (Vector3{0, 0, 5}));
    // With a count of 2 the valid indices are 0 and 1. Writing at index 2 throws and does not grow
    // the line.
    EXPECT_THROW(line.SetPosition(2, {0, 0, 0}), ScriptError);
}

TEST_F(RenderTest, AnimatorRecordsTriggersAndParameters) {
    auto& anim = engine.CreateObject("Soldier").AddComponent<Animator>();
    anim.SetTrigger("Fire");
    anim.SetTrigger("Fire");
    anim.SetTrigger("Reload");
    // Resetting clears the pending trigger but leaves the record alone: Fire still counts 2 and
    // appears twice in the history.
    anim.ResetTrigger("Fire");
    anim.SetBool("Crouch", true);
    anim.SetFloat("Speed", 2.5f);
    // Looks the operation up by name, as an event binding would. The invoked call must leave the
    // same traces as a direct SetTrigger, which is why Die ends the history.
    const OperationInfo* op = anim.Type().FindOperation("SetTrigger");
    ASSERT_NE(op, nullptr);
    op->invoke(anim, Value("Die")); // a designer-bound event

    EXPECT_FALSE(anim.IsTriggerSet("Fire"));
    EXPECT_EQ(anim.TriggerCount("Fire"), 2);
    EXPECT_TRUE(anim.IsTriggerSet("Reload"));
    EXPECT_TRUE(anim.IsTriggerSet("Die"));
    EXPECT_EQ(anim.TriggerHistory(), (std::vector<std::string>{"Fire", "Fire", "Reload", "Die"}));
    EXPECT_TRUE(anim.GetBool("Crouch"));
    EXPECT_FLOAT_EQ(anim.GetFloat("Speed"), 2.5f);
    // Unknown names are not errors: a bool that was never set reads false and a trigger that was
    // never fired counts 0.
    EXPECT_FALSE(anim.GetBool("Unknown"));
    EXPECT_EQ(anim.TriggerCount("Unknown"), 0);
}

} // namespace
