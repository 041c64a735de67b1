// The runner's command line as a person meets it, through the built executable: help, mistyped commands,
// numbers that are refused with their range, input files that are not scripts, content found from any
// working folder, the game's own log lines kept out of the timeline, the campaign's lines and the replay
// hash that two processes on one seed agree on.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// One finished run of the executable. A status of -1 means that it did not exit normally, which no
// expected status can match.
struct Ran {
    int status = -1;
    std::string out, err;
    double seconds = 0;
};

// A file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// args are written as on a shell line; the runner starts in folder.
Ran RunFps(const std::string& args, const fs::path& folder = FPS_SOURCE_DIR) {
    // The folder for the captured output lasts as long as this call, so both files are read into
    // the result before it goes.
    testing_support::TempDir scratch;
    // args stays unquoted so that the shell splits it and handles its quotes: --seed '' reaches
    // the runner as an empty argument. Input comes from /dev/null, so a run cannot wait on the
    // terminal, and if cd fails the runner is not started.
    const std::string line = "cd '" + folder.string() + "' && '" FPS_BINARY "' " + args + " >'" +
                             scratch.File("out") + "' 2>'" + scratch.File("err") + "' </dev/null";
    // A steady clock is not moved by changes to the system time. The measured span includes
    // starting the shell.
    const auto start = std::chrono::steady_clock::now();
    const int raw = std::system(line.c_str());
    Ran ran;
    ran.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // std::system returns a wait status and not the exit code, so the code has to be unpacked
    // before it can be compared with 0, 1 or 2.
    ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    ran.out = ReadAll(scratch.File("out"));
    ran.err = ReadAll(scratch.File("err"));
    return ran;
}

// The defaults let a row leave out the streams it does not care about.
struct Case {
    std::string args;
    int status;
    std::string err = {}; // stderr holds this (empty: anything)
    std::string out = {}; // stdout holds this (empty: anything)
};

// Searching for an empty string succeeds at position 0, which is what makes an empty field accept
// any output. It does not demand that the stream be silent.
void Expect(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Ran ran = RunFps(c.args);
        EXPECT_EQ(ran.status, c.status) << ran.err;
        EXPECT_NE(ran.err.find(c.err), std::string::npos) << ran.err;
        EXPECT_NE(ran.out.find(c.out), std::string::npos) << ran.out;
    }
}

// Help that was asked for exits with 0 and prints to stdout. A command line that cannot be
// understood exits with 2 and explains itself on stderr.
TEST(CommandLine, HelpAndMistypedCommands) {
    Expect({
        {"--help", 0, "", "Usage:"},
        {"-h", 0, "", "Usage:"},
        {"play --help", 0, "", "--max-seconds"},
        {"plya", 2, "fps: unknown command \"plya\" (commands: play, prefs, check, describe"},
        {"", 2, "A subcommand is required"},
        {"play --bogus", 2, "--bogus"},
    });
}

// Status 2 marks a refused number, while status 1 means that the number was taken and the run
// ended without success. So 010 expects 1: it is read as level 10, which starts under a limit of 2
// seconds.
TEST(CommandLine, NumbersAreTakenAsWrittenOrRefusedWithTheirRange) {
    // The upper end is 2^64 - 1, the largest value a 64-bit seed can hold, so the refused
    // 18446744073709551616 is just one above it.
    const std::string seedRange = "--seed: must be a decimal whole number from 0 to 18446744073709551615";
    const std::string secondsRange = "--max-seconds: must be a number from 0.01 to 1000000";
    Expect({
        {"play --fresh --seed -1", 2, seedRange + ", got \"-1\""}, // would wrap round to the largest seed
        {"play --fresh --seed 18446744073709551616", 2, seedRange}, // 2^64: would clamp
        {"play --fresh --seed ''", 2, seedRange + ", got \"\""},     // would read as zero
        {"play --fresh --seed 1.5", 2, seedRange},
        {"play --fresh --seed ' 7'", 2, seedRange},
        {"play --fresh --max-seconds nan", 2, secondsRange + ", got \"nan\""}, // would disable the limit
        {"play --fresh --max-seconds inf", 2, secondsRange},
        {"play --fresh --max-seconds 1e300", 2, secondsRange},
        {"play --fresh --max-seconds 0", 2, secondsRange},
        {"play --fresh --max-seconds 5s", 2, secondsRange},
        {"play --fresh --level 12", 2, "--level: must be a whole number from 1 to 11, got \"12\""},
        {"play --fresh --level 0x1", 2, "--level: must be a whole number from 1 to 11"},
        {"play --fresh --missions 1001", 2, "--missions: must be a whole number from 1 to 1000"},
        {"play --fresh --level 010 --max-seconds 2", 1, "", "level 10 started"}, // decimal, not octal 8
        // The largest seed and the shortest run are fine; a run that starts no mission says so.
        {"play --fresh --quiet --seed 18446744073709551615 --max-seconds 0.05", 1, "", "summary: none coins 0->0"},
    });
}

