// Queries against known geometry: rays, line casts, sphere casts and sphere overlaps, with layer and
// trigger filtering, rotated and scaled shapes, and rays that start inside.

#include <cmath>

#include "tests/platform/engine/physics/physics_test_support.h"

using namespace engine;
using physics_test::PhysicsFixture;
using physics_test::Place;

namespace {

// Checks the physics queries against a fixed scene whose surfaces can be worked out by hand. The
// fixture places its shapes before each test, and the larger tests walk a table of cases, handing
// the result of a Physics call to ExpectHit or comparing it in place. A query needs no step first:
// new colliders are seen at once, while moved ones wait for a step or SyncTransforms. Switching
// trigger hits off is undone by the base fixture's destructor, but layer names must be put back by
// the test that changes them.
constexpr float kSqrt2 = 1.41421356f;
constexpr int kAll = Physics::AllLayers;
constexpr int kDefault = Physics::DefaultRaycastLayers;
constexpr auto kIgnore = QueryTriggerInteraction::Ignore;
constexpr auto kCollide = QueryTriggerInteraction::Collide;
constexpr auto kGlobal = QueryTriggerInteraction::UseGlobal;

// Shapes whose surfaces are easy to work out by hand.
class QueryTest : public PhysicsFixture {
protected:
    // The nine shapes stand apart, so that a ray from near the origin along one axis meets a known
    // one. The exception is Zone, which stands between the origin and BoxA: the same ray returns
    // either of them, depending on how triggers are treated. Moving or adding a shape here can
    // change the expected numbers of several tables.
    QueryTest() {
        Box("BoxA", {{0, 0, 10}}, {2, 2, 2});                              // faces at z = 9 and 11
        // The half diagonal of the 2 x 2 square is sqrt(2), so the corners lie 1.414 from the
        // centre along x and z.
        Box("Diamond", {{10, 0, 10}, {0, 45, 0}}, {2, 2, 2});              // a square turned into a diamond
        // The centre offset is scaled as well: 0.5 * 2 puts the middle at x = 21, and the half
        // width of 0.5 * 2 reaches 1 m to each side.
        Box("Scaled", {{20, 0, 10}, {}, {2, 1, 1}}).center = {0.5f, 0, 0}; // x from 20 to 22
        Sphere("Ball", {{0, 0, -10}, {}, {2, 2, 2}}, 1);                   // radius 2
        Box("Beam", {{0, 10, 0}, {0, 0, 90}}, {1, 4, 1});                  // 4 m along x, bottom at y = 9.5
        auto& pill = Object("Pill", {{0, -10, 0}}).AddComponent<CapsuleCollider>();
        pill.direction = 0; // along x, cap centres at x = -1 and 1
        pill.radius = 0.5f;
        // The height includes both caps: 3 / 2 - 0.5 = 1 gives the cap centres, and the tips are
        // at x = -1.5 and 1.5.
        pill.height = 3;
        Box("Zone", {{0, 0, 5}}).isTrigger = true; // z from 4.5 to 5.5
        Box("Layer8", {{-10, 0, 10}}, {2, 2, 2}).gameObject.SetLayer(8);
        Box("NoRay", {{-20, 0, 10}}, {2, 2, 2}).gameObject.SetLayer(Physics::kIgnoreRaycastLayer);
    }
};

// One row of the ray table. When hit is nullptr, the distance and normal are not looked at and may
// stay zero.
struct RayCase {
    const char* why;
    Vector3 origin, direction;
    float maxDistance;
    int mask;
    QueryTriggerInteraction triggers;
    const char* hit; ///< nullptr: no hit
    float distance;
    Vector3 normal;
};

// Two rows need some geometry. In "rotated box" the ray passes 0.5 beside the centre, and the
// faces satisfy |x - 10| + |z - 10| = sqrt(2), so it enters at z = 10 - (1.4142 - 0.5), about
// 9.086. In "capsule cap off axis" it passes 0.3 beyond the cap centre at x = 1, so the surface is
// sqrt(0.25 - 0.09) = 0.4 above the axis: y = -9.6 and normal (0.3, 0.4) / 0.5. A ray that starts
// inside reports distance 0 and a normal against its direction.
const RayCase kRays[] = {
    {"face", {0, 0, 0}, {0, 0, 1}, Infinity, kDefault, kIgnore, "BoxA", 9, {0, 0, -1}},
    {"trigger when asked", {0, 0, 0}, {0, 0, 1}, Infinity, kDefault, kCollide, "Zone", 4.5f, {0, 0, -1}},
    {"triggers by default", {0, 0, 0}, {0, 0, 1}, Infinity, kDefault, kGlobal, "Zone", 4.5f, {0, 0, -1}},
    {"direction not unit", {0, 0, 0}, {0, 0, 5}, Infinity, kDefault, kIgnore, "BoxA", 9, {0, 0, -1}},
    {"just short", {0, 0, 0}, {0, 0, 1}, 8.99f, kDefault, kIgnore, nullptr, 0, {}},
    {"reaching the face exactly", {0, 0, 0}, {0, 0, 1}, 9, kDefault, kIgnore, "BoxA", 9, {0, 0, -1}},
    {"starts inside", {0, 0, 10}, {0, 0, 1}, Infinity, kDefault, kIgnore, "BoxA", 0, {0, 0, -1}},
    {"starts inside, sideways", {0, 0.5f, 10}, {1, 0, 0}, Infinity, kDefault, kIgnore, "BoxA", 0, {-1, 0, 0}},
    {"rotated box",
     {10.5f, 0, 0},
     {0, 0, 1},
     Infinity,
     kDefault,
     kIgnore,
     "Diamond",
     10 - (kSqrt2 - 0.5f),
     {0.70710678f, 0, -0.70710678f}},
    {"scaled box and centre",
     {21.9f, 0, 0},
     {0, 0, 1},
     Infinity,
     kDefault,
     kIgnore,
     "Scaled",
     9.5f,
     {0, 0, -1}},
    {"past the scaled box's end", {22.1f, 0, 0}, {0, 0, 1}, Infinity, kDefault, kIgnore, nullptr, 0, {}},
    {"scaled sphere", {0, 0, 0}, {0, 0, -1}, Infinity, kDefault, kIgnore, "Ball", 8, {0, 0, 1}},
    {"box turned 90 degrees", {1.8f, 0, 0}, {0, 1, 0}, Infinity, kDefault, kIgnore, "Beam", 9.5f, {0, -1, 0}},
    {"past the turned box", {2.2f, 0, 0}, {0, 1, 0}, Infinity, kDefault, kIgnore, nullptr, 0, {}},
    {"capsule side", {0, 0, 0}, {0, -1, 0}, Infinity, kDefault, kIgnore, "Pill", 9.5f, {0, 1, 0}},
    {"capsule cap end on", {5, -10, 0}, {-1, 0, 0}, Infinity, kDefault, kIgnore, "Pill", 3.5f, {1, 0, 0}},
    {"capsule cap off axis",
     {1.3f, 0, 0},
     {0, -1, 0},
     Infinity,
     kDefault,
     kIgnore,
     "Pill",
     9.6f,
     {0.6f, 0.8f, 0}},
    {"layer in the mask", {-10, 0, 0}, {0, 0, 1}, Infinity, kAll, kIgnore, "Layer8", 9, {0, 0, -1}},
    {"layer masked out", {-10, 0, 0}, {0, 0, 1}, Infinity, ~(1 << 8), kIgnore, nullptr, 0, {}},
    {"Ignore Raycast skipped by default",
     {-20, 0, 0},
     {0, 0, 1},
     Infinity,
     kDefault,
     kIgnore,
     nullptr,
     0,
     {}},
    {"Ignore Raycast when asked", {-20, 0, 0}, {0, 0, 1}, Infinity, kAll, kIgnore, "NoRay", 9, {0, 0, -1}},
    {"zero direction", {0, 0, 0}, {0, 0, 0}, Infinity, kAll, kCollide, nullptr, 0, {}},
};

// The ASSERT below leaves this helper but not the calling test, so one wrong row does not stop the
// rows after it. Callers set a SCOPED_TRACE first, because a failure in here would otherwise not
// tell which row it belongs to.
void ExpectHit(const std::optional<RaycastHit>& hit, const char* name, float distance, Vector3 normal,
               Vector3 origin, Vector3 direction) {
    if (!name) {
        // The message is evaluated only on failure, which is when there is a hit to dereference.
        EXPECT_FALSE(hit) << "hit " << hit->collider->gameObject.Name();
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject.Name(), name);
    EXPECT_NEAR(hit->distance, distance, 1e-4);
    // The length of the difference covers all three components with one tolerance.
    EXPECT_NEAR(Distance(hit->normal, normal), 0, 1e-4)
        << hit->normal.x << " " << hit->normal.y << " " << hit->normal.z;
    // The direction is normalized because distances are in metres, whatever its length: (0, 0, 5)
    // from the origin still gives 9 and the point (0, 0, 9).
    Vector3 expectedPoint = origin + Normalized(direction) * distance;
    EXPECT_NEAR(Distance(hit->point, expectedPoint), 0, 1e-4);
    EXPECT_EQ(hit->transform, &hit->collider->transform); // static: the collider's own placement
    EXPECT_EQ(hit->rigidbody, nullptr);
}

TEST_F(QueryTest, RaycastTable) {
    for (const RayCase& c : kRays) {
        SCOPED_TRACE(c.why);
        ExpectHit(Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers), c.hit,
                  c.distance, c.normal, c.origin, c.direction);
    }
}

