/*
 * Exercises the Kv_Extensions helpers and Kv_MinMaxRange's random draw against small,
 * hand-computed inputs. The angle, layer, vector, array and list helpers work on plain values, so
 * their tests call them directly, often from a table of cases. The helpers that walk objects run
 * on the KvExtensionsObjects fixture, which registers the component types first and then builds a
 * small tree with two objects of the same name. GoogleTest constructs that fixture anew for each
 * test, so layers, active flags and scales changed in one test do not reach the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/framework/framework_types.h"
#include "game/framework/kv_extensions.h"
#include "game/framework/kv_min_max_range.h"
#include "platform/engine/core/core_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_types.h"

namespace {

using Kv::Kv_Extensions;
using engine::Vector3;

TEST(KvExtensionsAngles, ClampAngleBringsIntoOneTurnThenClamps) {
    struct Case {
        float angle, min, max, expected;
    };
    // The last row has an angle so large that subtracting 360 no longer changes a float, so the
    // result has to come from a remainder. The bounds of 1000 are wider than a turn and let that
    // remainder through unclamped.
    const Case cases[] = {
        {725, -90, 90, 5},     // 725 -> 365 -> 5
        {-400, -30, 30, -30},  // -400 -> -40 -> clamped
        {360, -720, 720, 360}, // the ends of the turn stay
        {-360, -720, 720, -360},
        {45, 0, 90, 45},
        {100, 0, 90, 90},
        {20, 50, 10, 50},      // min above max: below min gives min
        {70, 50, 10, 10},      // ... and the rest gives max
        {1e30f, -1000, 1000, std::fmod(1e30f, 360.0f)},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Kv_Extensions::ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.angle << " in [" << c.min << ", " << c.max << "]";
    // A non-finite angle ends in the clamp, not in an endless loop.
    EXPECT_EQ(Kv_Extensions::ClampAngle(std::numeric_limits<float>::infinity(), -10, 10), 10);
    // A remainder taken with std::fmod would turn either infinity into NaN and lose its sign.
    // Expecting 10 for one and -10 for the other shows that the sign survives up to the clamp.
    EXPECT_EQ(Kv_Extensions::ClampAngle(-std::numeric_limits<float>::infinity(), -10, 10), -10);
}

TEST(KvExtensionsAngles, NormalizeAngleWrapsEachComponentOnce) {
    struct Case {
        Vector3 in, expected;
    };
    // One turn at most is added or removed per component: 190 - 360 = -170 and -200 + 360 = 160.
    // Exactly 180 or -180 is left alone, and 540 stops at 180 after its single step.
    const Case cases[] = {
        {{190, -200, 90}, {-170, 160, 90}},
        {{180, -180, 0}, {180, -180, 0}},
        {{540, -540, 181}, {180, -180, -179}}, // once only
    };
    for (const Case& c : cases) {
        Vector3 out = Kv_Extensions::NormalizeAngle(c.in);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(out[i], c.expected[i]) << "component " << i;
    }
}

TEST(KvExtensionsLayers, ContainsLayerTestsTheBitModulo32) {
    struct Case {
        int mask, layer;
        bool expected;
    };
    // Layer -1 reaches bit 31 because its low five bits are all ones. The mask 0x80000000 does not
    // fit a positive int, hence the cast from unsigned.
    const Case cases[] = {
        {0b1010, 1, true}, {0b1010, 3, true}, {0b1010, 2, false}, {0, 0, false},
        {0b1010, 33, true},                      // 33 mod 32 = 1
        {static_cast<int>(0x80000000u), 31, true}, {static_cast<int>(0x80000000u), -1, true},
        {~0, 17, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kv_Extensions::ContainsLayer(c.mask, c.layer), c.expected) << c.mask << " layer " << c.layer;
}

TEST(KvExtensionsVectors, DifferenceIsOtherMinusThis) {
    // 4 - 1, 4 - 2 and 4 - 3 give (3, 2, 1); with the operands swapped the signs would flip.
    Vector3 d = Kv_Extensions::Difference({1, 2, 3}, {4, 4, 4});
    EXPECT_EQ(d, Vector3(3, 2, 1));
}

TEST(KvExtensionsArrays, AppendKeepsOrderAndRefusesAnAbsentArray) {
    const std::vector<int> a{1, 2}, b{3, 4, 5}, empty;
    EXPECT_EQ(Kv_Extensions::Append(a, &b), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Kv_Extensions::Append(empty, &b), b);
    EXPECT_EQ(Kv_Extensions::Append(a, &empty), a);
    // Caught by hand because the message matters as well as the type. The explicit <int> is there
    // since nullptr has no element type to deduce.
    try {
        Kv_Extensions::Append<int>(a, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const engine::ScriptError& e) {
        EXPECT_STREQ(e.what(), "The appended object cannot be null");
    }
}

TEST(KvExtensionsArrays, CopyAndConversionsBetweenListsAndArrays) {
    // vCopy: absent stays absent, an empty list comes back itself, a filled one is a new list.
    EXPECT_EQ(Kv_Extensions::vCopy(Kv::Kv_List<int>{}), nullptr);
    auto empty = std::make_shared<engine::List<int>>();
    // Comparing shared pointers compares identity, so this asks for the same list object and not
    // merely another empty one.
    EXPECT_EQ(Kv_Extensions::vCopy(empty), empty);
    auto one = std::make_shared<engine::List<int>>(engine::List<int>{7});
    auto copy = Kv_Extensions::vCopy(one);
    // Must stop the test on failure: if both pointers named one list, the push_back below would
    // change the original too.
    ASSERT_NE(copy, one);
    EXPECT_EQ(*copy, *one);
    copy->push_back(8);
    EXPECT_EQ(one->Length(), 1) << "the copy is its own list";

    const std::vector<int> array{3, 1, 2};
    EXPECT_EQ(Kv_Extensions::vToList(&array)->Items(), array);
    // Unlike vCopy, an absent array becomes an empty list here, so the result can be dereferenced.
    EXPECT_TRUE(Kv_Extensions::vToList<int>(nullptr)->empty());
    const std::vector<int> none;
    EXPECT_TRUE(Kv_Extensions::vToList(&none)->empty());
    EXPECT_EQ(Kv_Extensions::vToArray(engine::List<int>{4, 5}), (std::vector<int>{4, 5}));
}

class KvExtensionsObjects : public ::testing::Test {
protected:
    KvExtensionsObjects() {
        engine::RegisterCoreTypes();
        engine::RegisterPhysicsTypes();
        Kv::RegisterFrameworkTypes();
        // root -> a -> (a1 -> a11), b -> (x); a11 and x are both named "x".
        root = &engine.CreateObject("root");
        a = Child(*root, "a");
        a1 = Child(*a, "a1");
        a11 = Child(*a1, "x");
        b = Child(*root, "b");
        bx = Child(*b, "x");
    }
    // Children are attached in call order, which puts a before b under root. The depth-first
    // expectations depend on that order.
    engine::GameObject* Child(engine::GameObject& parent, const std::string& name) {
        auto& g = engine.CreateObject(name);
        g.transform.SetParent(&parent.transform);
        return &g;
    }
    engine::Engine engine;
    engine::GameObject *root, *a, *a1, *a11, *b, *bx;
};

TEST_F(KvExtensionsObjects, FindChildByNameIsDepthFirstAndIsChildWantsThatVeryObject) {
    EXPECT_EQ(Kv_Extensions::FindChildByNameRecursive(root->transform, "root"), &root->transform);
    // The x under b is nearer to the root, but the search finishes the whole branch of a first. A
    // breadth-first search would return bx instead.
    EXPECT_EQ(Kv_Extensions::FindChildByNameRecursive(root->transform, "x"), &a11->transform);
    EXPECT_EQ(Kv_Extensions::FindChildByNameRecursive(root->transform, "nobody"), nullptr);

    EXPECT_TRUE(Kv_Extensions::isChild(root->transform, &a11->transform));
    EXPECT_FALSE(Kv_Extensions::isChild(root->transform, &bx->transform)) << "a namesake is found first";
    EXPECT_TRUE(Kv_Extensions::isChild(b->transform, &bx->transform));
    EXPECT_FALSE(Kv_Extensions::isChild(root->transform, nullptr));
}

TEST_F(KvExtensionsObjects, LayersGoDownTheTreeAndActivationOnlyToDirectChildren) {
    Kv_Extensions::SetLayerRecursively(*a, 9);
    EXPECT_EQ(a->Layer(), 9);
    EXPECT_EQ(a1->Layer(), 9);
    EXPECT_EQ(a11->Layer(), 9);
    EXPECT_EQ(b->Layer(), 0);
    EXPECT_EQ(root->Layer(), 0);

    // Switched off beforehand so the last check can show that reactivating root's children does
    // not reach this deep.
    a11->SetActive(false);
    Kv_Extensions::SetActiveChildren(*root, false);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_TRUE(a1->ActiveSelf()) << "grandchildren keep their own flag";
    Kv_Extensions::SetActiveChildren(*root, true);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_TRUE(a1->ActiveInHierarchy());
    EXPECT_FALSE(a11->ActiveSelf());
}

TEST_F(KvExtensionsObjects, BoxSizeScalesWithTheWorldScale) {
    // World scale of a1 is (2, 1, 1) times (1, 3, 0.5) = (2, 3, 0.5). Applied to the box size (1,
    // 2, 4) it gives (2, 6, 2).
    root->transform.SetLocalScale({2, 1, 1});
    a->transform.SetLocalScale({1, 3, 0.5f});
    auto& box = a1->AddComponent<engine::BoxCollider>();
    box.size = {1, 2, 4};
    EXPECT_EQ(Kv_Extensions::BoxSize(box), Vector3(2, 6, 2));
}

TEST(KvMinMaxRange, RandomValuesStayBetweenTheEndsInEitherOrder) {
    engine::Engine engine;
    for (auto range : {Kv::Kv_MinMaxRange{2, 5}, Kv::Kv_MinMaxRange{5, 2}, Kv::Kv_MinMaxRange{3, 3}}) {
        float lo = std::min(range.rangeStart, range.rangeEnd), hi = std::max(range.rangeStart, range.rangeEnd);
        bool sawDifferent = false;
        float first = range.GetRandomValue();
        for (int i = 0; i < 200; ++i) {
            float v = range.GetRandomValue();
            EXPECT_GE(v, lo);
            EXPECT_LE(v, hi);
            sawDifferent |= v != first;
        }
        // A range with distinct ends has to vary within 200 draws, so a constant result fails; the
        // range 3 to 3 must never vary.
        EXPECT_EQ(sawDifferent, lo != hi);
    }
}

} // namespace
