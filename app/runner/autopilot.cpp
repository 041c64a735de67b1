#include "app/runner/autopilot.h"
// Sections: finding the menu's marks and buttons; acting (clicks, the menu, the shop, the mission); the
// fight (looking, seeing, walking and aiming); the runner's content rules.

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <fmt/format.h>

#include "app/runner/game_session.h"
#include "app/runner/interface.h"
#include "game/combat/building_destroy.h"
#include "game/flow/game_play_manager.h"
#include "game/flow/keys.h"
#include "game/game_content.h"
#include "game/menu/menu_manager.h"
#include "game/mission/map_manager.h"
#include "game/player/mounted_gun_aim.h"
#include "game/services/play_services_manager.h"
#include "game/shop/store_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/settings/settings.h"

namespace runner {

namespace {

constexpr int kMenuScene = 0;
constexpr int kGameplayScene = 1;
constexpr int kSurvivalLevel = 11;
constexpr int kLastStoryLevel = 10;
/// A person's pause before each click, in frames.
constexpr int kThinkFrames = 15;

// The buttons a person presses, by their place in the scenes (content/scenes).
constexpr const char* kMenuPlay = "Canvas/MainPanel/Play";
constexpr const char* kFirstChapter = "Canvas/ModePanel/1";
constexpr const char* kSurvival = "Canvas/ModePanel/Survival";
constexpr const char* kModeBack = "Canvas/ModePanel/Back";
constexpr const char* kLevelPlay = "Canvas/LevelPanel/InfoPanel/Play";
constexpr const char* kArmoryBack = "Canvas/GunPanel/Back";
constexpr const char* kMenuShop = "Canvas/MainPanel/Shop";
constexpr const char* kSignIn = "Canvas/Header/SignIn";
constexpr const char* kStoreTabs = "Canvas/GunPanel/Store/Tabs/";
constexpr const char* kStoreNext = "Canvas/GunPanel/Store/Next";
constexpr const char* kStoreBuy = "Canvas/GunPanel/Store/Buy";
constexpr const char* kStoreYes = "Canvas/GunPanel/Store/Confirm/Yes";
constexpr const char* kStoreEquip = "Canvas/GunPanel/Store/Equip";
constexpr const char* kStoreRedDot = "Canvas/GunPanel/Store/RedDot";
constexpr const char* kStoreHolographic = "Canvas/GunPanel/Store/Holographic";
constexpr const char* kQuitNo = "Canvas/QuitPanel/No";
constexpr const char* kNext = "Canvas/CompletePanel/Next";
constexpr const char* kFailedMenu = "Canvas/FailedPanel/Menu";
constexpr const char* kNoticeClose = "Canvas/NoticePanel/Close";

/// The first active panel's index, or -1.
template <class Panels> int ShownPanel(const Panels& panels) {
    for (int i = 0; i < panels.Length(); ++i)
        if (const engine::GameObject* panel = panels[i].Get(); panel && panel->ActiveSelf()) return i;
    return -1;
}

bool ChildActive(const engine::GameObject& object, int child) {
    return child < object.transform.ChildCount() && object.transform.GetChild(child).gameObject.ActiveSelf();
}

/// The level the menu marks as the one to play next: level 1's marker is its child 1, the others' child 2.
int MarkedLevel(const MenuManager& menu) {
    int marked = 0;
    if (menu.Level1 && ChildActive(*menu.Level1, 1)) marked = 1;
    for (const auto& button : menu.Level_Objects)
        if (button && ChildActive(button->gameObject, 2))
            marked = std::atoi(button->gameObject.Name().c_str());
    return marked;
}

/// The level button with this number.
engine::Button* LevelButton(const MenuManager& menu, int level) {
    if (level == 1) return menu.Level1 ? menu.Level1->TryGetComponent<engine::Button>() : nullptr;
    for (const auto& button : menu.Level_Objects)
        if (button && button->gameObject.Name() == std::to_string(level)) return button.Get();
    return nullptr;
}

} // namespace

Autopilot::Autopilot(GameSession& session, PilotOptions options, std::uint64_t seed)
    : session_(session), options_(options), dice_(seed) {}

void Autopilot::Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
}

bool Autopilot::Click(const std::string& path) {
    if (wait_ > 0) return false;
    wait_ = kThinkFrames;
    switch (ClickPath(path)) {
    case ClickResult::Clicked:
        return true;
    case ClickResult::Missing:
        Fail(fmt::format("no button {} in the scene", path));
        break;
    case ClickResult::Refused:
        Fail(fmt::format("the button {} does not take clicks", path));
        break;
    }
    return false;
}

