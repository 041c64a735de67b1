/*
 * Target and Everything write their calls to one shared list, which tests compare or count to see
 * what ran and in which order. Each record, component and asset type names its members in a static
 * Reflect, and RegisterSceneTestTypes enters the types in the registry under the names that scene
 * text uses. The list lives as long as the process, so a test has to clear it before relying on
 * its contents.
 */
#pragma once
// Components and records that exercise every kind of value a scene file can hold, and a log of the
// lifecycle calls and operations they receive.

#include <string>
#include <vector>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/scene_event.h"

namespace scene_test {

using namespace engine;

/// Lifecycle calls and operations, as "Name.Call" or "Name.Call(argument)".
inline std::vector<std::string>& Calls() {
    // Being a local static of an inline function, this is one list for all source files, created
    // on first use.
    static std::vector<std::string> log;
    return log;
}
// Counts entries equal to the whole string, so "B.Awake" does not match "AB.Awake". Repeated calls
// are each counted.
inline int CountInLog(const std::string& entry) {
    int n = 0;
    for (const auto& e : Calls())
        n += e == entry;
    return n;
}

// The gap between 1 and 5 tells a value from a position: Angry is the third name but has the
// number 5.
enum class Mood { Calm = 0, Alert = 1, Angry = 5 };

// A plain record rather than a component; it is held by value in Everything::checkpoints, which
// puts a reference inside a list element.
struct Checkpoint {
    Vector3 position{0, 0, 0};
    int index = 0;
    Ref<Transform> spawn;
    static void Reflect(TypeBuilder<Checkpoint>& t) {
        t.Field("position", &Checkpoint::position)
            .Field("index", &Checkpoint::index)
            .Field("spawn", &Checkpoint::spawn);
    }
};

// The scalar defaults other than mood are not zero or empty, so a field left out of the text can
// be told from one that was cleared: without "fireRate" the value stays 0.1.
struct WeaponRecord {
    std::string name = "Rifle";
    int damage = 10;
    float fireRate = 0.1f;
    Mood mood = Mood::Calm;
    std::vector<float> recoil;
    static void Reflect(TypeBuilder<WeaponRecord>& t) {
        t.Field("name", &WeaponRecord::name)
            .Field("damage", &WeaponRecord::damage)
            .Field("fireRate", &WeaponRecord::fireRate)
            .Field("mood", &WeaponRecord::mood)
            .Field("recoil", &WeaponRecord::recoil);
    }
};

/// Wakes like any component and records it; receives operations from scene events.
class Target : public Behaviour {
public:
    // Both a field that scene text can set and a counter, so Hit counts on from whatever value was
    // loaded.
    int hits = 0;
    // Entries carry the name of the object, not of the component. Two components on "Holder" that
    // both wake give "Holder.Awake" twice.
    void Awake() override { Calls().push_back(gameObject.Name() + ".Awake"); }
    void Start() override { Calls().push_back(gameObject.Name() + ".Start"); }
    void Update() override { Calls().push_back(gameObject.Name() + ".Update"); }
    void Hit() {
        ++hits;
        Calls().push_back(gameObject.Name() + ".Hit");
    }
    void Add(int amount) { Calls().push_back(gameObject.Name() + ".Add(" + std::to_string(amount) + ")"); }
    // std::to_string writes six decimals, so 2.5 is logged as "Scale(2.500000)".
    void Scale(float f) { Calls().push_back(gameObject.Name() + ".Scale(" + std::to_string(f) + ")"); }
    void Label(std::string s) { Calls().push_back(gameObject.Name() + ".Label(" + s + ")"); }
    // A null argument is accepted and logged as "Follow(null)", which lets a test see that an
    // empty reference was passed on.
    void Follow(GameObject* g) {
        Calls().push_back(gameObject.Name() + ".Follow(" + (g ? g->Name() : "null") + ")");
    }
    // The operations cover no argument, an int, a float, a string and an object. The names given
    // here are the ones an event in scene text binds to.
    static void Reflect(TypeBuilder<Target>& t) {
        t.Field("hits", &Target::hits)
            .Method("Hit", &Target::Hit)
            .Method("Add", &Target::Add)
            .Method("Scale", &Target::Scale)
            .Method("Label", &Target::Label)
            .Method("Follow", &Target::Follow);
    }
};

/// A second kind of target, for "the component type behind a reference" cases.
class Marker : public Target {
public:
    std::string note;
    // Names only the added field; the link to Target's own field and operations comes from the
    // base type given at registration.
    static void Reflect(TypeBuilder<Marker>& t) { t.Field("note", &Marker::note); }
};

/// Not a Behaviour: no enabled flag.
class Plain : public Component {
public:
    int value = 0;
    static void Reflect(TypeBuilder<Plain>& t) { t.Field("value", &Plain::value); }
};

/// One field of every kind.
class Everything : public Behaviour {
public:
    bool flag = false;
    int count = 0;
    float speed = 1;
    std::string label;
    Vector2 v2{0, 0};
    Vector3 v3{0, 0, 0};
    Vector4 v4{0, 0, 0, 0};
    Color tint = Color::White;
    Quaternion turn = QuaternionIdentity();
    Mood mood = Mood::Calm;
    std::vector<int> numbers;
    // The engine's List beside the std::vector above, so both kinds of container are filled from
    // text.
    List<std::string> names;
    WeaponRecord weapon;
    std::vector<Checkpoint> checkpoints;
    Ref<GameObject> other;
    Ref<Transform> place;
    Ref<Target> target;
    Ref<Behaviour> anyBehaviour;
    // The string passed to Field is the key in scene text, so text has to use exactly this
    // spelling.
    List<Ref<GameObject>> Panel_Refrences;
    Ref<AudioClip> clip;
    Ref<Material> material;
    Ref<GameObject> prefab;
    Ref<Target> prefabTarget;
    // The events come in three forms: without an argument, with an int, and as elements of a list.
    SceneEvent onFire;
    SceneEventArg<int> onScore;
    std::vector<SceneEvent> perEntry;

