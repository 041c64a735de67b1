/*
 * Stores animation parameters by name in one map. Each entry has separate trigger, bool, float and
 * integer values, so one name can be used with several kinds without a clash. Setters go through
 * At, which creates a missing entry; getters go through Find, which does not, so reading an
 * unknown name gives false or 0 and leaves the map as it was. Play just records the state's name.
 */
#include "platform/engine/render/animator.h"

namespace engine {

Animator::Parameter& Animator::At(std::string_view name) {
    auto it = parameters_.find(name);
    // A key string is built only when the name is new. Map entries do not move, so the returned
    // reference stays valid as other names are added.
    if (it == parameters_.end()) it = parameters_.emplace(std::string(name), Parameter{}).first;
    return it->second;
}

const Animator::Parameter* Animator::Find(std::string_view name) const {
    auto it = parameters_.find(name);
    return it == parameters_.end() ? nullptr : &it->second;
}

void Animator::SetTrigger(std::string_view name) {
    Parameter& p = At(name);
    p.triggered = true;
    ++p.triggerCount;
    // Makes room before adding: with 64 names kept, the 65th pushes out the first. The erase
    // shifts the remaining names, which is cheap at this size.
    if (history_.size() >= kHistory) history_.erase(history_.begin());
    history_.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) {
    // Looked up without At, so resetting an unknown trigger creates nothing. The count and the
    // history are left alone.
    if (auto it = parameters_.find(name); it != parameters_.end()) it->second.triggered = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->triggered;
}

int Animator::TriggerCount(std::string_view name) const {
    const Parameter* p = Find(name);
    return p ? p->triggerCount : 0;
}

void Animator::SetBool(std::string_view name, bool value) { At(name).boolValue = value; }
bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->boolValue;
}
void Animator::SetFloat(std::string_view name, float value) { At(name).floatValue = value; }
float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = Find(name);
    return p ? p->floatValue : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) { At(name).intValue = value; }
int Animator::GetInteger(std::string_view name) const {
    const Parameter* p = Find(name);
    return p ? p->intValue : 0;
}

void Animator::Play(std::string_view state) { state_.assign(state); }

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field("speed", &Animator::speed)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Setter<std::string>("SetTrigger", [](Animator& a, std::string n) { a.SetTrigger(n); })
        .Setter<std::string>("ResetTrigger", [](Animator& a, std::string n) { a.ResetTrigger(n); })
        .Setter<std::string>("Play", [](Animator& a, std::string s) { a.Play(s); });
}

void CharacterJoint::Reflect(TypeBuilder<CharacterJoint>& t) {
    t.Field("enablePreprocessing", &CharacterJoint::enablePreprocessing);
}

} // namespace engine
