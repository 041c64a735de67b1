// TypeText: the pace in game time (per-character delay and characters per second), whole UTF-8
// characters, pause and inactivity holding it, restart and skip, the completion event, and typing bound
// from scene data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine_types.h"
#include "platform/engine/log/log.h"
#include "platform/engine/scene/scene_loader.h"
#include "platform/engine/ui/graphics.h"
#include "platform/engine/ui/selectables.h"
#include "platform/kits/typewriter/type_text.h"
#include "platform/kits/typewriter/typewriter_types.h"

using namespace engine;

namespace {

// Every time in the cases below is a multiple of this frame, so each run ends on a whole number of
// frames and a check never falls between two of them.
constexpr double kFrame = 0.05;

// A label with a typewriter whose completion shows a "Done" marker, and a button that types a line.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Label", "components": [
      {"type": "Text", "fields": {"text": "Ready"}},
      {"type": "TypeText", "fields": {"delayPerCharacter": 0.1, "onComplete": [
        {"target": "Done", "operation": "SetActive", "argument": true}]}}
    ]},
    {"name": "Done", "active": false},
    {"name": "Play", "components": [
      {"type": "Button", "fields": {"onClick": [
        {"target": "Label", "component": "TypeText", "operation": "Type", "argument": "Go!"}]}}
    ]},
    {"name": "Intro", "components": [
      {"type": "Text", "fields": {"text": "Hi"}},
      {"type": "TypeText", "fields": {"delayPerCharacter": 0.1, "typeOnStart": true}}
    ]}
  ]
})";

class TypeTextTest : public ::testing::Test {
protected:
    // Both type sets are registered before the load because the scene names its components by type
    // string. The scene is loaded straight away, and the pointers kept here stay usable because no
    // test loads another scene.
    void SetUp() override {
        RegisterEngineTypes();
        RegisterTypewriterTypes();
        engine.SetSceneList({{"typing", [this](Scene& s) {
                                  return LoadSceneText(kScene, "typing.json", s, LoadContext{}, diag);
                              }}});
        ASSERT_TRUE(engine.LoadSceneNow(0)) << diag.ToString();
        label = GameObject::Find("Label");
        ASSERT_NE(label, nullptr);
        typing = label->TryGetComponent<TypeText>();
        text = label->TryGetComponent<Text>();
    }

    void Run(double seconds) { engine.StepSeconds(seconds, kFrame); }
    // Find passes over inactive objects, so this is false while the marker exists but is inactive
    // and turns true once onComplete activates it.
    bool Done() { return GameObject::Find("Done") != nullptr; }

    // Declared ahead of the engine, so it is constructed first and destroyed last, and catches
    // what the engine logs over its whole life.
    LogCapture capture;
    Engine engine;
    Diagnostics diag;
    GameObject* label = nullptr;
    TypeText* typing = nullptr;
    Text* text = nullptr;
};

// One line typed at one pace, with the text expected at several moments along the way.
struct PaceCase {
    const char* why;
    float delay; ///< negative: set as characters per second instead
    float charactersPerSecond;
    std::string line;
    std::vector<std::pair<double, std::string>> shownAt; ///< cumulative game time -> text shown
};

TEST_F(TypeTextTest, TypesAtItsPaceInGameTime) {
    // Expected texts follow from time divided by delay. At 20 characters per second the delay is
    // 0.05 s, so 0.15 s shows "abc"; at a delay of 0.01 s a single 0.05 s frame shows five
    // characters, "abcde".
    const std::vector<PaceCase> cases = {
        {"one character per delay, none before the first",
         0.1f,
         0,
         "Hello",
         {{0.05, ""}, {0.1, "H"}, {0.25, "He"}, {0.4, "Hell"}, {0.5, "Hello"}, {1.0, "Hello"}}},
        {"characters per second set the delay",
         -1,
         20,
         "abcdef",
         {{0.05, "a"}, {0.15, "abc"}, {0.3, "abcdef"}}},
        {"a frame longer than a delay shows several at once",
         0.01f,
         0,
         "abcdefgh",
         {{0.05, "abcde"}, {0.1, "abcdefgh"}}},
        {"multi-byte characters appear whole",
         0.1f,
         0,
         "a\xC3\xB1\xE2\x82\xAC"
         "b",
         {{0.1, "a"},
          {0.2, "a\xC3\xB1"},
          {0.3, "a\xC3\xB1\xE2\x82\xAC"},
          {0.4, "a\xC3\xB1\xE2\x82\xAC"
                "b"}}},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.delay >= 0)
            typing->delayPerCharacter = c.delay;
        else
            typing->SetCharactersPerSecond(c.charactersPerSecond);
        // The cases share one component, so each Type call must also discard the finished line of
        // the case before.
        typing->Type(c.line);
        EXPECT_EQ(text->text, "") << "typing starts from an empty text";
        double now = 0;
        for (const auto& [at, expected] : c.shownAt) {
            // The table holds cumulative times while Run takes a duration, so only the difference
            // is stepped: from 0.1 to 0.25 it runs 0.15 s.
            Run(at - now);
            now = at;
            EXPECT_EQ(text->text, expected) << "at " << at << " s";
        }
        EXPECT_FALSE(typing->IsTyping());
    }
}