    // Writes the same text as Target::Awake, so the log alone does not tell which of the two woke.
    void Awake() override { Calls().push_back(gameObject.Name() + ".Awake"); }

    // A new field needs a line here as well, since nothing else ties its name to the member.
    static void Reflect(TypeBuilder<Everything>& t) {
        t.Field("flag", &Everything::flag)
            .Field("count", &Everything::count)
            .Field("speed", &Everything::speed)
            .Field("label", &Everything::label)
            .Field("v2", &Everything::v2)
            .Field("v3", &Everything::v3)
            .Field("v4", &Everything::v4)
            .Field("tint", &Everything::tint)
            .Field("turn", &Everything::turn)
            .Field("mood", &Everything::mood)
            .Field("numbers", &Everything::numbers)
            .Field("names", &Everything::names)
            .Field("weapon", &Everything::weapon)
            .Field("checkpoints", &Everything::checkpoints)
            .Field("other", &Everything::other)
            .Field("place", &Everything::place)
            .Field("target", &Everything::target)
            .Field("anyBehaviour", &Everything::anyBehaviour)
            .Field("Panel_Refrences", &Everything::Panel_Refrences)
            .Field("clip", &Everything::clip)
            .Field("material", &Everything::material)
            .Field("prefab", &Everything::prefab)
            .Field("prefabTarget", &Everything::prefabTarget)
            .Field("onFire", &Everything::onFire)
            .Field("onScore", &Everything::onScore)
            .Field("perEntry", &Everything::perEntry);
    }
};

/// A surface asset of "another module", registered only through the generic asset registration.
class Surface : public Asset {
public:
    float friction = 0.6f;
    float bounciness = 0;
    static void Reflect(TypeBuilder<Surface>& t) {
        t.Field("friction", &Surface::friction).Field("bounciness", &Surface::bounciness);
    }
};

// The fixture calls this before each test, so these registrations are repeated within one process.
// The second template argument names the base type, as with Marker and Target.
inline void RegisterSceneTestTypes() {
    auto& r = TypeRegistry::Get();
    // Repeats the names and numbers of Mood by hand; a new enumerator has to be added in both
    // places.
    r.RegisterEnum<Mood>("Mood", {{"Calm", 0}, {"Alert", 1}, {"Angry", 5}});
    r.Register<Checkpoint>("Checkpoint");
    r.Register<WeaponRecord>("WeaponRecord");
    r.Register<Target, Behaviour>("Target");
    r.Register<Marker, Target>("Marker");
    r.Register<Plain, Component>("Plain");
    r.Register<Everything, Behaviour>("Everything");
    RegisterAssetType<Surface>("Surface");
}

} // namespace scene_test
