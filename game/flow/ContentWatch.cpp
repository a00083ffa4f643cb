/*
 * Reloads content files once their changes have settled, putting each through its usual reader
 * before it replaces what is in use. Poll drives everything: it takes one snapshot of the
 * settings, hands settled files to Reload, and restarts the level when a restart is owed and the
 * game is playable. Reload ends either in Problem, which leaves the held content alone and updates
 * the banner, or in recording the new bytes and applying them. Those recorded bytes serve twice,
 * to recognise an unchanged save and as the old side of the logged differences. Poll does nothing
 * until Begin has made the watcher.
 */
#include "game/flow/ContentWatch.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/template/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/entity/EntityComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/resource/AssetLoaders.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/data/CameraSetting.h"
#include "game/data/ContentOverrides.h"
#include "game/data/GameSetting.h"
#include "game/data/LevelDistanceTable.h"
#include "game/data/LevelSegmentNames.h"
#include "game/data/RollGenerateSetting.h"
#include "game/data/ShovelSetting.h"
#include "game/flow/ProcedureGame.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <typeindex>

namespace game {

namespace {

constexpr int kUiLayer = 5;
constexpr int kSortingOrder = 31000;  // above the forms, below a stuck start-up's report

// Live ends with the copy over the held record; Restart also sets restartPending, because the
// built level has already used the old values.
enum class Effect { Live, Restart };

// The type picks both the loader and the cached record, and copy casts both pointers to that same
// type, so the two must belong together.
struct SettingKind {
    std::type_index type;
    Effect effect;
    /// Copies a freshly read record over the one the game holds.
    std::function<void(void* held, void* fresh)> copy;
};

template <typename T>
SettingKind Kind(Effect effect) {
    // Taking typeid and the casts from one T keeps them in step. Assigning into the held object
    // leaves its address unchanged, so code that points at the record sees the new values.
    return {typeid(T), effect,
            [](void* held, void* fresh) { *static_cast<T*>(held) = *static_cast<T*>(fresh); }};
}

/// What a setting file holds, by its name; nothing for a file the game does not read this way.
std::optional<SettingKind> SettingOf(const std::string& name) {
    // Read as the game goes: a new value is simply the next frame's value.
    if (name == "Shovel.asset") return Kind<ShovelSetting>(Effect::Live);
    if (name == "Camera.asset") return Kind<CameraSetting>(Effect::Live);
    if (name == "GameSetting.asset") return Kind<GameSetting>(Effect::Live);
    // Shape what is already built (the level's segments, a growing roll's mesh): a new level.
    if (name == "LevelSegmentNames.asset") return Kind<LevelSegmentNames>(Effect::Restart);
    // Both ends are tested: "Roll_A.asset" matches, "Roll_A.json" and "MyRoll_A.asset" do not.
    if (name.rfind("Roll_", 0) == 0 && name.ends_with(".asset"))
        return Kind<RollGenerateSetting>(Effect::Restart);
    return std::nullopt;
}

/// "moveSpeed 5 -> 7, invincibleTime 3 -> 2" between two setting files' top-level fields.
std::string Changes(const std::string& before, const std::string& after) {
    using nlohmann::json;
    // With exceptions off, text that does not parse becomes a discarded value, which is not an
    // object, so either side being unreadable or empty gives an empty result.
    json a = json::parse(before, nullptr, false), b = json::parse(after, nullptr, false);
    if (!a.is_object() || !b.is_object()) return {};
    std::string out;
    // Walks the new file's fields: one that was added shows as "(new)", one that was removed is
    // not listed.
    for (auto it = b.begin(); it != b.end(); ++it) {
        auto was = a.find(it.key());
        if (was != a.end() && *was == *it) continue;
        out += (out.empty() ? "" : ", ") + it.key() + " " + (was == a.end() ? "(new)" : was->dump()) +
               " -> " + it->dump();
    }
    return out;
}

/// The text layer does not wrap: break long messages at spaces.
std::string Wrapped(const std::string& text, size_t width) {
    std::string out;
    size_t column = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') column = 0;
        // A space becomes the line break once three quarters of the width are used. With width 46
        // the limit is 46 * 3 / 4 = 34, so a space at column 33 is kept and one at column 34 is
        // replaced.
        if (c == ' ' && column >= width * 3 / 4) {
            out += '\n';
            column = 0;
            continue;
        }
        if (column >= width) {  // a path longer than a line
            out += '\n';
            column = 0;
        }
        out += c;
        ++column;
    }
    return out;
}

// Anchors are fractions of the parent, and a zero size delta makes the rectangle fill exactly the
// area between them: {0, 0.7} to {1, 1} is the full width and the top 30 percent.
engine::RectTransform* Place(engine::GameObject* go, engine::Vector2 min, engine::Vector2 max) {
    go->SetLayer(kUiLayer);
    engine::RectTransform* rt = engine::RectTransform::Of(go);
    rt->SetAnchorMin(min);
    rt->SetAnchorMax(max);
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return rt;
}

}  // namespace