TEST_F(TypeTextTest, ANonPositivePaceShowsTheWholeTextAtOnce) {
    for (float delay : {0.0f, -1.0f}) {
        typing->delayPerCharacter = delay;
        typing->Type("All at once");
        EXPECT_EQ(text->text, "All at once");
        EXPECT_FALSE(typing->IsTyping());
    }
    // A rate of zero has no finite delay; it is stored as 0, which means showing everything at
    // once, and reads back as 0 instead of a division by zero.
    typing->SetCharactersPerSecond(0);
    EXPECT_EQ(typing->delayPerCharacter, 0.0f);
    EXPECT_EQ(typing->CharactersPerSecond(), 0.0f);
}

TEST_F(TypeTextTest, APausedGameAndAnInactiveObjectHoldTheTyping) {
    typing->Type("abcd");
    Run(0.1);
    ASSERT_EQ(text->text, "a");

    Time::SetTimeScale(0);
    engine.StepFrames(20, kFrame); // frames, not seconds: no game time passes
    EXPECT_EQ(text->text, "a") << "game time holds it";
    Time::SetTimeScale(1);

    label->SetActive(false);
    // One second would be enough for ten characters, so the unchanged "a" shows that inactive time
    // is neither typed nor saved up for later.
    Run(1.0);
    label->SetActive(true);
    EXPECT_EQ(text->text, "a") << "an inactive object does not type";
    Run(0.1);
    EXPECT_EQ(text->text, "ab") << "and it goes on where it stopped";
}

TEST_F(TypeTextTest, RestartAndSkipAndTheCompletionEvent) {
    typing->Type("abcd");
    Run(0.2);
    ASSERT_EQ(text->text, "ab");
    EXPECT_FALSE(Done());

    typing->Restart();
    EXPECT_EQ(text->text, "");
    // Progress kept from before the restart would show more than one character here, since 0.2 s
    // had already been typed.
    Run(0.1);
    EXPECT_EQ(text->text, "a") << "restarted from its first character";

    typing->Skip();
    EXPECT_EQ(text->text, "abcd");
    EXPECT_FALSE(typing->IsTyping());
    EXPECT_TRUE(Done()) << "skipping completes it";

    // The marker is switched off again so that a repeated completion event would be visible. Find
    // can return it only because the skip has just activated it.
    GameObject::Find("Done")->SetActive(false);
    typing->Skip();
    Run(1.0);
    EXPECT_FALSE(Done()) << "no second completion without a new typing";
    EXPECT_EQ(typing->FullText(), "abcd");

    // Restart also works on a completed line: it types the stored full text again, four characters
    // in 0.4 s, and arms the completion event once more.
    typing->Restart();
    Run(0.4);
    EXPECT_EQ(text->text, "abcd");
    EXPECT_TRUE(Done()) << "typing to the end completes it too";
    EXPECT_EQ(capture.Errors(), 0);
}

TEST_F(TypeTextTest, TypingNeverReallocatesTheText) {
    typing->Type("A longer line, typed one character at a time without allocating.");
    // Taken right after Type, so any storage the line needs must be reserved by then. The line has
    // 64 characters, too long for the usual small-string buffer.
    const char* storage = text->text.data();
    // At 0.1 s per character the line needs about 6.4 s, or 128 frames. The limit of 1000 makes
    // typing that never ends fail the check after the loop instead of hanging the test.
    for (int frame = 0; frame < 1000 && typing->IsTyping(); ++frame) {
        engine.Step(kFrame);
        ASSERT_EQ(text->text.data(), storage) << "frame " << frame;
    }
    EXPECT_FALSE(typing->IsTyping());
}

TEST_F(TypeTextTest, SceneDataStartsTypingAndTypesOnStart) {
    Text* intro = GameObject::Find("Intro")->TryGetComponent<Text>();
    // A zero-length step runs the start-up work without advancing time, so the cleared text can be
    // seen before its first character is due.
    engine.Step(0); // starts the scene
    EXPECT_EQ(intro->text, "") << "typeOnStart cleared its laid-out text to type it";
    Run(0.2);
    EXPECT_EQ(intro->text, "Hi");

    // Goes through the scene's own onClick binding, so the string argument "Go!" has to reach Type
    // from data, with no direct call from the test.
    ASSERT_TRUE(GameObject::Find("Play")->TryGetComponent<Button>()->Click());
    EXPECT_EQ(text->text, "");
    Run(0.3);
    EXPECT_EQ(text->text, "Go!");
    EXPECT_TRUE(Done());
    EXPECT_EQ(capture.Errors(), 0);
}

TEST_F(TypeTextTest, WithoutATextItWarnsAndStillCompletes) {
    GameObject& bare = engine.CreateObject("Bare");
    TypeText& alone = bare.AddComponent<TypeText>();
    alone.Type("xyz");
    EXPECT_TRUE(capture.Contains("has no Text"));
    Run(0.5);
    EXPECT_FALSE(alone.IsTyping());
    // Progress is counted apart from any Text, so the count reaches the end, and typing completes,
    // even with nowhere to show the characters.
    EXPECT_EQ(alone.ShownCharacters(), 3);
    EXPECT_EQ(capture.Errors(), 0);
}

} // namespace
