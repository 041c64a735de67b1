// Messages by method name, scene events, reflection and placement.
#include <gtest/gtest.h>

#include "platform/engine/core/core_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/scene_event.h"
#include "platform/engine/log/log.h"

using namespace engine;

namespace {

// Registered as an enum in the fixture, which lets an integer value reach a method that takes a
// Mode.
enum class Mode { Walk, Drive };

// A receiver that writes down what reaches it. Messages and bound events find methods by the names
// given in Reflect, so a new method must be added there before a test can call it by name.
class Health : public Behaviour {
public:
    float hp = 100;
    std::vector<std::string> seen;
    static void Reflect(TypeBuilder<Health>& t) {
        t.Field("hp", &Health::hp)
            .Method("ChangeHealth", &Health::ChangeHealth)
            .Method("Poke", &Health::Poke)
            .Method("Named", &Health::Named)
            .Method("SetMode", &Health::SetMode)
            .Method("Fail", &Health::Fail);
    }
    // The owner's name goes into the entry so that a test can tell which receiver was called; the
    // delta is cut to a whole number for the text alone.
    void ChangeHealth(float delta) { hp += delta; seen.push_back(gameObject.Name() + ":" + std::to_string(static_cast<int>(delta))); }
    void Poke() { seen.push_back("poke"); }
    void Named(std::string s) { seen.push_back(s); }
    void SetMode(Mode m) { seen.push_back(m == Mode::Drive ? "drive" : "walk"); }
    // Notes that it was entered and then uses an empty reference, which raises a ScriptError. The
    // caller has to contain it, and the entry made before the failure stays.
    void Fail() {
        seen.push_back("fail-start");
        Ref<Health> none;
        none->Poke();
    }
};

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreTypes();
        auto& r = TypeRegistry::Get();
        r.RegisterEnum<Mode>("Mode", {{"Walk", 0}, {"Drive", 1}});
        r.Register<Health, Behaviour>("Health");
    }
    Engine engine;
};

TEST_F(DispatchTest, MessagesGoUpwardsToDisabledReceiversAndNeedNoReceiver) {
    auto& body = engine.CreateObject("Body");
    auto& arm = engine.CreateObject("Arm");
    arm.transform.SetParent(&body.transform);
    auto& bodyHealth = body.AddComponent<Health>();
    auto& armHealth = arm.AddComponent<Health>();
    armHealth.SetEnabled(false);

    // Starts at the arm itself and climbs to the body, so both drop from 100 to 90. The arm's
    // component is disabled and still receives it: messages do not look at the enabled flag.
    arm.SendMessageUpwards("ChangeHealth", -10.0f);
    EXPECT_FLOAT_EQ(armHealth.hp, 90);
    EXPECT_FLOAT_EQ(bodyHealth.hp, 90);
    EXPECT_EQ(armHealth.seen, (std::vector<std::string>{"Arm:-10"}));

    LogCapture log;
    arm.SendMessage("NoSuchMethod", 1.0f); // needs no receiver: silent
    EXPECT_EQ(log.Errors(), 0);
    // The last argument demands a receiver, which turns the silent miss above into one logged
    // error.
    arm.SendMessage("NoSuchMethod", 1.0f, true);
    EXPECT_EQ(log.Errors(), 1);
    // Broadcasting runs the other way, from the body down to its child.
    body.BroadcastMessage("Poke");
    EXPECT_EQ(bodyHealth.seen.back(), "poke");
    EXPECT_EQ(armHealth.seen.back(), "poke");
}

TEST_F(DispatchTest, MessageArgumentsConvertOrFailContained) {
    auto& g = engine.CreateObject("G");
    auto& h = g.AddComponent<Health>();
    LogCapture log;
    g.SendMessage("ChangeHealth", 5);          // an int where a float is taken
    g.SendMessage("ChangeHealth", "lots");     // a string is not a number: one error line
    // 100 plus 5. The failed conversion happens before the method is entered, so the second
    // message changes nothing.
    EXPECT_FLOAT_EQ(h.hp, 105);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(log.Contains("expected float, found \"lots\""));
    // The error names type, method and object, which is what someone needs to find a bad binding
    // in a scene.
    EXPECT_TRUE(log.Contains("Health.ChangeHealth on \"G\""));
}

