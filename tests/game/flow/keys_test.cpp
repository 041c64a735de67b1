// The stored-key register: the patterned keys glue plain decimal numbers to their literal parts; keys are
// exact, case included.
#include <gtest/gtest.h>

#include "game/flow/keys.h"

TEST(StoredKeys, PatternedKeysGlueThePlainNumberToTheirWord) {
    struct Case {
        std::string key;
        const char* expected;
    } cases[] = {
        {keys::Unlocked(4), "4Unlocked"},
        {keys::Unlocked(12), "12Unlocked"},
        {keys::Gun(7), "Gun7"},
        {keys::WeaponIsUnlock(7), "WeaponIsUnlock7"},
        {keys::RedDot(7), "7RedDot"},
        {keys::Holographic(0), "0Holographic"},
        {keys::Silencer(3), "3Silencer"},
        {keys::CurrentSight(7), "7CurrentSight"},
        {keys::HasSilencer(10), "10HasSilencer"},
        {keys::Texture(1, 10), "1Texture10"},
        {keys::Texture(11, 0), "11Texture0"},
        {keys::CurrentTexture(7), "7CurrentTexture"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, c.expected);
    EXPECT_NE(keys::words::Unlocked, keys::words::UnLocked) << "two stored words, compared exactly";
}