TEST_F(QueryTest, QueriesHitTriggersIsTheDefaultForUseGlobal) {
    // With the setting on, this ray stops at Zone after 4.5 m, as the table's "triggers by
    // default" row shows. The call below leaves the trigger argument at its default, so the
    // changed setting decides.
    Physics::SetQueriesHitTriggers(false);
    auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject.Name(), "BoxA");
}

TEST_F(QueryTest, LinecastStopsAtTheEndPoint) {
    struct Case {
        const char* why;
        Vector3 end;
        QueryTriggerInteraction triggers;
        const char* hit;
        float distance;
    };
    const Case cases[] = {
        {"past the face", {0, 0, 9.5f}, kIgnore, "BoxA", 9},
        {"before the face", {0, 0, 8.9f}, kIgnore, nullptr, 0},
        {"before the trigger", {0, 0, 4}, kCollide, nullptr, 0},
        {"into the trigger", {0, 0, 4.6f}, kCollide, "Zone", 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ExpectHit(Physics::Linecast({0, 0, 0}, c.end, kDefault, c.triggers), c.hit, c.distance, {0, 0, -1},
                  {0, 0, 0}, {0, 0, 1});
    }
}

// From z = -20 the near surfaces are at -12, 4.5 and 9, which gives 8, 24.5 and 29. The size of 3
// also shows that a collider counts once, not again where the ray leaves it. Creation order would
// put BoxA first, so the names prove the sorting.
TEST_F(QueryTest, RaycastAllSortsByDistance) {
    auto hits = Physics::RaycastAll({0, 0, -20}, {0, 0, 1}, Infinity, kAll, kCollide);
    ASSERT_EQ(hits.size(), 3u);
    const char* names[] = {"Ball", "Zone", "BoxA"};
    const float distances[] = {8, 24.5f, 29};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(hits[i].collider->gameObject.Name(), names[i]);
        EXPECT_NEAR(hits[i].distance, distances[i], 1e-4);
    }
    // Ten metres end at z = -10, inside Ball and well short of Zone.
    EXPECT_EQ(Physics::RaycastAll({0, 0, -20}, {0, 0, 1}, 10, kAll, kCollide).size(), 1u);
}