TEST_F(DispatchTest, SceneEventRunsListenersInOrderContainingAFailingOne) {
    auto& a = engine.CreateObject("A");
    auto& b = engine.CreateObject("B");
    auto& ha = a.AddComponent<Health>();
    auto& hb = b.AddComponent<Health>();
    auto& gone = engine.CreateObject("Gone").AddComponent<Health>();
    SceneEvent event;
    event.Invoke(); // empty: nothing happens
    // Bound first so that the listeners after it prove that a failure does not end the round.
    event.Bind(ha, "Fail");
    event.Bind(gone, "Poke");
    event.Bind(hb, "Named", EventListener::Mode::Fixed, Value("fixed"));
    // An event can bind to the object as well as to a component. This one deactivates B before the
    // next listener runs, and that listener on B is still called.
    event.Bind(b, "SetActive", EventListener::Mode::Fixed, Value(false));
    // The fixed integer 1 is converted to Mode::Drive when the method is called.
    event.Bind(hb, "SetMode", EventListener::Mode::Fixed, Value(1));
    int code = 0;
    event.AddListener([&] { ++code; });
    // Destroying empties references at once, but the component stays in memory until the end of a
    // frame. No frame is stepped here, so its call list can still be read below.
    Destroy(gone.gameObject);

    LogCapture log;
    event.Invoke();
    EXPECT_EQ(ha.seen, (std::vector<std::string>{"fail-start"}));
    EXPECT_EQ(hb.seen, (std::vector<std::string>{"fixed", "drive"}));
    EXPECT_FALSE(b.ActiveSelf());
    EXPECT_EQ(code, 1);
    // The single error comes from Fail. The listener whose target was destroyed is passed over
    // without a message.
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(gone.seen.empty());
}

TEST_F(DispatchTest, CopiedEventKeepsBoundListenersButNotCodeOnes) {
    auto& h = engine.CreateObject("G").AddComponent<Health>();
    SceneEvent original;
    original.Bind(h, "Poke");
    int code = 0;
    original.AddListener([&] { ++code; });
    SceneEvent copy = original;
    copy.Invoke();
    EXPECT_EQ(h.seen, (std::vector<std::string>{"poke"}));
    // The code listener stayed behind with the original, so the counter it captured is untouched.
    EXPECT_EQ(code, 0);
}

TEST_F(DispatchTest, EventWithArgumentPassesItOrTheFixedOne) {
    auto& g = engine.CreateObject("G");
    auto& h = g.AddComponent<Health>();
    SceneEventArg<float> event;
    // This listener takes the value given to Invoke, the next one ignores it and uses its own.
    // Starting from 100, -30 and then +1 leave 71.
    event.Bind(h, "ChangeHealth", EventListener::Mode::EventArgument);
    event.Bind(h, "ChangeHealth", EventListener::Mode::Fixed, Value(1.0f));
    float received = 0;
    event.AddListener([&](const float& v) { received = v; });
    event.Invoke(-30.0f);
    EXPECT_FLOAT_EQ(h.hp, 71);
    EXPECT_FLOAT_EQ(received, -30);
    // An unknown method is refused while binding, so the mistake surfaces before the event is ever
    // invoked.
    EXPECT_THROW(event.Bind(h, "Missing"), ScriptError);
}

TEST_F(DispatchTest, ReflectionReadsAndWritesFieldsAndFindsInheritedOperations) {
    const TypeInfo* type = TypeRegistry::Get().Find("Health");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsA(TypeRegistry::Get().Find("Behaviour")));
    // The enabled property can be reached as an operation, and the search goes on into the base
    // type.
    EXPECT_NE(type->FindOperation("enabled"), nullptr); // from Behaviour
    auto& g = engine.CreateObject("G");
    // Adding by type information returns the base Component, so the field access below goes
    // through self() to get the address of the concrete type.
    Component& c = g.AddComponent(*type);
    const FieldInfo* hp = type->FindField("hp");
    ASSERT_NE(hp, nullptr);
    hp->set(type->self(&c), Value(12.5f));
    EXPECT_FLOAT_EQ(static_cast<Health&>(c).hp, 12.5f);
    EXPECT_EQ(hp->get(type->self(&c)), Value(12.5f));
    // Direct reflection calls throw to the caller; unlike message dispatch, they do not turn a bad
    // value into a log line.
    EXPECT_THROW(hp->set(type->self(&c), Value("x")), ScriptError);
    type->FindOperation("enabled")->invoke(c, Value(false));
    EXPECT_FALSE(c.Enabled());
    EXPECT_EQ(TypeRegistry::EnumOf<Mode>()->Find("Drive"), 1);
}

// A plain record, not a component: it is registered without a base type and lives by value inside
// a list.
struct Checkpoint {
    Vector3 position{0, 0, 0};
    int order = 0;
    static void Reflect(TypeBuilder<Checkpoint>& t) {
        t.Field("position", &Checkpoint::position).Field("order", &Checkpoint::order);
    }
};

// Covers two shapes of field that scene data needs: a list of records and a reference to a
// component elsewhere.
class Map : public Behaviour {
public:
    List<Checkpoint> points;
    Ref<Health> target;
    static void Reflect(TypeBuilder<Map>& t) { t.Field("points", &Map::points).Field("target", &Map::target); }
};

