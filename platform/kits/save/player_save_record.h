#pragma once
// The saved-game record of the on-foot player: its placement and the whole numbers that connected
// participants keep in it, stored as one string in the settings store under `saveKey`. Nothing saves or
// restores by itself: scene events call Save and Restore. The game owns the key and the participants.

#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/core/scene_event.h"

namespace kits::save {

/// The game's side of the hook: a component that keeps one named whole number in the record.
class SaveParticipant {
public:
    virtual ~SaveParticipant() = default;
    /// The entry's name in the record: letters, digits and '_' only.
    virtual std::string SaveField() const = 0;
    virtual int CaptureSave() = 0;
    /// Called after the player has been placed.
    virtual void RestoreSave(int value) = 0;
};

/// On the on-foot player's object.
class PlayerSaveRecord : public engine::Behaviour {
public:
    /// The settings key of the record; set by the game (one per level).
    std::string saveKey;
    engine::SceneEvent onSaved;
    engine::SceneEvent onRestored;

    /// Writes the player's placement and every participant's value.
    void Save();
    /// Places the player as saved and hands each participant its value; nothing without a record.
    void Restore();
    /// Removes the stored record.
    void Clear();
    bool HasSave() const;

    /// Connects a component that is a SaveParticipant (a script error otherwise); repeats are ignored.
    void Connect(engine::Component& participant);
    void Disconnect(const engine::Component& participant);

    static void Reflect(engine::TypeBuilder<PlayerSaveRecord>& t);

private:
    void RequireKey() const;
    std::vector<engine::Ref<engine::Component>> participants_;
};

void RegisterSaveTypes();

} // namespace kits::save