TEST(CommandLine, AScriptThatIsNoRegularFileOrTooBigIsRefusedAtOnce) {
    testing_support::TempDir dir;
    // Nothing ever opens this pipe for writing, so a runner that simply opened it for reading
    // would block.
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    // resize_file needs an existing file, so the left side of the comma creates it and the right
    // side gives its path. 100u << 20 is 104857600 bytes, far over the limit, yet takes up almost
    // no disk space.
    fs::resize_file((std::ofstream(dir.File("huge.json")), dir.File("huge.json")), 100u << 20); // sparse
    // Here args holds only the path, and the quotes and the other options are added in the loop.
    for (const Case& c : std::vector<Case>{
             {"/dev/zero", 2, "/dev/zero: is a device: a script must be a regular file"},
             {dir.File("fifo"), 2, "fifo: is a pipe (FIFO): a script must be a regular file"},
             {dir.File("huge.json"), 2, "huge.json: is larger than the 1 MB a script may have"},
             {dir.Path().string(), 2, ": is a folder: a script must be a regular file"},
         }) {
        SCOPED_TRACE(c.args);
        const Ran ran = RunFps("play --fresh --quiet --script '" + c.args + "'");
        EXPECT_EQ(ran.status, c.status);
        EXPECT_NE(ran.err.find(c.err), std::string::npos) << ran.err;
        EXPECT_LT(ran.seconds, 10) << "refused before reading (a pipe would wait for ever)";
    }
}

// Both runs start in an empty temporary folder, so nothing can be found relative to it. A folder
// named with --content must be used as given: when it does not exist the run is refused, with no
// fallback to the content that the first run found.
TEST(CommandLine, TheContentIsFoundFromAnyWorkingFolder) {
    testing_support::TempDir elsewhere;
    const Ran check = RunFps("check", elsewhere.Path());
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.out.find("/content is clean"), std::string::npos) << check.out;
    const Ran wrong = RunFps("play --fresh --quiet --content '" + elsewhere.File("none") + "'", elsewhere.Path());
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find(elsewhere.File("none") + "/project.json: no such file"), std::string::npos) << wrong.err;
}

// The searched texts begin with the "s  " that ends a time stamp, so they match only where a time
// stands directly before the message. The kill line has to be absent from stdout as well as
// present on stderr.
TEST(CommandLine, TheGamesLogLinesGoToStderrWithTheGameTimeAndTheTimelineStaysOnStdout) {
    const Ran ran = RunFps("play --fresh --level 1");
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out.find("Currently killed"), std::string::npos) << ran.out;
    EXPECT_NE(ran.out.find("s  mission complete (level 1)"), std::string::npos) << ran.out;
    EXPECT_NE(ran.err.find("s  info: Currently killed  "), std::string::npos) << ran.err; // level 1's count
}

TEST(CommandLine, TheCampaignPrintsALinePerMissionAndItsTotal) {
    const Ran ran = RunFps("play --campaign --quiet");
    ASSERT_EQ(ran.status, 0) << ran.out << ran.err;
    // The space at the end keeps "level 1" from matching "level 10" or "level 11". Mission n must
    // have completed level n, so a level lost and played again would fail here too.
    for (int n = 1; n <= 11; ++n) {
        const std::string line = "mission " + std::to_string(n) + ": completed level " + std::to_string(n) + " ";
        EXPECT_NE(ran.out.find(line), std::string::npos) << line << "\n" << ran.out;
    }
    // The leading line break requires the total to start a line of its own.
    EXPECT_NE(ran.out.find("\ncampaign: 11 of 11 missions completed, kills "), std::string::npos) << ran.out;
    // A count of 2 is within the range of --missions, so it is the combination with --campaign
    // that is refused.
    EXPECT_EQ(RunFps("play --campaign --missions 2").status, 2) << "the campaign is every mission";
}

TEST(CommandLine, OneSeedGivesOneReplayHashInTwoProcesses) {
    // Collects the text from each "replay hash" to the end of its line and drops whatever stands
    // before it. On a last line without a line break, find gives npos and substr simply stops at
    // the end of the output.
    auto hashes = [](const Ran& ran) {
        std::string out;
        for (std::size_t at = ran.out.find("replay hash"); at != std::string::npos;
             at = ran.out.find("replay hash", at + 1))
            out += ran.out.substr(at, ran.out.find('\n', at) - at) + "\n";
        return out;
    };
    // Each call starts a new process, so equal hashes cannot come from state left in memory by the
    // first run.
    const Ran first = RunFps("play --fresh --level 1 --seed 5 --hash");
    const Ran second = RunFps("play --fresh --level 1 --seed 5 --hash");
    ASSERT_EQ(first.status, 0) << first.err;
    // Two runs that printed no hash at all would also compare equal, so there must be at least
    // one.
    EXPECT_NE(hashes(first), "") << first.out;
    EXPECT_EQ(hashes(first), hashes(second));
}

} // namespace
