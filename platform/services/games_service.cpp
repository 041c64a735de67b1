/*
 * Plays the part of an online games service in one process. A report passes the sign-in and id
 * checks, then its own value check; Keep stores it, logs it to the file and updates the step
 * totals and the unlocked set. The caller's callback runs last, so it already sees the new state.
 * Signing out ends the session only: reports, steps and unlocks stay.
 */
#include "platform/services/games_service.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"

namespace services {

namespace {

// The callback is optional, and calling an empty std::function would throw.
void Deliver(const ResultCallback& done, bool success) {
    if (done) engine::Engine::Contain(nullptr, "games service callback", [&] { done(success); });
}

} // namespace

std::string ToJsonLine(const AchievementReport& report) {
    // The ordered type writes keys as inserted, so "kind" leads each line.
    nlohmann::ordered_json j;
    if (report.kind == AchievementReportKind::Progress) {
        j["kind"] = "progress";
        j["id"] = report.id;
        j["progress"] = report.progress;
    } else {
        j["kind"] = "increment";
        j["id"] = report.id;
        j["steps"] = report.steps;
    }
    // Indent -1 keeps the object on one line, as the file format needs. The replace handler
    // substitutes U+FFFD for invalid UTF-8, where the default would throw.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

LocalGamesService::LocalGamesService(const std::filesystem::path& folder, LocalGamesSettings settings)
    : settings_(std::move(settings)) {
    file_.SetFolder(folder);
}

void LocalGamesService::SetIncrementTotal(std::string_view id, int steps) {
    settings_.incrementTotals.insert_or_assign(std::string(id), steps);
    // A lowered total can be met already: with 3 steps added, changing 5 to 3 unlocks at once.
    UnlockIfComplete(std::string(id));
}

void LocalGamesService::SignIn(ResultCallback done) {
    // When already signed in, the settings are not read again, so the session keeps the name and
    // picture it began with.
    if (!signedIn_) {
        if (!settings_.localSignIn) {
            engine::Log::Info("games service: sign-in failed: no network");
            Deliver(done, false);
            return;
        }
        signedIn_ = true;
        userName_ = settings_.userName;
        userPicture_ = settings_.userPicture;
        engine::Log::Info(fmt::format("games service: signed in locally as \"{}\"", userName_));
    }
    Deliver(done, true);
}

void LocalGamesService::SignOut() {
    signedIn_ = false;
    userName_.clear();
    userPicture_.clear();
}

bool LocalGamesService::Accepts(std::string_view what, std::string_view id) {
    if (!signedIn_) {
        engine::Log::Info(fmt::format("games service: {} for \"{}\" while signed out; not sent", what, id));
        return false;
    }
    if (id.empty()) {
        engine::Log::Error(fmt::format("games service: {} without an achievement id; not sent", what));
        return false;
    }
    return true;
}

void LocalGamesService::ReportProgress(std::string_view id, double progress, ResultCallback done) {
    bool ok = Accepts("progress report", id);
    // NaN would fail the comparison with 100 and has no JSON number form.
    if (ok && std::isnan(progress)) {
        engine::Log::Error(fmt::format("games service: progress for \"{}\" is not a number; not sent", id));
        ok = false;
    }
    if (ok) Keep({AchievementReportKind::Progress, std::string(id), progress, 0});
    Deliver(done, ok);
}

void LocalGamesService::Increment(std::string_view id, int steps, ResultCallback done) {
    bool ok = Accepts("increment", id);
    // Steps of at least 1 keep the totals from ever falling, which the overflow test in Keep
    // relies on.
    if (ok && steps < 1) {
        engine::Log::Error(
            fmt::format("games service: increment of \"{}\" by {} steps; not sent", id, steps));
        ok = false;
    }
    if (ok) Keep({AchievementReportKind::Increment, std::string(id), 0, steps});
    Deliver(done, ok);
}

void LocalGamesService::Keep(AchievementReport report) {
    reports_.push_back(std::move(report));
    // The reference stays good because nothing below adds to reports_.
    const AchievementReport& r = reports_.back();
    file_.Append(ToJsonLine(r));
    if (r.kind == AchievementReportKind::Progress) {
        if (r.progress >= 100) unlocked_.insert(r.id);
    } else {
        int& total = steps_[r.id];
        // Compares by subtraction so the test itself cannot overflow. With a total of 2147483640
        // and 10 more steps, only 7 fit, so the total stops at 2147483647.
        total = r.steps > std::numeric_limits<int>::max() - total ? std::numeric_limits<int>::max()
                                                                  : total + r.steps;
        UnlockIfComplete(r.id);
    }
}

int LocalGamesService::TotalFor(std::string_view id) const {
    auto it = settings_.incrementTotals.find(id);
    return it == settings_.incrementTotals.end() ? 1 : it->second;
}

int LocalGamesService::Steps(std::string_view id) const {
    // Uses find instead of operator[], so asking about an unknown id adds no entry.
    auto it = steps_.find(id);
    return it == steps_.end() ? 0 : it->second;
}

void LocalGamesService::UnlockIfComplete(const std::string& id) {
    // Unlocks are never taken back, as on a real service.
    int steps = Steps(id);
    // Without the check for more than 0 steps, configuring a total of 0 would unlock an
    // achievement nobody has worked on.
    if (steps > 0 && steps >= TotalFor(id)) unlocked_.insert(id);
}

void LocalGamesService::ShowAchievementsScreen() {
    if (!signedIn_) {
        engine::Log::Info("games service: achievements screen asked for while signed out; not shown");
        return;
    }
    // Counted even when no hook is set.
    ++screenRequests_;
    if (screenHook_) engine::Engine::Contain(nullptr, "achievements screen hook", screenHook_);
}

} // namespace services
