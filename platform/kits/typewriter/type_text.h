#pragma once
// TypeText: types a text into the UI Text on its own object, one character at a time, in game time.
// After t seconds of typing, floor(t / delayPerCharacter) characters show, so a text of n characters is
// complete n delays after it started; the typing only advances while the component runs (enabled, on an
// active object) and the time scale holds it like every other game-time wait. Characters are UTF-8 code
// points: a multi-byte character appears whole.

#include <cstddef>
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/core/scene_event.h"

namespace engine {

/// Types a text into its object's Text over time; can be restarted and skipped to the end.
class TypeText : public Behaviour {
public:
    /// Game seconds between two characters; 0 or less shows a text whole at once.
    float delayPerCharacter = 0.05f;
    /// Types the Text's own content when the component starts, for a text laid out ready in the scene.
    bool typeOnStart = false;
    /// Raised once each time a text shows whole, by typing or by Skip.
    SceneEvent onComplete;

    /// Clears the Text and starts typing this text from its first character.
    void Type(const std::string& text);
    /// Types the last text again from its first character.
    void Restart();
    /// Shows the whole text now; nothing happens when no typing is under way.
    void Skip();

    /// The pace as characters per game second; 0 or less shows texts whole at once.
    void SetCharactersPerSecond(float charactersPerSecond);
    /// 0 when texts show whole at once.
    float CharactersPerSecond() const;

    /// A text is being typed and not all of it shows yet.
    bool IsTyping() const { return typing_; }
    /// The text being typed (or last typed).
    const std::string& FullText() const { return full_; }
    /// How many characters of it show.
    int ShownCharacters() const { return shownCharacters_; }

    void Start() override;
    void Update() override;

    static void Reflect(TypeBuilder<TypeText>& t);

private:
    /// Shows the first `characters` characters (clamped to the text) on the Text.
    void ShowUpTo(int characters);
    void Finish();

    std::string full_;
    double elapsed_ = 0;
    std::size_t shownBytes_ = 0;
    int shownCharacters_ = 0;
    bool typing_ = false;
};

} // namespace engine