void Autopilot::Act() {
    if (done_ || !error_.empty()) return;
    if (scene_.Changed(session_)) {
        pickedLevel_ = false;
        shopLooked_ = false;
        signInTried_ = false;
        plan_.reset();
        wait_ = kThinkFrames; // a person looks at a new screen first
        player_ = {};
        look_ = {};
        strafeFrames_ = stuckFrames_ = backOffFrames_ = sidestepFrames_ = 0;
        walkFrames_ = walkBackFrames_ = walkSideFrames_ = 0;
        engaged_ = {};
        lookRoundFrames_ = 0;
        emptyFrames_ = checkpoint_ = -1;
        aim_.Reset();
        tank_.Reset();
        ReleaseControls();
    }
    if (scene_.Index() == kMenuScene)
        InMenu();
    else if (scene_.Index() == kGameplayScene)
        InMission();
    if (wait_ > 0) --wait_;
}

void Autopilot::InMenu() {
    MenuManager* menu = session_.GetEngine().FindObjectOfType<MenuManager>();
    if (!menu) return;
    if (played_ >= options_.missions) {
        done_ = true;
        return;
    }
    // The level it was told plays first; after that, the one the menu marks (next leads there). The menu
    // keeps marking the last story level once it is won: that is the end of the campaign.
    int level = played_ == 0 && options_.level > 0 ? options_.level : 0;
    if (played_ > 0 && lastWon_ == kLastStoryLevel) {
        if (!options_.campaign) {
            campaignComplete_ = true;
            done_ = true;
            return;
        }
        level = kSurvivalLevel;
    }
    // Signed out (a later start on this device, or a refused first sign-in): try the button once a visit.
    if (!signInTried_ && !PlayServicesManager::Authenticated()) {
        if (engine::Button* signIn = FindButton(kSignIn); signIn && CanClick(signIn)) {
            if (Click(kSignIn)) signInTried_ = true;
            return;
        }
        signInTried_ = true;
    }
    switch (ShownPanel(menu->PanelRefrences)) {
    case 0:
        if (!shopLooked_) {
            shopLooked_ = true;
            plan_ = PlanPurchase();
        }
        Click(plan_ ? kMenuShop : kMenuPlay);
        break;
    case 1:
        // Back from a mission the menu opens on the chapters: a person with coins to spend goes to the shop.
        if (!shopLooked_) {
            shopLooked_ = true;
            plan_ = PlanPurchase();
        }
        if (plan_) {
            Click(kModeBack);
        } else if (level == kSurvivalLevel) {
            if (!CanClick(FindButton(kSurvival)))
                Fail("level 11 (the survival mode) is locked");
            else
                Click(kSurvival); // stores the mode and loads the mission
        } else {
            Click(kFirstChapter);
        }
        break;
    case 2: {
        if (!pickedLevel_) {
            if (level == 0) level = MarkedLevel(*menu);
            if (level == 0) level = 1;
            engine::Button* button = LevelButton(*menu, level);
            if (!button)
                Fail(fmt::format("the menu has no button for level {}", level));
            else if (!CanClick(button))
                Fail(fmt::format("level {} is locked", level));
            else if (wait_ == 0 && button->Click()) {
                pickedLevel_ = true;
                wait_ = kThinkFrames;
            }
        } else if (menu->InfoPanel && menu->InfoPanel->ActiveInHierarchy()) {
            Click(kLevelPlay);
        }
        break;
    }
    case 3:
        if (StoreManager* store = session_.GetEngine().FindObjectOfType<StoreManager>(); store && Shop(*store))
            break;
        Click(kArmoryBack);
        break;
    case 4:
        Click(kQuitNo);
        break;
    default:
        break;
    }
}

namespace {

/// The figures a fight turns on, as the store's record gives them.
struct GunFigures {
    int power = 0;
    int range = 0;
    int magazine = 0;
};

/// Empty when a figure is not a whole number: such a record cannot be judged.
std::optional<GunFigures> FiguresOf(const Weapons& record) {
    GunFigures figures;
    const std::pair<const std::string*, int*> fields[] = {{&record.Specs.Power, &figures.power},
                                                          {&record.Specs.Range, &figures.range},
                                                          {&record.Specs.Magazine, &figures.magazine}};
    for (const auto& [text, value] : fields) {
        const char* end = text->data() + text->size();
        auto [stop, error] = std::from_chars(text->data(), end, *value);
        if (error != std::errc{} || stop != end) return std::nullopt;
    }
    return figures;
}

/// Better in one figure and worse in none: a trade (a harder hit for a smaller magazine) is no upgrade.
bool Beats(const GunFigures& a, const GunFigures& b) {
    const bool noWorse = a.power >= b.power && a.range >= b.range && a.magazine >= b.magazine;
    return noWorse && (a.power > b.power || a.range > b.range || a.magazine > b.magazine);
}

/// Damage first, then range, then magazine; at equal figures the cheaper.
bool Ahead(const GunFigures& a, int aCost, const GunFigures& b, int bCost) {
    return std::tie(a.power, a.range, a.magazine, bCost) > std::tie(b.power, b.range, b.magazine, aCost);
}

} // namespace

