/*
 * Checks the named asset registry, creation of assets through reflected types, material copies and
 * template instances. The fixture gives each test an empty registry of its own, while type
 * registrations go into the process-wide TypeRegistry. Assets made through the registry are handed
 * out as plain pointers, so what happens after removal is observed through a Ref instead. The
 * template test also needs an engine, because the template's root and its copies are game objects.
 */
#include <gtest/gtest.h>

#include "platform/engine/assets/asset_registry.h"
#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/core_types.h"
#include "platform/engine/core/engine.h"

using namespace engine;

namespace {

// A surface type of "another module": data can make it by name once it is registered as an asset type.
class Grip : public Asset {
public:
    float friction = 0.6f;
    static void Reflect(TypeBuilder<Grip>& t) { t.Field("friction", &Grip::friction); }
};

class AssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreTypes();
        RegisterAssetTypes();
        // Runs again before each test against the same TypeRegistry, so registering one type under
        // one name repeatedly has to be harmless.
        RegisterAssetType<Grip>("Grip");
    }
    AssetRegistry assets;
};

TEST_F(AssetTest, NamesAreUniqueAndLookupsCheckTheType) {
    AudioClip* click = assets.Create<AudioClip>("Click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(assets.Create<Texture>("Click"), nullptr);           // the name is taken
    EXPECT_EQ(assets.Add(std::make_unique<AudioClip>()), nullptr); // nameless
    EXPECT_EQ(assets.Find("Click"), click);
    EXPECT_EQ(assets.Find<AudioClip>("Click"), click);
    // The name exists but holds an AudioClip, so the typed look-up yields null instead of a
    // miscast pointer.
    EXPECT_EQ(assets.Find<Texture>("Click"), nullptr);
    EXPECT_EQ(assets.Find("Missing"), nullptr);
    // The two refused additions left nothing behind in the registry.
    EXPECT_EQ(assets.Count(), 1u);
}

TEST_F(AssetTest, ReferencesReadEmptyOnceTheAssetIsRemoved) {
    Ref<AudioClip> ref(assets.Create<AudioClip>("Click"));
    ASSERT_TRUE(ref);
    EXPECT_TRUE(assets.Remove("Click"));
    EXPECT_FALSE(ref);
    // The first call already took the name out, so a second removal reports false.
    EXPECT_FALSE(assets.Remove("Click"));
}

TEST_F(AssetTest, AnyRegisteredAssetTypeIsMadeByNameAndSetThroughReflection) {
    const TypeInfo* type = TypeRegistry::Get().Find("Grip");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(IsAssetType(*type));
    std::unique_ptr<Asset> made = CreateAsset(*type);
    ASSERT_NE(dynamic_cast<Grip*>(made.get()), nullptr);
    const FieldInfo* friction = type->FindField("friction");
    ASSERT_NE(friction, nullptr);
    // The setter works on the type that declares the field, so the base pointer first goes through
    // that type's self().
    friction->set(friction->owner->self(made.get()), Value(0.2f));
    EXPECT_FLOAT_EQ(static_cast<Grip&>(*made).friction, 0.2f);
    // Asset itself and component types are not made this way.
    EXPECT_EQ(CreateAsset(*TypeRegistry::Of<Asset>()), nullptr);
    EXPECT_EQ(CreateAsset(*TypeRegistry::Of<Transform>()), nullptr);
}

TEST_F(AssetTest, MaterialCopyIsANewAssetWithItsOwnValues) {
    Texture* rust = assets.Create<Texture>("Rust");
    Material* metal = assets.Create<Material>("Metal");
    metal->color = Color::Red;
    metal->SetTexture("_BumpMap", rust);
    metal->SetColor("_EmissionColor", Color::Blue);
    Material copy(*metal);
    // A copy keeps the name but gets a fresh id; it lives on the stack and is not entered in the
    // registry, where "Metal" is already taken.
    EXPECT_NE(copy.Id(), metal->Id());
    EXPECT_EQ(copy.Name(), "Metal");
    copy.color = Color::Green;
    copy.SetColor("_EmissionColor", Color::Yellow);
    EXPECT_EQ(metal->color, Color::Red);
    EXPECT_EQ(metal->GetColor("_EmissionColor"), Color::Blue);
    // Textures are shared by reference: the copy points at the same Rust asset, while its colours
    // are separate values.
    EXPECT_EQ(copy.GetTexture("_BumpMap"), rust);
    // An unset colour reads as white, so HasColor is the way to tell it from a colour that was set
    // to white.
    EXPECT_EQ(copy.GetColor("_Missing"), Color::White);
    EXPECT_FALSE(copy.HasColor("_Missing"));
}

TEST_F(AssetTest, TemplateInstancesAreIndependentObjects) {
    Engine engine;
    TemplateAsset* bullet = assets.Create<TemplateAsset>("Bullet");
    EXPECT_THROW(bullet->Instantiate({0, 0, 0}, QuaternionIdentity()), ScriptError); // nothing loaded yet
    GameObject& root = engine.CreateTemplate("Bullet");
    bullet->SetRoot(&root);
    GameObject& a = bullet->Instantiate({1, 0, 0}, QuaternionIdentity());
    GameObject& b = bullet->Instantiate({2, 0, 0}, QuaternionIdentity());
    EXPECT_NE(&a, &b);
    EXPECT_NE(&a, &root);
    a.SetName("moved");
    // The copy took its name from the template root, and renaming its sibling does not reach it.
    EXPECT_EQ(b.Name(), "Bullet");
    EXPECT_FLOAT_EQ(b.transform.Position().x, 2);
    EXPECT_TRUE(a.ActiveInHierarchy());
}

} // namespace