TEST_F(DispatchTest, RecordListsAndReferencesRoundTripThroughValues) {
    TypeRegistry::Get().Register<Checkpoint>("Checkpoint");
    TypeRegistry::Get().Register<Map, Behaviour>("Map");
    auto& g = engine.CreateObject("G");
    auto& map = g.AddComponent<Map>();
    auto& h = engine.CreateObject("H").AddComponent<Health>();
    const TypeInfo& type = *TypeRegistry::Of<Map>();

    Value::RecordValue cp;
    // A record value is a set of name and value pairs matched against the reflected field names.
    cp.fields = {{"position", Value(Vector3{1, 2, 3})}, {"order", Value(2)}};
    type.FindField("points")->set(&map, Value(Value::List{Value(cp)}));
    // A reference is set from the target's id and resolves to the live component.
    type.FindField("target")->set(&map, Value(h.Id()));
    ASSERT_EQ(map.points.size(), 1u);
    EXPECT_EQ(map.points[0].order, 2);
    EXPECT_EQ(map.target.Get(), &h);
    // A reference to a component of the wrong type is refused, not cast.
    EXPECT_THROW(type.FindField("target")->set(&map, Value(g.Id())), ScriptError);
    Destroy(h.gameObject);
    EXPECT_FALSE(map.target);
}

// Traces one point through a parent's scale, rotation and position. The child's local (0, 0, 1)
// becomes (0, 0, 2) at scale 2, the 90 degree turn about y swings it to (2, 0, 0), and the
// parent's position moves it to x = 12, z = 0.
TEST_F(DispatchTest, PlacementComposesThroughParents) {
    auto& parent = engine.CreateObject("P");
    auto& child = engine.CreateObject("C");
    parent.transform.SetPosition({10, 0, 0});
    parent.transform.SetRotation(Euler(0, 90, 0));
    parent.transform.SetLocalScale({2, 2, 2});
    // Passing false keeps the child's local values and lets its world placement change; the
    // default does the opposite.
    child.transform.SetParent(&parent.transform, false);
    child.transform.SetLocalPosition({0, 0, 1});
    EXPECT_NEAR(child.transform.Position().x, 12, 1e-5);
    EXPECT_NEAR(child.transform.Position().z, 0, 1e-5);
    EXPECT_NEAR(child.transform.Forward().x, 1, 1e-5);
    Vector3 world = child.transform.Position();
    child.transform.SetParent(nullptr); // keeps the world placement
    EXPECT_NEAR(Distance(child.transform.Position(), world), 0, 1e-5);
    // On detaching, the former parent's scale goes into the child's own, since there is no parent
    // left to supply it.
    EXPECT_NEAR(child.transform.LossyScale().x, 2, 1e-5);
    EXPECT_EQ(engine.ActiveScene()->Roots().size(), 2u);
    EXPECT_NEAR(Distance(parent.transform.InverseTransformPoint(parent.transform.TransformPoint({1, 2, 3})),
                         Vector3{1, 2, 3}),
                0, 1e-5);
    child.transform.SetParent(&parent.transform);
    EXPECT_EQ(parent.transform.Find("C"), &child.transform);
    // There is one child, so index 1 is out of range and throws.
    EXPECT_THROW(parent.transform.GetChild(1), ScriptError);
    // The child now hangs below the parent, so this would close a loop in the hierarchy; it is
    // refused.
    EXPECT_THROW(parent.transform.SetParent(&child.transform), ScriptError);
}

// Plays a scripted device through six frames and samples the key state after each step. A key's
// down and up flags last one frame, so the samples must be taken frame by frame.
TEST(ScriptedDevice, DownAndUpAreTrueInExactlyOneFrame) {
    Engine engine;
    ScriptedInput device;
    engine.GetInput().SetDevice(&device);
    // Waits are counted in frames. The tap takes frame 1, Q and the axis follow in frame 3, and
    // the release comes two frames later in frame 5.
    device.Tap(KeyCode::Space).Wait(1).Hold(KeyCode::Q).SetAxis("Mouse X", 0.5f).Wait(2).Release(KeyCode::Q);
    struct Row {
        bool down, held, up, q;
    };
    std::vector<Row> rows;
    for (int i = 0; i < 6; ++i) {
        engine.Step(1.0 / 60);
        rows.push_back({Input::GetKeyDown(KeyCode::Space), Input::GetKey(KeyCode::Space), Input::GetKeyUp(KeyCode::Space),
                        Input::GetKey(KeyCode::Q)});
    }
    // frame: 1 space down, 2 space up, 3 q down, 4 q held, 5 q released (held for exactly 2 frames)
    EXPECT_TRUE(rows[0].down && rows[0].held);
    EXPECT_TRUE(rows[1].up && !rows[1].held && !rows[1].down);
    EXPECT_TRUE(!rows[2].up && rows[2].q);
    EXPECT_TRUE(rows[3].q);
    EXPECT_FALSE(rows[4].q);
    EXPECT_FALSE(rows[5].q);
    // The axis was set in frame 3 and is never changed again, so it still holds its value after
    // the script has run out.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Unknown"), 0);
    // An unknown axis reads as zero, but a touch that does not exist is an error.
    EXPECT_THROW(Input::GetTouch(0), ScriptError);
}

} // namespace
