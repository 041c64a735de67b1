#pragma once
// The register of stored keys: every key the game keeps in the settings store, named once. Readers and
// writers use these names; the default of each read stays at the reading site, because different readers
// of the same key use different defaults on purpose. Patterned keys glue a plain decimal number (no sign,
// no leading zeros) to their literal part: Unlocked(4) is "4Unlocked", Texture(1, 10) is "1Texture10".
//
// Contents: mission progress and settings, guns and skins, the stored words.

#include <string>
#include <string_view>

namespace keys {

// --- Mission progress, settings and interface flags

/// int: the zero-based level index the gameplay scene plays; 10 is the survival mode.
inline constexpr std::string_view LevelSelected = "LevelSelected";
/// Presence flag "Done": the level (or chapter) with this one-based number is open.
inline std::string Unlocked(int levelNumber) {
    return std::to_string(levelNumber) + "Unlocked";
}
/// int: the chapter last chosen in the menu; written, never read.
inline constexpr std::string_view ChapterSelected = "ChapterSelected";
/// string "On" or "Off": the sound setting.
inline constexpr std::string_view Audio = "Audio";
/// int: 1 asks the menu to open on the gun panel, 2 once that request was served.
inline constexpr std::string_view gunpanal = "gunpanal";
/// int: the coin balance.
inline constexpr std::string_view Coins = "Coins";
/// int: a second balance nothing writes.
inline constexpr std::string_view Cash = "Cash";
/// int: lifetime kills.
inline constexpr std::string_view TotalEnemiesKilled = "TotalEnemiesKilled";
/// int: 0 auto-fire on, anything else off (the game's spelling).
inline constexpr std::string_view AutioFire = "AutioFire";
/// Presence flag: skips the on-foot tutorial.
inline constexpr std::string_view TutorialDone = "TutorialDone";
/// Presence flag: skips the tank control guide.
inline constexpr std::string_view TankGuideDone = "TankGuideDone";
/// Presence flag "Done": the tank tutorial was closed once.
inline constexpr std::string_view TankUsed = "TankUsed";
/// Presence flag "Done": the gun-selection tutorial was seen.
inline constexpr std::string_view SelectionUsed = "SelectionUsed";
/// Presence flag "Done": the tank tutorial was seen.
inline constexpr std::string_view TankTutorial = "TankTutorial";
/// string: the saved game of the on-foot player on the level with this one-based number (the player's
/// placement and the objective map's current checkpoint), written and restored by scene events.
inline std::string SavedGame(int levelNumber) {
    return std::to_string(levelNumber) + "SavedGame";
}
/// int: 1 once the games service was set up on this device.
inline constexpr std::string_view PlayGame = "PlayGame";

// --- Guns, attachments and skins ({g} a zero-based gun index, {k} a zero-based skin index)

/// int: the gun carried into a mission.
inline constexpr std::string_view CurrentSelectedGun = "CurrentSelectedGun";
/// Presence flag "Unlocked": gun g owned, as the store sees it.
inline std::string Gun(int g) {
    return "Gun" + std::to_string(g);
}
/// int: owned store guns, counting the two free ones.
inline constexpr std::string_view GunBuy = "GunBuy";
/// Presence flag "UnLocked": gun g owned, as the weapon browser and the mission see it.
inline std::string WeaponIsUnlock(int g) {
    return "WeaponIsUnlock" + std::to_string(g);
}
/// Presence flags "Unlocked": attachments owned for gun g.
inline std::string RedDot(int g) {
    return std::to_string(g) + "RedDot";
}
inline std::string Holographic(int g) {
    return std::to_string(g) + "Holographic";
}
inline std::string Silencer(int g) {
    return std::to_string(g) + "Silencer";
}
/// int: 0 red-dot sight, 1 holographic sight, equipped on gun g.
inline std::string CurrentSight(int g) {
    return std::to_string(g) + "CurrentSight";
}
/// Presence flag (int 1): the silencer is on gun g.
inline std::string HasSilencer(int g) {
    return std::to_string(g) + "HasSilencer";
}
/// Presence flag "Unlocked": skin k owned for gun g.
inline std::string Texture(int g, int k) {
    return std::to_string(g) + "Texture" + std::to_string(k);
}
/// int: the skin gun g wears.
inline std::string CurrentTexture(int g) {
    return std::to_string(g) + "CurrentTexture";
}
/// int: skins bought in the store.
inline constexpr std::string_view TextureBuy = "TextureBuy";

// --- The stored words (presence flags are only tested for existence; the words are never compared)

namespace words {
inline constexpr std::string_view Done = "Done";
inline constexpr std::string_view Unlocked = "Unlocked";
/// The weapon browser's spelling, capital L.
inline constexpr std::string_view UnLocked = "UnLocked";
/// "Audio": the only stored value the game compares, and only with On.
inline constexpr std::string_view On = "On";
inline constexpr std::string_view Off = "Off";
} // namespace words

} // namespace keys
