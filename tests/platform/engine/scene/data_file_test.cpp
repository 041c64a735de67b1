// The bounded reader every input file goes through: what it refuses, and how it says so.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "platform/engine/scene/data_file.h"
#include "tests/support/test_support.h"

namespace {

using engine::Diagnostics;

// Each row carries the exact error text it expects, and the loop checks both outcomes with the
// same code.
TEST(ReadInputFile, TakesRegularFilesWithinTheirCapOnly) {
    testing_support::TempDir dir;
    // The kind supplies both the noun and the cap in the messages, so a 17-byte file is refused
    // with "the 16 bytes a script may have".
    constexpr engine::FileKind kTiny{"script", 16};
    // The cap is inclusive: 16 bytes are read and 17 are refused, so these two files sit on either
    // side of the limit.
    std::ofstream(dir.File("fits.json")) << std::string(16, 'a');
    std::ofstream(dir.File("over.json")) << std::string(17, 'a');
    std::ofstream(dir.File("empty.json"));
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    // Node's file system (the WebAssembly test run) makes a plain file where a pipe was asked for.
    struct stat made {};
    const bool pipes = ::stat(dir.File("fifo").c_str(), &made) == 0 && S_ISFIFO(made.st_mode);
    struct Case {
        std::string path;
        const char* error; // empty: read
    } cases[] = {
        {dir.File("fits.json"), ""},
        {dir.File("empty.json"), ""},
        {dir.File("over.json"), "is larger than the 16 bytes a script may have"},
        {dir.File("absent.json"), "no such file"},
        {dir.Path().string(), "is a folder: a script must be a regular file"},
        {dir.File("fifo"), "is a pipe (FIFO): a script must be a regular file"}, // never waits for a writer
        {"/dev/zero", "is a device: a script must be a regular file"},            // never ends
    };
    for (const Case& c : cases) {
        if (!pipes && c.path == dir.File("fifo")) continue;
        SCOPED_TRACE(c.path);
        Diagnostics diag;
        // The old content acts as a marker: a refused read must leave the caller's string as it
        // was.
        std::string text = "left";
        auto start = std::chrono::steady_clock::now();
        const bool ok = engine::ReadInputFile(c.path, kTiny, text, diag);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(ok, *c.error == '\0');
        if (ok) continue;
        ASSERT_EQ(diag.ErrorCount(), 1);
        EXPECT_EQ(diag.All()[0].file, c.path);
        EXPECT_EQ(diag.All()[0].message, c.error);
        EXPECT_EQ(text, "left") << "nothing read on failure";
    }
}

TEST(ReadInputFile, CapsAreStatedReadably) {
    // 1 << 20 is 1048576 bytes and 256 << 10 is 262144, both whole multiples of their unit. 1000
    // is below 1024 and stays in bytes.
    EXPECT_EQ(engine::SizeText(std::size_t{1} << 20), "1 MB");
    EXPECT_EQ(engine::SizeText(std::size_t{256} << 10), "256 KB");
    EXPECT_EQ(engine::SizeText(1000), "1000 bytes");
}

TEST(EchoName, CutsLongNamesWithoutSplittingACharacter) {
    EXPECT_EQ(engine::EchoName("Fire"), "Fire");
    EXPECT_EQ(engine::EchoName(std::string(60, 'x')), std::string(60, 'x'));
    // 57 kept bytes and three dots make 60, the length of the longest name echoed whole. The
    // number in brackets is the size before the cut.
    EXPECT_EQ(engine::EchoName(std::string(1000, 'x')), std::string(57, 'x') + "... (1000 bytes)");
    // 56 ASCII then two-byte characters: the cut falls inside one and backs up to its start.
    std::string utf8 = std::string(56, 'x');
    // Ten characters of two bytes bring the name to 56 + 20 = 76 bytes. A cut after 57 bytes would
    // keep half of the first one, so only 56 remain.
    for (int i = 0; i < 10; ++i)
        utf8 += "\xC3\xA9";
    EXPECT_EQ(engine::EchoName(utf8), std::string(56, 'x') + "... (76 bytes)");
}

TEST(DataFile, FindsValuesByPointerIncludingEscapedKeys) {
    Diagnostics diag;
    engine::DataFile file("d.json", diag);
    // The keys contain "/" and "~", which a JSON pointer writes as "~1" and "~0".
    ASSERT_TRUE(file.Parse(R"({"a/b": {"c~d": [1, {"e": "x"}]}})"));
    EXPECT_TRUE(file.Has("/a~1b/c~0d/1/e"));
    EXPECT_EQ(file.Describe("/a~1b/c~0d/1/e"), "\"x\"");
    EXPECT_EQ(file.ListSize("/a~1b/c~0d"), 2);
    // The list has indexes 0 and 1, so 2 is just past its end.
    EXPECT_FALSE(file.Has("/a~1b/c~0d/2"));
    EXPECT_FALSE(file.Has("/a~1b/c~0d/01x"));
    EXPECT_EQ(file.Keys(""), std::vector<std::string>{"a/b"});
    EXPECT_EQ(engine::PointerToken("a/b~"), "a~1b~0");
    // Asking for pointers that lead nowhere does not count as an error in the file.
    EXPECT_FALSE(file.Failed());
}

} // namespace
