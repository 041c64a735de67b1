/*
 * Turns the player's placement and the participants' numbers into one line of text and back. Save
 * and Restore share the field order and the participant names, so a change to one needs the same
 * change in the other. Both work through the connected participants, skip references that have
 * gone empty, and raise their event last, when the work is done.
 */
#include "platform/kits/save/player_save_record.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/script_error.h"
#include "platform/engine/settings/settings.h"

namespace kits::save {

namespace {
// The record: "v1 px py pz qw qx qy qz" then " name value" per participant.
constexpr const char* kVersion = "v1";

// The record is split at white space, so a name containing a space would be read back as two
// fields. The unsigned char parameter matters because isalnum is undefined for negative values.
bool IsFieldName(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

SaveParticipant& AsParticipant(engine::Component& c) {
    auto* p = dynamic_cast<SaveParticipant*>(&c);
    if (!p) engine::ThrowScriptError(c.Type().name + " cannot keep values in a saved game");
    return *p;
}
} // namespace

void PlayerSaveRecord::RequireKey() const {
    if (saveKey.empty()) engine::ThrowScriptError("saved game has no key");
}

bool PlayerSaveRecord::HasSave() const {
    // An empty key simply means no save here, whereas Save, Restore and Clear raise a script error
    // for it.
    return !saveKey.empty() && engine::Settings::HasKey(saveKey);
}

void PlayerSaveRecord::Save() {
    RequireKey();
    std::ostringstream out;
    // Nine significant digits are enough for a float to come back from text unchanged.
    out.precision(9);
    const engine::Vector3 p = transform.Position();
    const engine::Quaternion q = transform.Rotation();
    out << kVersion << ' ' << p.x << ' ' << p.y << ' ' << p.z << ' ' << q.w << ' ' << q.x << ' ' << q.y << ' '
        << q.z;
    for (const auto& ref : participants_) {
        engine::Component* c = ref.Get();
        if (!c) continue;
        SaveParticipant& participant = AsParticipant(*c);
        const std::string field = participant.SaveField();
        if (!IsFieldName(field)) engine::ThrowScriptError("saved-game field name \"" + field + "\" is not a plain word");
        out << ' ' << field << ' ' << participant.CaptureSave();
    }
    // Stored only once the whole text is built, so a participant that raises an error leaves the
    // earlier record in place.
    engine::Settings::SetString(saveKey, out.str());
    onSaved.Invoke();
}

void PlayerSaveRecord::Restore() {
    RequireKey();
    if (!engine::Settings::HasKey(saveKey)) return;
    std::istringstream in(engine::Settings::GetString(saveKey, ""));
    std::string version;
    engine::Vector3 p;
    engine::Quaternion q;
    in >> version >> p.x >> p.y >> p.z >> q.w >> q.x >> q.y >> q.z;
    // A missing or non-numeric placement value puts the stream in a failed state, caught here
    // together with a wrong version.
    if (!in || version != kVersion) engine::ThrowScriptError("saved game under \"" + saveKey + "\" is unreadable");
    std::vector<std::pair<std::string, int>> values;
    std::string field;
    int value = 0;
    // Reads pairs until the text ends: "coins 5 keys 2" gives two entries, while a name with no
    // whole number after it is an error.
    while (in >> field) {
        if (!(in >> value)) engine::ThrowScriptError("saved game under \"" + saveKey + "\" is unreadable");
        values.emplace_back(field, value);
    }
    // Everything is read before anything changes: a bad record leaves the game as it was.
    transform.SetPositionAndRotation(p, engine::Normalized(q));
    for (const auto& ref : participants_) {
        engine::Component* c = ref.Get();
        if (!c) continue;
        SaveParticipant& participant = AsParticipant(*c);
        const std::string name = participant.SaveField();
        // Values are matched by name, not by position, so participants may connect in another
        // order than when saving. One without an entry keeps its current value, and entries
        // without a participant are ignored.
        for (const auto& [n, v] : values)
            if (n == name) {
                participant.RestoreSave(v);
                break;
            }
    }
    onRestored.Invoke();
}

void PlayerSaveRecord::Clear() {
    RequireKey();
    engine::Settings::DeleteKey(saveKey);
}

void PlayerSaveRecord::Connect(engine::Component& participant) {
    // Called just for its check, so that a component of the wrong kind fails here and not at the
    // next save.
    AsParticipant(participant);
    for (const auto& ref : participants_)
        if (ref.Get() == &participant) return;
    participants_.emplace_back(&participant);
}

void PlayerSaveRecord::Disconnect(const engine::Component& participant) {
    std::erase_if(participants_, [&](const engine::Ref<engine::Component>& r) { return r.Get() == &participant; });
}

void PlayerSaveRecord::Reflect(engine::TypeBuilder<PlayerSaveRecord>& t) {
    t.Field("saveKey", &PlayerSaveRecord::saveKey)
        .Field("onSaved", &PlayerSaveRecord::onSaved)
        .Field("onRestored", &PlayerSaveRecord::onRestored)
        .Method("Save", &PlayerSaveRecord::Save)
        .Method("Restore", &PlayerSaveRecord::Restore)
        .Method("Clear", &PlayerSaveRecord::Clear);
}

void RegisterSaveTypes() {
    engine::TypeRegistry::Get().Register<PlayerSaveRecord, engine::Behaviour>("PlayerSaveRecord");
}

} // namespace kits::save