// The distance is how far the sphere's centre travels, and the point lies on the surface that was
// hit. In "edge" the centre passes 0.3 beside the edge at x = 1, so a radius of 0.5 touches it
// sqrt(0.25 - 0.09) = 0.4 early: z = 8.6, with normal (0.3, 0, -0.4) / 0.5. "passes beside" stays
// 0.6 away from the box, more than the radius.
TEST_F(QueryTest, SphereCastTable) {
    struct Case {
        const char* why;
        Vector3 origin;
        float radius;
        Vector3 direction;
        const char* hit;
        float distance;
        Vector3 normal, point;
    };
    const Case cases[] = {
        {"face", {0, 0, 0}, 0.5f, {0, 0, 1}, "BoxA", 8.5f, {0, 0, -1}, {0, 0, 9}},
        {"edge", {1.3f, 0, 0}, 0.5f, {0, 0, 1}, "BoxA", 8.6f, {0.6f, 0, -0.8f}, {1, 0, 9}},
        {"sphere", {0, 0, 0}, 0.5f, {0, 0, -1}, "Ball", 7.5f, {0, 0, 1}, {0, 0, -8}},
        {"capsule side", {0, 0, 0}, 0.25f, {0, -1, 0}, "Pill", 9.25f, {0, 1, 0}, {0, -9.5f, 0}},
        {"overlapping at the start", {0, 0, 8.8f}, 0.5f, {0, 0, 1}, "BoxA", 0, {0, 0, -1}, {0, 0, 9}},
        {"passes beside", {1.6f, 0, 0}, 0.5f, {0, 0, 1}, nullptr, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto hit = Physics::SphereCast(c.origin, c.radius, c.direction, 50, kDefault, kIgnore);
        if (!c.hit) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->gameObject.Name(), c.hit);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4);
        EXPECT_NEAR(Distance(hit->normal, c.normal), 0, 1e-4);
        EXPECT_NEAR(Distance(hit->point, c.point), 0, 1e-4);
    }
}