std::optional<ShopPlan> PlanShopping(const StoreManager& store, int carried, int coins) {
    using engine::Settings;
    const engine::List<Weapons>* categories[] = {&store.AssaultRifle_0, &store.SniperRifle_1, &store.SMG_2,
                                                 &store.Pistols_3, &store.Shotguns_4};
    auto record = [&](const ShopPlan& at) -> const Weapons& {
        return categories[at.category]->Items()[static_cast<std::size_t>(at.position)];
    };
    std::optional<ShopPlan> carriedAt;
    for (int c = 0; c < 5; ++c)
        for (int i = 0; i < categories[c]->Length(); ++i)
            if (record({c, i}).WeaponIndex == carried) carriedAt = ShopPlan{c, i, carried, 0};
    const std::optional<GunFigures> carriedFigures = carriedAt ? FiguresOf(record(*carriedAt)) : std::nullopt;
    if (!carriedFigures) return std::nullopt; // nothing to measure an upgrade against

    std::optional<ShopPlan> plan;
    GunFigures planFigures = *carriedFigures;
    for (int c = 0; c < 5; ++c)
        for (int i = 0; i < categories[c]->Length(); ++i) {
            const Weapons& gun = record({c, i});
            const std::optional<GunFigures> figures = FiguresOf(gun);
            const int cost = Settings::HasKey(keys::Gun(gun.WeaponIndex)) ? 0 : gun.Price;
            if (!figures || !Beats(*figures, *carriedFigures) || cost > coins) continue;
            if (!plan || Ahead(*figures, cost, planFigures, plan->price)) {
                plan = ShopPlan{c, i, gun.WeaponIndex, cost};
                planFigures = *figures;
            }
        }
    // A gun that beats the one it takes now is out of reach (else it would be the plan): save for it.
    for (const auto* category : categories)
        for (const Weapons& gun : *category)
            if (auto figures = FiguresOf(gun);
                figures && Beats(*figures, planFigures) && !Settings::HasKey(keys::Gun(gun.WeaponIndex)))
                return plan;

    // A sight helps the aim of the gun it keeps; one is enough, so the cheapest (an owned one is free).
    const ShopPlan at = plan ? *plan : *carriedAt;
    const Weapons& gun = record(at);
    if (Settings::HasKey(keys::CurrentSight(gun.WeaponIndex))) return plan;
    const int left = coins - at.price;
    int sight = -1;
    int sightCost = 0;
    const bool offered[] = {gun.RedDot, gun.Holographic};
    const std::string owned[] = {keys::RedDot(gun.WeaponIndex), keys::Holographic(gun.WeaponIndex)};
    for (int slot = 0; slot < 2 && slot < gun.Attachments.Length(); ++slot) {
        if (!offered[slot]) continue;
        const int cost =
            Settings::HasKey(owned[slot]) ? 0 : gun.Attachments.Items()[static_cast<std::size_t>(slot)].Price;
        if (cost <= left && (sight < 0 || cost < sightCost)) {
            sight = slot;
            sightCost = cost;
        }
    }
    if (sight < 0) return plan;
    ShopPlan withSight = at;
    withSight.sight = sight;
    return withSight;
}

std::optional<ShopPlan> Autopilot::PlanPurchase() {
    StoreManager* store = session_.GetEngine().FindObjectOfType<StoreManager>(true);
    if (!store) return std::nullopt;
    // The gun carried: the kit's weapon set starts on the stored one, 4 when none is stored.
    return PlanShopping(*store, engine::Settings::GetInt(keys::CurrentSelectedGun, 4),
                        engine::Settings::GetInt(keys::Coins, 0));
}

bool Autopilot::Shop(StoreManager& store) {
    if (!plan_) return false;
    using engine::Settings;
    if (store.NotEnough && store.NotEnough->ActiveSelf()) {
        Fail(fmt::format("the store refused a purchase for gun {} with {} coins", plan_->gun,
                         Settings::GetInt(keys::Coins, 0)));
        plan_.reset();
        return false;
    }
    if (static_cast<int>(store.CurrentActiveType) != plan_->category) {
        Click(kStoreTabs + std::to_string(plan_->category));
    } else if (store.CurrentWeaponIndex < plan_->position) {
        Click(kStoreNext);
    } else if (!Settings::HasKey(keys::Gun(plan_->gun))) {
        engine::Button* yes = FindButton(kStoreYes);
        Click(yes && CanClick(yes) ? kStoreYes : kStoreBuy);
    } else if (Settings::GetInt(keys::CurrentSelectedGun, -1) != plan_->gun) {
        Click(kStoreEquip);
    } else if (plan_->sight >= 0 && Settings::GetInt(keys::CurrentSight(plan_->gun), -1) != plan_->sight) {
        Click(plan_->sight == 0 ? kStoreRedDot : kStoreHolographic); // buys it if need be, and mounts it
    } else {
        plan_.reset();
        return false;
    }
    return true;
}

