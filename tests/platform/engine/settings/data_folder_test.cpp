/*
 * A table of cases checks which source DataFolder picks: for each row the test sets or unsets all
 * three environment variables, calls it and compares the folder. The fixture saves the variables
 * in its constructor and restores them in its destructor, so later tests in the process see the
 * old values.
 */
#include "platform/engine/settings/data_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "tests/support/test_support.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets the variables the data folder depends on and puts them back afterwards.
class DataFolderTest : public testing::Test {
protected:
    // saved_ follows this order: entry i holds the old value of name i.
    static constexpr const char* kNames[] = {"FPS_DATA_DIR", "XDG_DATA_HOME", "HOME"};

    DataFolderTest() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // Copied at once, because a later setenv may invalidate the pointer from getenv. An
            // unset variable is kept as nullopt, apart from an empty one.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~DataFolderTest() override {
        for (std::size_t i = 0; i < saved_.size(); ++i)
            Set(kNames[i], saved_[i]);
    }
    static void Set(const char* name, const std::optional<std::string>& value) {
        // An empty string sets the variable to empty, while nullopt removes it; the table needs
        // both.
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    testing_support::TempDir root_;

private:
    std::vector<std::optional<std::string>> saved_;
};

} // namespace

TEST_F(DataFolderTest, PicksTheFirstSourceThatIsSetAndCreatesTheFolder) {
    using Value = std::optional<std::string>;
    struct Case {
        const char* why;
        std::string overrideDir;
        Value fpsDataDir, xdgDataHome, home;
        std::string expected; // under the temporary root
    };
    const std::string r = root_.Path().string() + "/";
    // In the third row $FPS_DATA_DIR is "" and $XDG_DATA_HOME is root/x, which gives root/x/fps.
    // The last row uses h2 because earlier rows already created the folder under h, so the
    // directory check there proves a new one was made.
    const Case cases[] = {
        {"the override wins over everything", r + "o", r + "f", r + "x", r + "h", "o"},
        {"then $FPS_DATA_DIR", "", r + "f", r + "x", r + "h", "f"},
        {"an empty $FPS_DATA_DIR counts as unset", "", "", r + "x", r + "h", "x/fps"},
        {"then $XDG_DATA_HOME/fps", "", std::nullopt, r + "x", r + "h", "x/fps"},
        {"a relative $XDG_DATA_HOME is ignored", "", std::nullopt, "relative", r + "h", "h/.local/share/fps"},
        {"an empty $XDG_DATA_HOME counts as unset", "", std::nullopt, "", r + "h", "h/.local/share/fps"},
        {"last $HOME/.local/share/fps", "", std::nullopt, std::nullopt, r + "h2", "h2/.local/share/fps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Set("FPS_DATA_DIR", c.fpsDataDir);
        Set("XDG_DATA_HOME", c.xdgDataHome);
        Set("HOME", c.home);
        const fs::path folder = DataFolder(c.overrideDir);
        EXPECT_EQ(folder, root_.Path() / c.expected);
        EXPECT_TRUE(fs::is_directory(folder));
    }
}