bool ContentWatch::Begin(uint32_t seed, const std::string& assetRoot, std::string& error) {
    this->seed = seed;
    if (!engine::FileWatcher::Available()) {
        error = "watching files is not available on this platform";
        return false;
    }
    // Kept because Reload needs it to turn the watcher's file names into asset paths.
    root = assetRoot;
    watcher = std::make_unique<engine::FileWatcher>();
    if (!watcher->Watch((std::filesystem::path(root) / "Game").string(), error)) return false;
    engine::Log::Info("Watching {} for content changes", (std::filesystem::path(root) / "Game").string());
    return true;
}

void ContentWatch::TakeSnapshot() {
    // What the setting files say now (as the game reads them), so a reload can tell what it changed.
    auto* resource = Framework::Resource();
    // Leaves before the flag is set, so Poll tries again on the next frame until the resource
    // component exists.
    if (!resource) return;
    snapshotTaken = true;
    // With an error code, a folder that cannot be opened gives an empty walk instead of an
    // exception.
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(root) / "Game/Setting", ec)) {
        std::string assetPath = "Assets/Game/Setting/" + entry.path().filename().string();
        std::string bytes, why;
        if (!lastGood.count(assetPath) && resource->ReadBytes(assetPath, bytes, why))
            lastGood[assetPath] = bytes;
    }
}

void ContentWatch::Poll() {
    if (!watcher) return;
    // Comes before any reload: without the old bytes, the first edit would have nothing to be
    // compared with.
    if (!snapshotTaken) TakeSnapshot();
    const uint64_t frame = engine::Time::FrameCount();
    watcher->Poll(frame);
    for (const std::string& file : watcher->Settled(frame, kQuietFrames)) Reload(file);
    // A flag rather than a direct restart, so several files saved together cost one restart. While
    // the game is not playable the flag stays set and is tried again each frame.
    if (restartPending) {
        auto* procedures = Framework::Procedure();
        auto* game = procedures ? dynamic_cast<ProcedureGame*>(procedures->CurrentProcedure()) : nullptr;
        if (game && game->IsPlayable()) {
            restartPending = false;
            // Reset before the restart, so that the rebuilt level draws its random numbers from
            // the same starting state after each reload.
            engine::Random::InitState(seed);
            engine::Log::Info("Content reload: level {} restarts from seed {}", CommonUtility::CurrentLevel(),
                              seed);
            CommonUtility::RestartGame();
        }
    }
}

void ContentWatch::Reload(const std::string& file) {
    std::error_code ec;
    std::filesystem::path relative = std::filesystem::path(file).lexically_relative(root);
    // The order matters: begin() of an empty path must not be dereferenced, and lexically_relative
    // gives an empty path when none can be formed.
    if (relative.empty() || relative.begin()->string() != "Game") return;
    // The file Game/Setting/Shovel.asset under the root becomes
    // "Assets/Game/Setting/Shovel.asset", the key used in both maps and for the resource cache.
    const std::string assetPath = "Assets/" + relative.generic_string();
    const std::string name = relative.filename().string();
    const bool isTemplate = name.ends_with(".prefab.json");
    const bool isTable = ContentOverrides::IsLevelTable(assetPath);
    std::optional<SettingKind> setting =
        relative.parent_path().generic_string() == "Game/Setting" ? SettingOf(name) : std::nullopt;
    if (!isTemplate && !isTable && !setting) return;  // not content this watch reads again
    if (!std::filesystem::exists(file, ec)) return;   // moved away or deleted: the last good content stays

    auto* resource = Framework::Resource();
    if (!resource) return;
    std::string bytes, error;
    if (!resource->ReadBytes(assetPath, bytes, error)) return Problem(assetPath, error);
    if (lastGood.count(assetPath) && lastGood[assetPath] == bytes) return;  // saved unchanged

    // The file's own reader decides; anything it complains about keeps the old content.
    // Its complaints are caught here (not printed) and reported once, below.
    std::string complaint;
    std::shared_ptr<void> fresh;
    std::optional<engine::LogCapture> capture(std::in_place);
    if (isTable) {
        std::vector<std::string> faults;
        // Only the faults are wanted here; the table in use is replaced further down by Parse,
        // once the bytes have passed.
        LevelDistanceTable::Decode(bytes, faults);
        if (!faults.empty()) complaint = faults.front();
    } else {
        const framework::AssetLoaders::Loader* loader = framework::AssetLoaders::Find(
            setting ? setting->type : std::type_index(typeid(engine::Template)));
        if (loader) fresh = (*loader)(assetPath, bytes, error);
        if (!fresh) complaint = error.empty() ? "the file cannot be read" : error;
    }
    // A reader may return an object and still log an error. That counts as a refusal too, so a
    // partly accepted file is not applied.
    if (complaint.empty() && !capture->Errors().empty()) complaint = capture->Errors().front();
    // Must end before Problem is called, or the capture would catch Problem's own log line as
    // well.
    capture.reset();
    if (!complaint.empty()) return Problem(assetPath, complaint);

    // Copied before the entry is overwritten. The index operator creates an empty entry for a path
    // not seen before, so the old text is then empty.
    std::string before = lastGood[assetPath];
    lastGood[assetPath] = bytes;
    ClearProblem(assetPath);
    ++reloads;
    if (setting) {
        std::shared_ptr<void> held = resource->Cached(assetPath, setting->type);
        // Overwrites the cached record in place; with none cached there is no holder to update.
        if (held) setting->copy(held.get(), fresh.get());
        std::string changes = Changes(before, bytes);
        if (setting->effect == Effect::Live) {
            engine::Log::Info("Content reloaded: {} ({}), in effect now", assetPath,
                              changes.empty() ? "no field changed" : changes);
            // Returns before restartPending is set, which is what keeps a live setting from
            // restarting the level.
            return;
        }
        engine::Log::Info("Content reloaded: {} ({}); the level restarts to use it", assetPath,
                          changes.empty() ? "no field changed" : changes);
    } else if (isTable) {
        LevelDistanceTable::Parse(bytes);
        engine::Log::Info("Content reloaded: {}; the level restarts to use it", assetPath);
    } else {
        // Whatever was made from the old template goes; the next show or open reads the new one.
        resource->UnloadPath(assetPath);
        if (auto* entities = Framework::Entity()) entities->DropHidden(assetPath);
        if (auto* ui = Framework::UI()) ui->DropClosed(assetPath);
        engine::Log::Info("Content reloaded: {}; the level restarts to use it", assetPath);
    }
    // Reached by restart settings, the level table and templates. The restart itself is left to
    // Poll, since the game may still be loading.
    restartPending = true;
}

