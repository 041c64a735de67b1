#pragma once
// The analytics service: custom events with ordered parameters and the standard level events.
// LocalAnalytics keeps every event in memory and appends one JSON object per line to analytics.jsonl in
// its folder:
//   {"kind":"custom","name":"Game Puse3","params":{"level":3,"mode":"story"}}
//   {"kind":"level_complete","level":3}
// A custom event always carries "params", {} when it has none, so a reader never branches on it. At 4 MB
// the file moves to analytics.jsonl.1 (one previous file is kept) and a new one starts.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/services/detail/json_lines.h"

namespace services {

/// The file LocalAnalytics writes in its folder.
inline constexpr std::string_view kAnalyticsFileName = "analytics.jsonl";
/// Past this size the file moves to analytics.jsonl.1 and a new one starts; older lines go.
inline constexpr std::uintmax_t kAnalyticsMaxBytes = std::uintmax_t{4} << 20;

using AnalyticsValue = std::variant<std::int64_t, std::string>;

struct AnalyticsParam {
    std::string key;
    AnalyticsValue value;
    friend bool operator==(const AnalyticsParam&, const AnalyticsParam&) = default;
};

/// A custom event: AnalyticsEvent("Gun").Add("GunIndex", 2).Add("GunName", "M4").
class AnalyticsEvent {
public:
    explicit AnalyticsEvent(std::string name) : name_(std::move(name)) {}
    /// A key added again keeps its first place and takes the new value.
    AnalyticsEvent& Add(std::string_view key, std::int64_t value);
    AnalyticsEvent& Add(std::string_view key, std::string_view value);

    const std::string& Name() const { return name_; }
    /// In the order they were added.
    const std::vector<AnalyticsParam>& Params() const { return params_; }

private:
    AnalyticsEvent& Set(std::string_view key, AnalyticsValue value);

    std::string name_;
    std::vector<AnalyticsParam> params_;
};

enum class AnalyticsKind { Custom, LevelStart, LevelComplete, LevelFail };

/// "custom", "level_start", "level_complete" or "level_fail".
std::string_view AnalyticsKindName(AnalyticsKind kind);

/// One event as it was sent; name and params only for custom events, level only for the level events.
struct AnalyticsRecord {
    AnalyticsKind kind = AnalyticsKind::Custom;
    std::string name;
    std::vector<AnalyticsParam> params;
    int level = 0;
    friend bool operator==(const AnalyticsRecord&, const AnalyticsRecord&) = default;
};

/// The record's line in analytics.jsonl, without the line end. Invalid UTF-8 in texts becomes U+FFFD.
std::string ToJsonLine(const AnalyticsRecord& record);

/// What the game asks of an analytics service. Nothing is returned: the game ignores results.
class AnalyticsService {
public:
    virtual ~AnalyticsService();
    virtual void CustomEvent(const AnalyticsEvent& event) = 0;
    virtual void LevelStart(int level) = 0;
    virtual void LevelComplete(int level) = 0;
    virtual void LevelFail(int level) = 0;
};

/// The local analytics client.
class LocalAnalytics final : public AnalyticsService {
public:
    /// An empty folder writes nowhere.
    explicit LocalAnalytics(const std::filesystem::path& folder = {}) { file_.SetFolder(folder); }
    void SetFolder(const std::filesystem::path& folder) { file_.SetFolder(folder); }
    /// The size at which the file rolls over (kAnalyticsMaxBytes unless a test makes it small).
    void SetMaxFileBytes(std::uintmax_t maxBytes) { file_.SetMaxBytes(maxBytes); }
    /// analytics.jsonl in the folder, or empty.
    const std::filesystem::path& FilePath() const { return file_.Path(); }
    /// Every event sent, in order, written or not.
    const std::vector<AnalyticsRecord>& Events() const { return events_; }

    /// An event without a name is an error line and is not kept.
    void CustomEvent(const AnalyticsEvent& event) override;
    void LevelStart(int level) override { Record({AnalyticsKind::LevelStart, {}, {}, level}); }
    void LevelComplete(int level) override { Record({AnalyticsKind::LevelComplete, {}, {}, level}); }
    void LevelFail(int level) override { Record({AnalyticsKind::LevelFail, {}, {}, level}); }

private:
    void Record(AnalyticsRecord record);

    detail::JsonLinesFile file_{kAnalyticsFileName, kAnalyticsMaxBytes};
    std::vector<AnalyticsRecord> events_;
};

} // namespace services
