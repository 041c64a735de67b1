/*
 * Reveals a stored UTF-8 string in a Text component as game time passes. Type resets the progress,
 * Update turns the elapsed time into a number of due characters, and ShowUpTo moves the byte and
 * character counts forward together and copies that prefix to the Text. Typing and Skip both end
 * in Finish, which raises onComplete.
 */
#include "platform/kits/typewriter/type_text.h"

#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"
#include "platform/engine/log/log.h"
#include "platform/engine/ui/graphics.h"

namespace engine {

namespace {

/// Bytes of the UTF-8 character that starts with this byte; a stray continuation byte counts as one.
std::size_t CharacterBytes(unsigned char lead) {
    // The lead byte alone gives the length: 0xC3, which starts a two-byte character, is below 0xE0
    // and at least 0xC0, so it yields 2.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Keeps 0.3 / 0.1 from counting as 2 characters.
constexpr double kCountSlack = 1e-6;

} // namespace

void TypeText::Type(const std::string& text) {
    full_ = text;
    elapsed_ = 0;
    shownBytes_ = 0;
    shownCharacters_ = 0;
    typing_ = true;
    if (Text* target = gameObject.TryGetComponent<Text>()) {
        target->text.clear();
        target->text.reserve(full_.size()); // typing then never allocates
    } else {
        // Typing goes on without a Text: the counts still advance and onComplete is still raised.
        Log::Warning("TypeText on \"" + gameObject.Path() + "\" has no Text to type into");
    }
    // In these cases onComplete is raised before Type returns.
    if (delayPerCharacter <= 0 || full_.empty()) Skip();
}

void TypeText::Restart() {
    Type(std::string(full_));
}

void TypeText::Skip() {
    if (!typing_) return;
    ShowUpTo(static_cast<int>(full_.size())); // never fewer characters than bytes
    Finish();
}

void TypeText::SetCharactersPerSecond(float charactersPerSecond) {
    delayPerCharacter = charactersPerSecond > 0 ? 1.0f / charactersPerSecond : 0.0f;
}

float TypeText::CharactersPerSecond() const {
    return delayPerCharacter > 0 ? 1.0f / delayPerCharacter : 0.0f;
}

void TypeText::Start() {
    if (!typeOnStart) return;
    if (Text* target = gameObject.TryGetComponent<Text>()) Type(std::string(target->text));
}

void TypeText::Update() {
    if (!typing_) return;
    if (delayPerCharacter <= 0) {
        Skip();
        return;
    }
    // A long frame can make several characters due at once: 0.2 s at 0.05 s each shows four.
    elapsed_ += Time::DeltaTime();
    // Capped at the byte count, which no character count exceeds.
    double due =
        std::fmin(std::floor(elapsed_ / delayPerCharacter + kCountSlack), static_cast<double>(full_.size()));
    // Slowing the pace midway lowers due but hides nothing: with 20 shown after 1 s, a delay
    // raised from 0.05 to 0.1 adds the next character at 2.1 s.
    if (due > shownCharacters_) ShowUpTo(static_cast<int>(due));
    if (shownBytes_ >= full_.size()) Finish();
}

void TypeText::ShowUpTo(int characters) {
    std::size_t bytes = shownBytes_;
    int count = shownCharacters_;
    // Goes on from the last shown byte, so a step walks just the new characters and not the whole
    // text.
    while (count < characters && bytes < full_.size()) {
        bytes += CharacterBytes(static_cast<unsigned char>(full_[bytes]));
        ++count;
    }
    if (bytes > full_.size()) bytes = full_.size(); // a character cut short at the end
    if (bytes == shownBytes_) return;
    shownBytes_ = bytes;
    shownCharacters_ = count;
    if (Text* target = gameObject.TryGetComponent<Text>()) target->text.assign(full_, 0, shownBytes_);
}

void TypeText::Finish() {
    // Cleared before the event, so a listener can call Type and the new typing is not switched off
    // here.
    typing_ = false;
    onComplete.Invoke();
}

void TypeText::Reflect(TypeBuilder<TypeText>& t) {
    t.Field("delayPerCharacter", &TypeText::delayPerCharacter)
        .Field("typeOnStart", &TypeText::typeOnStart)
        .Field("onComplete", &TypeText::onComplete)
        .Method("Type", &TypeText::Type)
        .Method("Restart", &TypeText::Restart)
        .Method("Skip", &TypeText::Skip)
        .Method("SetCharactersPerSecond", &TypeText::SetCharactersPerSecond);
}

} // namespace engine