void Autopilot::InMission() {
    GamePlayManager* flow = GamePlayManager::Instance().Get();
    if (!flow) return;
    auto shown = [&](int panel) {
        return panel < flow->Panel_Refrences.Length() && flow->Panel_Refrences[panel] &&
               flow->Panel_Refrences[panel]->ActiveSelf();
    };
    if (shown(1)) {
        ReleaseControls();
        // Read first: next moves the selection on.
        const int won = engine::Settings::GetInt(keys::LevelSelected, 0) + 1;
        if (Click(kNext)) {
            ++played_;
            lastWon_ = won;
        }
        return;
    }
    if (shown(2)) {
        ReleaseControls();
        // The campaign is every level won, so a lost mission is played again rather than counted.
        if (Click(kFailedMenu) && !options_.campaign) ++played_;
        return;
    }
    if (shown(3)) Click(kNoticeClose);
    if (!options_.holdStill) Fight();
}

// --- A person's hand -----------------------------------------------------------------------------------

PlayStyle SharpStyle() {
    return {};
}

PlayStyle DecentStyle() {
    PlayStyle s;
    s.reactionMin = 0.45f;
    s.reactionMax = 0.9f;
    s.turnPerFrame = 2.2f; // 130 degrees a second on a touch screen
    s.turnShare = 0.18f;
    s.aimStart = 5;
    s.aimSettle = 0.35f;
    s.aimSway = 0.5f;
    s.fireCone = 1.2f;
    s.burstMin = 0.35f;
    s.burstMax = 0.8f;
    s.breakMin = 0.25f;
    s.breakMax = 0.55f;
    s.lookRoundMin = 1.0f;
    s.lookRoundMax = 2.2f;
    s.noticeEmptyMin = 0.3f;
    s.noticeEmptyMax = 0.8f;
    s.lullReload = 0.5f;
    s.tankAimStick = 0.8f;
    s.tankAimStart = 4;
    s.tankSettle = 0.8f;
    s.tankHoldMin = 0.4f;
    s.tankHoldMax = 1.0f;
    return s;
}

bool StyleNamed(std::string_view name, PlayStyle& style) {
    if (name == "sharp") style = SharpStyle();
    else if (name == "decent") style = DecentStyle();
    else return false;
    return true;
}

int StyleDice::Frames(float min, float max) {
    return static_cast<int>(std::lround(Between(min, max) / kFrameSeconds));
}

void HumanAim::Reset() {
    mark_ = nullptr;
    reactFrames_ = 0;
    yaw_ = pitch_ = swayYaw_ = swayPitch_ = 0;
    held_ = true;
    burstFrames_ = 0;
}

bool HumanAim::Track(const void* mark) {
    if (style_.Sharp()) return false;
    constexpr float kTurn = 360 * engine::Deg2Rad;
    if (mark && mark != mark_) {
        mark_ = mark;
        reactFrames_ = dice_.Frames(style_.reactionMin, style_.reactionMax);
        const float angle = dice_.Between(0, kTurn);
        yaw_ = style_.aimStart * std::cos(angle);
        pitch_ = 0.5f * style_.aimStart * std::sin(angle); // a thumb errs less up and down
        swayPhase_ = dice_.Between(0, kTurn);
        held_ = true;
        burstFrames_ = dice_.Frames(style_.burstMin, style_.burstMax);
    }
    const float t = static_cast<float>(++swayFrames_ * kFrameSeconds);
    swayYaw_ = style_.aimSway * std::sin(1.9f * t + swayPhase_);
    swayPitch_ = 0.6f * style_.aimSway * std::sin(1.3f * t + 2 * swayPhase_);
    if (reactFrames_ > 0) {
        --reactFrames_;
        return true;
    }
    if (mark && style_.aimSettle > 0) {
        const float keep = std::exp2(-static_cast<float>(kFrameSeconds) / style_.aimSettle);
        yaw_ *= keep;
        pitch_ *= keep;
    }
    return false;
}

bool HumanAim::Trigger(bool want, bool semiAuto) {
    if (style_.burstMax == 0 || !want) return want;
    if (--burstFrames_ <= 0) {
        held_ = !held_;
        burstFrames_ = held_ ? dice_.Frames(style_.burstMin, style_.burstMax)
                             : dice_.Frames(style_.breakMin, style_.breakMax);
    }
    // A semi-automatic gun: taps, five a second.
    return held_ && (!semiAuto || burstFrames_ % 12 == 0);
}