// The radii lie just to either side of the real distance. From (1.7, 8.3) to the box edge at (1,
// 9) it is 0.7 * sqrt(2) = 0.99, so 1 overlaps and 0.98 does not, although a box drawn around that
// sphere would still overlap. From x = 1.9 the capsule's tip at 1.5 is 0.4 away, between 0.35 and
// 0.45.
TEST_F(QueryTest, OverlapSphereTable) {
    struct Case {
        const char* why;
        Vector3 center;
        float radius;
        int mask;
        QueryTriggerInteraction triggers;
        std::vector<std::string> found; ///< in creation order
    };
    const Case cases[] = {
        {"two at once, in creation order", {0, 0, 7.5f}, 2.1f, kAll, kCollide, {"BoxA", "Zone"}},
        {"a box edge 1 cm deep", {1.7f, 0, 8.3f}, 1, kAll, kCollide, {"BoxA"}},
        {"a box edge 1 cm away", {1.7f, 0, 8.3f}, 0.98f, kAll, kCollide, {}},
        {"inside a box", {0, 0, 10}, 0.1f, kAll, kCollide, {"BoxA"}},
        {"scaled sphere", {0, 0, -7.5f}, 0.6f, kAll, kCollide, {"Ball"}},
        {"short of the scaled sphere", {0, 0, -7.5f}, 0.4f, kAll, kCollide, {}},
        {"capsule cap", {1.9f, -10, 0}, 0.45f, kAll, kCollide, {"Pill"}},
        {"short of the capsule cap", {1.9f, -10, 0}, 0.35f, kAll, kCollide, {}},
        {"trigger left out", {0, 0, 5}, 0.1f, kAll, kIgnore, {}},
        {"trigger", {0, 0, 5}, 0.1f, kAll, kCollide, {"Zone"}},
        {"layer masked out", {-10, 0, 10}, 0.1f, ~(1 << 8), kCollide, {}},
        {"rotated box corner", {10 + kSqrt2 + 0.05f, 0, 10}, 0.06f, kAll, kCollide, {"Diamond"}},
    };
    // Shared by all cases on purpose: the exact comparison of names would fail if a call added to
    // the earlier results instead of replacing them.
    std::vector<Collider*> found;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Physics::OverlapSphereNonAlloc(c.center, c.radius, found, c.mask, c.triggers);
        std::vector<std::string> names;
        for (Collider* col : found)
            names.push_back(col->gameObject.Name());
        EXPECT_EQ(names, c.found);
        // CheckSphere must agree with the list for the same arguments, including the cases that
        // find nothing.
        EXPECT_EQ(Physics::CheckSphere(c.center, c.radius, c.mask, c.triggers), !c.found.empty());
    }
}

TEST_F(QueryTest, BoundsAndClosestPointFollowRotationAndScale) {
    auto* diamond = GameObject::Find("Diamond")->TryGetComponent<Collider>();
    Bounds b = diamond->GetBounds();
    EXPECT_NEAR(Distance(b.center, {10, 0, 10}), 0, 1e-5);
    // Turned by 45 degrees, the half sizes of 1 become sqrt(2) along x and z, while the height
    // stays at 1.
    EXPECT_NEAR(Distance(b.extents, {kSqrt2, 1, kSqrt2}), 0, 1e-5);
    auto* scaled = GameObject::Find("Scaled")->TryGetComponent<Collider>();
    EXPECT_NEAR(Distance(scaled->GetBounds().Min(), {20, -0.5f, 9.5f}), 0, 1e-5);
    auto* box = GameObject::Find("BoxA")->TryGetComponent<Collider>();
    EXPECT_NEAR(Distance(box->ClosestPoint({0, 0, 0}), {0, 0, 9}), 0, 1e-5);
    EXPECT_EQ(box->ClosestPoint({0.5f, 0.5f, 10}), Vector3(0.5f, 0.5f, 10)); // inside: the point itself
}