void ContentWatch::Problem(const std::string& assetPath, const std::string& readerMessage) {
    // The setting reader speaks of a first load ("the default 5 is kept"); here the last good value stays.
    std::string message = readerMessage;
    // "must be at least 0; the default 5 is kept" is cut to "must be at least 0".
    if (size_t kept = message.find("; the default "); kept != std::string::npos) message.resize(kept);
    engine::Log::Error("Content not reloaded: {}: {}; the last good content stays in use", assetPath,
                       message);
    // On screen without the file named twice: "Setting/Shovel.asset: field 'moveSpeed' must be at least 0".
    std::string shown = message;
    std::string named = "Setting '" + assetPath + "': ";
    if (shown.rfind(named, 0) == 0) shown = shown.substr(named.size());
    // Keyed by path: another bad save of the same file replaces its message, while other files
    // keep theirs.
    problems[assetPath] = shown;
    ShowProblems();
}

void ContentWatch::ClearProblem(const std::string& assetPath) {
    // erase returns how many entries went, so the banner is left alone when this file had no
    // message.
    if (problems.erase(assetPath)) ShowProblems();
}

std::string ContentWatch::ShownProblem() const {
    return bannerText ? bannerText->text : std::string();
}

// Builds the banner when the first problem appears, afterwards changes only its text, and destroys
// it when the last problem is cleared.
void ContentWatch::ShowProblems() {
    if (problems.empty()) {
        if (banner) engine::Object::Destroy(banner.Get());
        banner.Reset();
        bannerText.Reset();
        return;
    }
    if (!banner) {
        engine::GameObject* go = engine::GameObject::Create("ContentProblem");
        engine::GameObject::DontDestroyOnLoad(go);
        go->SetLayer(kUiLayer);
        auto* canvas = go->AddComponent<engine::Canvas>();
        canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
        canvas->SetSortingOrder(kSortingOrder);
        // The top third: the game stays visible and playable under it.
        auto* back = Place(engine::GameObject::Create("Backdrop", go->transform()), {0, 0.7f}, {1, 1})
                         ->gameObject()
                         ->AddComponent<engine::Image>();
        back->color = engine::Color(0.45f, 0.06f, 0.05f, 0.88f);
        // Neither the backdrop nor the text takes raycasts, so touches in this area still reach
        // the game.
        back->raycastTarget = false;
        engine::RectTransform* box =
            Place(engine::GameObject::Create("Message", go->transform()), {0, 0.7f}, {1, 1});
        // The anchors stretch the box, so the negative delta shrinks it: 60 narrower and 40 lower
        // than the backdrop, which gives the text a margin.
        box->SetSizeDelta({-60, -40});
        auto* text = box->gameObject()->AddComponent<engine::Text>();
        text->fontSize = 34;
        text->color = engine::Color(1, 0.95f, 0.9f, 1);
        text->raycastTarget = false;
        banner = go;
        bannerText = text;
    }
    std::string text = "Content not reloaded; the last good content stays in use.";
    // The prefix "Assets/Game/" is 12 characters long, so the path is shown from "Setting/" on.
    // The map is unordered, so the messages come in no fixed order.
    for (const auto& [path, message] : problems)
        text += "\n\n" + (path.rfind("Assets/Game/", 0) == 0 ? path.substr(12) : path) + ": " + message;
    bannerText->text = Wrapped(text, 46);
}

void ContentWatch::OnDestroy() {
    // The banner is a separate object that survives scene changes, so it would stay on screen if
    // it were not destroyed here.
    if (banner) engine::Object::Destroy(banner.Get());
    banner.Reset();
    bannerText.Reset();
}

}  // namespace game