// --- The fight ----------------------------------------------------------------------------------------
//
// As a person plays on a touch screen: turn towards the nearest enemy in sight (or the nearest at all),
// walk up to fighting distance, step sideways around cover that blocks the view (backing off and
// stepping past whatever holds it up, and back from under a ledge an enemy stands on), keep the crosshair on the enemy's chest (its head when near or
// over low cover) and fire only while the crosshair is on an enemy within 30 m, reload when the magazine
// is empty (crouched while an enemy has it in sight). With the enemies down, shoot at any
// destructible building still standing. While no enemy is in sight it walks to the objective map's
// current checkpoint. On a mounted gun (the heli's door gun, the humvee's gun) it turns the gun with the
// same look axes onto the nearest enemy the gun can see and holds the gun's trigger while one is in its line.
// The play style (autopilot_style.h) adds a person's hesitations and errors to all of it.

namespace {

constexpr float kFightDistance = 20; ///< metres: closer than this it stands and shoots
constexpr float kChest = 0.3f;       ///< aim point above an NPC's origin
constexpr float kHead = 0.72f;       ///< near enough for a head shot, it aims here
constexpr float kHeadShotDistance = 14; ///< metres: a head part's kill counts as a head shot within 15
constexpr float kSight = 60;         ///< metres it looks for enemies
constexpr float kFar = 1e6f;         ///< beyond any level: an enemy out of sight is still walked to
constexpr int kStrafeFrames = 45;    ///< how long one step around cover lasts
constexpr float kFireDistance = 30;  ///< metres: it holds its fire beyond
constexpr int kStuckFrames = 90;     ///< frames of trying to move after which it checks it got anywhere
constexpr float kStuckDistance = 0.5f;

// Touch-control names (as the on-screen controls write them).
constexpr const char* kLookX = "Mouse X";
constexpr const char* kLookY = "Mouse Y";
constexpr const char* kMoveX = "Joystick Move X";
constexpr const char* kMoveY = "Joystick Move Y";
constexpr const char* kFire = "Fire";
constexpr const char* kGunFire = "Fire1";
constexpr float kGunSight = 120; ///< metres it looks for enemies from a mounted gun
constexpr const char* kReload = "Reload";
constexpr const char* kCrouch = "Crouch";

float Yaw(engine::Vector3 d) {
    return std::atan2(d.x, d.z) * engine::Rad2Deg;
}
float Pitch(engine::Vector3 d) {
    return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::Rad2Deg;
}

} // namespace

const engine::RaycastHit* Autopilot::Look(engine::Vector3 from, engine::Vector3 direction, float range) {
    int n =
        engine::Physics::RaycastNonAlloc(from, direction, hits_, range, engine::Physics::DefaultRaycastLayers,
                                         engine::QueryTriggerInteraction::Ignore);
    for (int i = 0; i < n; ++i) {
        const engine::RaycastHit& hit = hits_[static_cast<std::size_t>(i)];
        if (hit.collider && !hit.collider->transform.IsChildOf(player_->transform)) return &hit;
    }
    return nullptr;
}

bool Autopilot::Sees(engine::Vector3 eye, const kits::fps::AI& npc, float height) {
    engine::Vector3 to = npc.transform.Position() + engine::Vector3{0, height, 0} - eye;
    const engine::RaycastHit* hit = Look(eye, to, engine::Length(to) + 1);
    return hit && hit->collider->transform.IsChildOf(npc.transform);
}

void Autopilot::ReleaseControls() {
    kits::touch::TouchControls& touch = session_.Touch();
    for (const char* axis : {kLookX, kLookY, kMoveX, kMoveY})
        touch.WriteAxis(axis, 0);
    for (const char* button : {kFire, kGunFire, kReload, kCrouch})
        touch.WriteButton(button, false);
    reloadDown_ = triggerDown_ = false;
    tank_.Release();
}