// Queries see colliders come and go at once, placement changes after the next step or a sync.
TEST_F(QueryTest, QueriesFollowChangesToTheWorld) {
    auto& box = *GameObject::Find("BoxA")->TryGetComponent<BoxCollider>();
    // The same ray every time, so that a different answer can come only from the world. It ignores
    // triggers, or Zone would hide the box.
    auto ray = [] { return Physics::Raycast({0, 0, 0}, {0, 0, 1}, Infinity, kDefault, kIgnore); };
    Steps(1);

    box.transform.SetPosition({0, 0, 20});
    ASSERT_TRUE(ray());
    EXPECT_NEAR(ray()->distance, 9, 1e-4) << "placements count from the next step";
    Physics::SyncTransforms();
    // The centre at z = 20 less the half size of 1 gives 19. Below, a depth of 4 makes the half
    // size 2 and the distance 18.
    EXPECT_NEAR(ray()->distance, 19, 1e-4);
    box.size = {2, 2, 4};
    Steps(1);
    EXPECT_NEAR(ray()->distance, 18, 1e-4);

    box.SetEnabled(false);
    EXPECT_FALSE(ray());
    box.SetEnabled(true);
    EXPECT_NEAR(ray()->distance, 18, 1e-4);
    box.gameObject.SetActive(false);
    EXPECT_FALSE(ray());
    box.gameObject.SetActive(true);
    ASSERT_TRUE(ray());
    Destroy(box.gameObject);
    EXPECT_FALSE(ray()) << "destroyed this frame, still in memory, already gone for queries";

    auto& added = Box("Added", {{0, 0, 3}});
    ASSERT_TRUE(ray());
    EXPECT_EQ(ray()->collider, &added);
    EXPECT_NEAR(ray()->distance, 2.5f, 1e-4);
    Steps(1);
    // The fixture's nine colliders, less BoxA, plus Added.
    EXPECT_EQ(world.ColliderCount(), 9);
}

// Bodies report themselves through the hit, and queries see them where the last step left them.
TEST_F(QueryTest, HitsOnBodiesNameTheBodyAndItsPlacement) {
    auto& root = Object("Crate", {{0, 20, 0}});
    auto& body = root.AddComponent<Rigidbody>();
    // Without gravity the step leaves the crate at exactly y = 20, so the distance below can be
    // worked out.
    body.useGravity = false;
    auto& part = Object("Lid");
    part.transform.SetParent(&root.transform);
    part.transform.SetLocalPosition({0, 1, 0});
    part.AddComponent<BoxCollider>();
    root.AddComponent<BoxCollider>();
    Steps(1);
    // Lid's centre is at y = 21 and its top at 21.5, above the crate's own top at 20.5, so the ray
    // meets the child first. The hit names Lid as the collider but gives the transform of the
    // body's object, unlike a static hit, which gives the collider's own.
    auto hit = Physics::Raycast({0, 30, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject.Name(), "Lid");
    EXPECT_EQ(hit->rigidbody, &body);
    EXPECT_EQ(hit->transform, &root.transform);
    EXPECT_NEAR(hit->distance, 30 - 21.5f, 1e-4);
    EXPECT_EQ(hit->collider->AttachedRigidbody(), &body);
}

TEST_F(QueryTest, LayerMasksFromNames) {
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), -1);
    std::array<std::string, 32> names;
    names[0] = "Default";
    names[8] = "Enemy";
    names[9] = "Player";
    // Replaces the whole table of 32 names, so layers left empty here lose the names they had.
    Physics::SetLayerNames(names);
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), 8);
    EXPECT_EQ(LayerMask::LayerToName(9), "Player");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    // A name without a layer adds no bit: "Nobody" leaves just bits 8 and 9.
    EXPECT_EQ(LayerMask::GetMask({"Enemy", "Player", "Nobody"}), (1 << 8) | (1 << 9));
    EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "unnamed layers are not found by an empty name";
    auto hit = Physics::Raycast({-10, 0, 0}, {0, 0, 1}, Infinity, LayerMask::GetMask({"Enemy"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject.Name(), "Layer8");
    // The fixture's destructor does not reset layer names, so the test puts them back itself. The
    // first check above relies on "Ignore Raycast" being layer 2.
    names = {};
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    Physics::SetLayerNames(names);
}

TEST_F(QueryTest, NoWorldNoHits) {
    // The fixture's world still exists and would answer both queries, Zone for the ray and BoxA
    // for the sphere. That they find nothing shows that the static calls go by the current engine.
    Engine other; // current until it goes; it has no physics world
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 10}, 1).empty());
    EXPECT_EQ(PhysicsWorld::Current(), nullptr);
}

} // namespace
