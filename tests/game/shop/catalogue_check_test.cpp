// Designer mistakes in the catalogue are content errors with the file and the pointer: negative or absurd
// prices, gun indices and category indices, as fields, inside records and lists, and as bound arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/framework_types.h"
#include "game/services/services_types.h"
#include "game/shop/shop_types.h"
#include "platform/engine/engine_types.h"
#include "platform/engine/log/log.h"
#include "platform/engine/scene/content_check.h"
#include "platform/kits/fps/fps_kit_types.h"

namespace {

TEST(CatalogueCheck, OutOfBoundsPricesAndIndicesAreErrorsWithFileAndPointer) {
    // The types are registered before the check runs, so that the checker knows the shop's fields
    // and the ranges they allow.
    engine::RegisterEngineTypes();
    kits::fps::RegisterFpsKitTypes();
    Kv::RegisterFrameworkTypes();
    RegisterGameServicesTypes();
    RegisterShopTypes();
    engine::LogCapture capture;
    engine::ContentCheck check = engine::CheckContent(FPS_SHOP_BAD_DATA);
    const std::string text = check.diagnostics.ToString();
    EXPECT_FALSE(check.Clean());
    const std::string file = "scenes/store.json: ";
    // Each entry is a JSON pointer with the start of its message. They are searched for as
    // substrings, so their order in the report does not matter. The first one stops after the
    // pointer and leaves the wording open.
    const std::vector<std::string> expected = {
        "/objects/0/components/0/fields/CurrentActiveType: ",
        "/objects/0/components/0/fields/SMG_2/0/Price: -5 is out of range",
        "/objects/0/components/0/fields/SMG_2/0/Attachments/1/Price: 2000000000 is out of range",
        "/objects/0/components/0/fields/SMG_2/0/Textures/0/Price: -1 is out of range",
        "/objects/0/components/0/fields/SMG_2/1/WeaponIndex: 500 is out of range",
        "/objects/1/components/0/fields/Prices/1: -300 is out of range",
        "/objects/2/components/0/fields/onClick/0/argument: 5 is out of range",
    };
    // The searched text joins file, pointer and message, as in "scenes/store.json:
    // /objects/1/components/0/fields/Prices/1: -300 is out of range".
    for (const std::string& line : expected)
        EXPECT_NE(text.find(file.substr(0, file.size() - 2) + ": " + line), std::string::npos)
            << "missing: " << line << "\nin:\n"
            << text;
    // The valid neighbours of the bad values must stay unreported. Only the pointer is searched
    // for, so a complaint of whatever kind about them fails the test.
    EXPECT_EQ(text.find("SMG_2/0/Attachments/0"), std::string::npos) << "100 is a fair price";
    EXPECT_EQ(text.find("onClick/1"), std::string::npos) << "category 4 exists";
    EXPECT_EQ(text.find("SMG_2/1/Price"), std::string::npos);
}

} // namespace