void Autopilot::FightFromGun(const MountedGunAim& gun) {
    kits::touch::TouchControls& touch = session_.Touch();
    for (const char* axis : {kMoveX, kMoveY})
        touch.WriteAxis(axis, 0);
    for (const char* button : {kFire, kReload, kCrouch})
        touch.WriteButton(button, false);
    const engine::Vector3 muzzle = gun.transform.Position();
    const kits::fps::AI* target = nullptr;
    float best = kGunSight;
    for (const kits::fps::AI* npc : kits::fps::AI::Active()) {
        if (!npc->Alive() || !npc->IsEnemyOf(1)) continue;
        float distance = engine::Length(npc->transform.Position() - muzzle);
        if (distance < best && Sees(muzzle, *npc, kChest)) {
            target = npc;
            best = distance;
        }
    }
    const bool reacting = aim_.Track(target);
    if (!target || reacting) {
        touch.WriteAxis(kLookX, 0);
        touch.WriteAxis(kLookY, 0);
        touch.WriteButton(kGunFire, false);
        return;
    }
    // Where the gun must point, in its mount's frame, as MountedGunAim keeps its yaw and pitch.
    engine::Vector3 to = target->transform.Position() + engine::Vector3{0, kChest, 0} - muzzle;
    if (const engine::Transform* mount = gun.transform.Parent()) to = engine::Inverse(mount->Rotation()) * to;
    const float sensitivity = gun.sensitivity > 0 ? gun.sensitivity : 1;
    touch.WriteAxis(kLookX, Turn(engine::DeltaAngle(gun.yaw, Yaw(to) + aim_.Yaw())) / sensitivity);
    touch.WriteAxis(kLookY, Turn(Pitch(to) + aim_.Pitch() - gun.pitch) / sensitivity);
    const engine::RaycastHit* onLine = Look(muzzle, gun.transform.Forward(), kGunSight);
    bool enemyUnder = false;
    if (onLine) {
        auto npc = onLine->collider->gameObject.GetComponentInParent<kits::fps::AI>();
        enemyUnder = npc && npc->Alive() && npc->IsEnemyOf(1);
    }
    touch.WriteButton(kGunFire, aim_.Trigger(enemyUnder, false));
}

bool Autopilot::WalkToObjective(const engine::Vector3& eye) {
    MapManager* map = MapManager::Instance().Get();
    if (!map || map->Done || map->CurrentPath >= map->WayPoints.Length() || !map->WayPoints[map->CurrentPath])
        return false;
    kits::touch::TouchControls& touch = session_.Touch();
    engine::Vector3 to = map->WayPoints[map->CurrentPath]->Position() - eye;
    to.y = 0;
    const float yawError = engine::DeltaAngle(look_->rotationX, Yaw(to));
    touch.WriteAxis(kLookX, Turn(yawError));
    touch.WriteAxis(kLookY, Turn(-look_->rotationY));
    // A person reaching a checkpoint looks round before setting off for the next.
    if (!options_.style.Sharp() && checkpoint_ != map->CurrentPath) {
        if (checkpoint_ >= 0)
            lookRoundFrames_ = std::max(lookRoundFrames_,
                                        dice_.Frames(options_.style.lookRoundMin, options_.style.lookRoundMax));
        checkpoint_ = map->CurrentPath;
    }
    float forward = std::fabs(yawError) < 30 && lookRoundFrames_ == 0 ? 1.0f : 0.0f;
    float side = 0;
    // Walked into something the straight line does not go round (a body on the way): a step back and
    // to the side, the other side each time.
    if (forward > 0 && walkBackFrames_ == 0 && walkSideFrames_ == 0) {
        if (++walkFrames_ >= kStuckFrames) {
            if (engine::Length(eye - walkFrom_) < kStuckDistance) {
                walkSide_ = -walkSide_;
                walkBackFrames_ = kStrafeFrames / 2;
                walkSideFrames_ = kStrafeFrames;
            }
            walkFrames_ = 0;
            walkFrom_ = eye;
        }
    } else if (forward == 0) {
        walkFrames_ = 0;
        walkFrom_ = eye;
    }
    if (walkBackFrames_ > 0) {
        --walkBackFrames_;
        forward = -0.6f;
    } else if (walkSideFrames_ > 0) {
        --walkSideFrames_;
        side = static_cast<float>(walkSide_);
        forward = 0.4f;
    }
    touch.WriteAxis(kMoveX, side);
    touch.WriteAxis(kMoveY, forward);
    return true;
}

float Autopilot::Turn(float error) const {
    const float most = options_.style.turnPerFrame;
    return engine::Clamp(error * options_.style.turnShare, -most, most);
}

void Autopilot::Reload(kits::fps::WeaponBehavior* weapon, bool enemyInSight) {
    kits::touch::TouchControls& touch = session_.Touch();
    // A press lasts one frame: the weapon reads the button going down.
    if (reloadDown_) {
        touch.WriteButton(kReload, false);
        reloadDown_ = false;
    }
    if (!weapon || weapon->reloading || weapon->ammo == 0) {
        emptyFrames_ = -1;
        return;
    }
    const PlayStyle& style = options_.style;
    bool press = false;
    if (weapon->bulletsLeft == 0) {
        if (style.Sharp()) {
            press = true;
        } else {
            if (emptyFrames_ < 0) emptyFrames_ = dice_.Frames(style.noticeEmptyMin, style.noticeEmptyMax);
            press = emptyFrames_-- == 0;
        }
    } else {
        emptyFrames_ = -1;
        press = !enemyInSight && static_cast<float>(weapon->bulletsLeft) <
                                     style.lullReload * static_cast<float>(weapon->bulletsPerClip);
    }
    if (press) {
        touch.WriteButton(kReload, true);
        reloadDown_ = true;
    }
}

