#pragma once
// The games service: sign-in, the local user, achievement reports and the achievements screen.
// LocalGamesService is the offline stand-in. By default sign-in fails as without network; the local
// sign-in setting signs in a local user ("Player"). Signed in, every report is kept as it was sent,
// repetitions included, in memory and as one line in achievements.jsonl in its folder:
//   {"kind":"progress","id":"achievement_x","progress":100.0}
//   {"kind":"increment","id":"achievement_y","steps":2}
// The unlocked set is derived from the reports: progress >= 100 unlocks; increments add up per id and
// unlock at that id's total of steps (1 unless configured). Results are delivered before the call returns.
// The file is a log only: each run starts with nothing unlocked.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/detail/json_lines.h"

namespace services {

/// The file LocalGamesService writes in its folder.
inline constexpr std::string_view kAchievementsFileName = "achievements.jsonl";

using ResultCallback = std::function<void(bool success)>;

/// What the game asks of a games service.
class GamesService {
public:
    virtual ~GamesService();

    /// Makes this the active games service (done once per device; sign-in works without it).
    virtual void Activate() = 0;
    virtual bool IsActivated() const = 0;
    /// Signed in already: success at once.
    virtual void SignIn(ResultCallback done) = 0;
    virtual void SignOut() = 0;
    virtual bool IsSignedIn() const = 0;
    /// Empty when signed out.
    virtual const std::string& UserName() const = 0;
    /// A texture name, or empty when the user has no picture or nobody is signed in.
    virtual const std::string& UserPicture() const = 0;
    /// Progress is a percentage; fails (false) when signed out.
    virtual void ReportProgress(std::string_view id, double progress, ResultCallback done) = 0;
    /// Fails (false) when signed out or for steps below 1.
    virtual void Increment(std::string_view id, int steps, ResultCallback done) = 0;
    virtual void ShowAchievementsScreen() = 0;
};

enum class AchievementReportKind { Progress, Increment };

/// One report as it was sent.
struct AchievementReport {
    AchievementReportKind kind = AchievementReportKind::Progress;
    std::string id;
    double progress = 0; ///< Progress reports only
    int steps = 0;       ///< Increment reports only
    friend bool operator==(const AchievementReport&, const AchievementReport&) = default;
};

/// The report's line in achievements.jsonl, without the line end.
std::string ToJsonLine(const AchievementReport& report);

struct LocalGamesSettings {
    /// Sign-in succeeds locally instead of failing as without network.
    bool localSignIn = false;
    std::string userName = "Player";
    std::string userPicture;
    /// Steps that unlock an incremental achievement, by id; ids not listed unlock at 1 step.
    std::map<std::string, int, std::less<>> incrementTotals;
};

/// The local games service client.
class LocalGamesService final : public GamesService {
public:
    /// An empty folder writes nowhere.
    explicit LocalGamesService(const std::filesystem::path& folder = {}, LocalGamesSettings settings = {});

    void SetFolder(const std::filesystem::path& folder) { file_.SetFolder(folder); }
    /// Applies from the next sign-in and the next report.
    void SetSettings(LocalGamesSettings settings) { settings_ = std::move(settings); }
    void SetLocalSignIn(bool on) { settings_.localSignIn = on; }
    void SetIncrementTotal(std::string_view id, int steps);
    /// Called on every ShowAchievementsScreen while signed in (the frontend opens its screen).
    void OnAchievementsScreen(std::function<void()> hook) { screenHook_ = std::move(hook); }

    /// achievements.jsonl in the folder, or empty.
    const std::filesystem::path& FilePath() const { return file_.Path(); }
    const std::vector<AchievementReport>& Reports() const { return reports_; }
    const std::set<std::string, std::less<>>& Unlocked() const { return unlocked_; }
    bool IsUnlocked(std::string_view id) const { return unlocked_.contains(id); }
    /// Steps added so far to an incremental achievement.
    int Steps(std::string_view id) const;
    /// Times the achievements screen was asked for while signed in.
    int AchievementsScreenRequests() const { return screenRequests_; }

    void Activate() override { activated_ = true; }
    bool IsActivated() const override { return activated_; }
    void SignIn(ResultCallback done) override;
    void SignOut() override;
    bool IsSignedIn() const override { return signedIn_; }
    const std::string& UserName() const override { return userName_; }
    const std::string& UserPicture() const override { return userPicture_; }
    void ReportProgress(std::string_view id, double progress, ResultCallback done) override;
    void Increment(std::string_view id, int steps, ResultCallback done) override;
    void ShowAchievementsScreen() override;

private:
    /// False (with a log line) when the report cannot be taken.
    bool Accepts(std::string_view what, std::string_view id);
    void Keep(AchievementReport report);
    void UnlockIfComplete(const std::string& id);
    int TotalFor(std::string_view id) const;

    detail::JsonLinesFile file_{kAchievementsFileName};
    LocalGamesSettings settings_;
    bool activated_ = false;
    bool signedIn_ = false;
    std::string userName_;
    std::string userPicture_;
    std::vector<AchievementReport> reports_;
    std::map<std::string, int, std::less<>> steps_;
    std::set<std::string, std::less<>> unlocked_;
    int screenRequests_ = 0;
    std::function<void()> screenHook_;
};

} // namespace services