void Autopilot::Fight() {
    if (tank_.Act()) return;
    if (!player_ || !look_) {
        player_ = session_.GetEngine().FindObjectOfType<kits::fps::FPSPlayer>();
        if (player_) look_ = player_->gameObject.GetComponentInChildren<kits::fps::SmoothMouseLook>();
        if (!player_ || !look_) return;
        buildings_.clear();
        for (BuildingDestroy* b : session_.GetEngine().FindObjectsOfType<BuildingDestroy>())
            buildings_.emplace_back(b);
    }
    kits::touch::TouchControls& touch = session_.Touch();
    kits::fps::FPSPlayer& player = *player_;
    if (player.dead) {
        ReleaseControls();
        return;
    }
    if (!player.Enabled()) {
        // Riding along: on a mounted gun it fights from there; between modes it waits.
        if (const MountedGunAim* gun = session_.GetEngine().FindObjectOfType<MountedGunAim>())
            FightFromGun(*gun);
        else
            ReleaseControls();
        return;
    }
    touch.WriteButton(kGunFire, false);
    const engine::Transform& view = look_->transform;
    const engine::Vector3 eye = view.Position();

    // The target: the nearest enemy in sight, else the nearest one; with every enemy down, a building
    // still standing (some levels need one brought down).
    const kits::fps::AI* target = nullptr;
    bool inSight = false;
    bool chestInSight = false;
    float best = kFar;
    for (const kits::fps::AI* npc : kits::fps::AI::Active()) {
        if (!npc->Alive() || !npc->IsEnemyOf(1)) continue;
        float distance = engine::Length(npc->transform.Position() - eye);
        // Behind low cover only the head shows.
        const bool chest = distance <= kSight && Sees(eye, *npc, kChest);
        const bool sees = chest || (distance <= kSight && Sees(eye, *npc, kHead));
        if ((sees && !inSight) || (sees == inSight && distance < best)) {
            target = npc;
            inSight = sees;
            chestInSight = chest;
            best = distance;
        }
    }
    const BuildingDestroy* building = nullptr;
    if (!target)
        for (const auto& standing : buildings_) {
            const BuildingDestroy* b = standing.Get();
            if (!b || b->Executed || !b->gameObject.ActiveInHierarchy()) continue;
            float distance = engine::Length(b->transform.Position() - eye);
            if (distance < best) {
                building = b;
                best = distance;
            }
        }
    const engine::Transform* mark = target ? &target->transform : building ? &building->transform : nullptr;
    if (building) {
        const engine::RaycastHit* first = Look(eye, building->transform.Position() - eye, best + 1);
        inSight = first && first->collider->transform.IsChildOf(building->transform);
    }

    kits::fps::WeaponBehavior* weapon = player.HeldWeapon();
    Reload(weapon, inSight && target);

    // Down behind the cover while the magazine fills, if an enemy can see it.
    touch.WriteButton(kCrouch, weapon && weapon->reloading && inSight && target);

    // A person: the enemy it fought is down, so it looks round; a new one in sight takes a moment.
    if (!options_.style.Sharp()) {
        if (engaged_.Id() && (!engaged_ || !engaged_->Alive())) {
            engaged_ = {};
            lookRoundFrames_ = dice_.Frames(options_.style.lookRoundMin, options_.style.lookRoundMax);
        }
        if (target && inSight && engaged_.Get() != target) engaged_ = const_cast<kits::fps::AI*>(target);
        const bool reacting = aim_.Track(inSight ? target : nullptr);
        if (lookRoundFrames_ > 0) --lookRoundFrames_;
        if (reacting || (lookRoundFrames_ > 0 && !inSight)) {
            for (const char* axis : {kLookX, kLookY, kMoveX, kMoveY})
                touch.WriteAxis(axis, 0);
            touch.WriteButton(kFire, false);
            triggerDown_ = false;
            return;
        }
    }
    // The objective first while no enemy is in sight; then the enemies it knows of.
    if (!inSight && WalkToObjective(eye)) {
        touch.WriteButton(kFire, false);
        triggerDown_ = false;
        return;
    }
    if (!mark) {
        for (const char* axis : {kLookX, kLookY, kMoveX, kMoveY})
            touch.WriteAxis(axis, 0);
        touch.WriteButton(kFire, false);
        triggerDown_ = false;
        return;
    }

    // Aim: turn the view towards the target's chest by the look axes, a few degrees a frame.
    // Far off, the chest is the surer mark; near (or over low cover), the head. A building: its middle.
    const float aimHeight = building                                                ? 0
                            : inSight && (best < kHeadShotDistance || !chestInSight) ? kHead
                                                                                      : kChest;
    engine::Vector3 to = mark->Position() + engine::Vector3{0, aimHeight, 0} - eye;
    float yawError = engine::DeltaAngle(look_->rotationX, Yaw(to) + aim_.Yaw());
    float pitchError = Pitch(to) + aim_.Pitch() - look_->rotationY;
    touch.WriteAxis(kLookX, Turn(yawError));
    touch.WriteAxis(kLookY, Turn(pitchError));

    // Fire only while the crosshair is on a living enemy (or on the building it is bringing down).
    const engine::RaycastHit* onCrosshair = Look(eye, view.Forward(), weapon ? weapon->range : 200);
    bool enemyUnder = false;
    if (onCrosshair && building) {
        enemyUnder = onCrosshair->collider->transform.IsChildOf(building->transform);
    } else if (onCrosshair) {
        auto npc = onCrosshair->collider->gameObject.GetComponentInParent<kits::fps::AI>();
        enemyUnder = npc && npc->Alive() && npc->IsEnemyOf(1);
    }
    // Near enough the mark a person pulls the trigger, on it or not.
    if (!enemyUnder && target && inSight && options_.style.fireCone > 0) {
        const float off = std::acos(engine::Clamp(engine::Dot(view.Forward(), engine::Normalized(to)), -1.0f, 1.0f));
        enemyUnder = off * engine::Rad2Deg < options_.style.fireCone;
    }
    // Far off most shots go wide and the magazine runs dry: a person closes in first.
    bool fire = enemyUnder && best <= kFireDistance && weapon && !weapon->reloading && weapon->bulletsLeft > 0;
    if (options_.style.Sharp()) {
        // A semi-automatic gun fires once per press: let go every other frame.
        if (fire && weapon->semiAuto && triggerDown_) fire = false;
    } else {
        fire = aim_.Trigger(fire, weapon && weapon->semiAuto);
    }
    touch.WriteButton(kFire, fire);
    triggerDown_ = fire;

    // Move: up to fighting distance, and sideways around cover that blocks the view.
    float forward = 0;
    float side = 0;
    if (!inSight) {
        if (strafeFrames_ == 0) {
            // Step to the side of the blocker that is nearer the open.
            const engine::RaycastHit* blocker = Look(eye, to, engine::Length(to));
            if (blocker) {
                engine::Vector3 right = engine::Cross(engine::Vector3{0, 1, 0}, engine::Normalized(to));
                strafe_ =
                    engine::Dot(blocker->collider->transform.Position() - blocker->point, right) > 0 ? -1 : 1;
            }
            strafeFrames_ = kStrafeFrames;
        }
        side = static_cast<float>(strafe_);
        forward = std::fabs(yawError) < 30 ? 0.6f : 0;
        // Right under an enemy on a ledge the edge hides it: step back until it shows.
        if (to.y > 1.5f && std::sqrt(to.x * to.x + to.z * to.z) < 3 * to.y) forward = -0.6f;
    } else if (best > kFightDistance && std::fabs(yawError) < 20) {
        forward = 1;
    }
    // Held up against something (a barrier, a corner): back off a little and try the other side.
    if (forward != 0 || side != 0) {
        if (++stuckFrames_ >= kStuckFrames) {
            if (engine::Length(eye - stuckFrom_) < kStuckDistance) {
                strafe_ = -strafe_;
                strafeFrames_ = 2 * kStrafeFrames;
                backOffFrames_ = kStrafeFrames;
                sidestepFrames_ = 3 * kStrafeFrames;
            }
            stuckFrames_ = 0;
            stuckFrom_ = eye;
        }
    } else {
        stuckFrames_ = 0;
        stuckFrom_ = eye;
    }
    if (backOffFrames_ > 0) {
        --backOffFrames_;
        forward = -0.6f;
    }
    if (sidestepFrames_ > 0) {
        --sidestepFrames_;
        side = static_cast<float>(strafe_);
    }
    if (strafeFrames_ > 0) --strafeFrames_;
    touch.WriteAxis(kMoveX, side);
    touch.WriteAxis(kMoveY, forward);
}

engine::ContentRules RunnerContentRules() {
    engine::ContentRules rules = GameContentRules();
    for (engine::ContentRules::Scene& scene : rules.scenes) {
        if (scene.buildIndex == kMenuSceneIndex)
            scene.paths = {kMenuPlay, kFirstChapter, kSurvival, kLevelPlay, kArmoryBack, kQuitNo};
        if (scene.buildIndex == kGameplaySceneIndex) scene.paths = {kNext, kFailedMenu, kNoticeClose};
    }
    return rules;
}

} // namespace runner
