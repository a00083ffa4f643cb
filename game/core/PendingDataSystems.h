// STAND-INS, to be deleted when the saved game, settings and table systems
// are merged (game/data/GameDataSystem.h, SettingLoadSystem.h, TableSystem.h):
// just enough for the start-up sequence to run. No file is read or written.
#pragma once

#include "engine/core/Engine.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"

#include <functional>
#include <utility>
#include <vector>

namespace game {

/// Finishes callbacks in a later frame, as real loads do.
class LaterFrameCallbacks {
public:
    void Add(std::function<void()> cb) {
        calls.emplace_back(engine::Time::FrameCount(), std::move(cb));
    }
    void Run() {
        if (calls.empty()) return;
        uint64_t now = engine::Time::FrameCount();
        std::vector<std::function<void()>> due;
        for (auto it = calls.begin(); it != calls.end();) {
            if (it->first < now) {
                due.push_back(std::move(it->second));
                it = calls.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& cb : due)
            if (cb) cb();
    }

private:
    std::vector<std::pair<uint64_t, std::function<void()>>> calls;
};

class GameDataSystem : public SystemBase {
public:
    struct GameData {
        int level = 1;
        int coinCount = 0;
        int bestScore = 0;
        bool vibrationOn = true;
    };
    int ID() const override { return SystemID::GameDataSystem; }
    GameData* GetGameData() { return &gameData; }

private:
    GameData gameData;
};

class SettingLoadSystem : public SystemBase {
public:
    int ID() const override { return SystemID::SettingLoadSystem; }
    void LoadSettings(std::function<void()> onComplete) { later.Add(std::move(onComplete)); }
    void OnUpdate(float) override { later.Run(); }

private:
    LaterFrameCallbacks later;
};

class TableSystem : public SystemBase {
public:
    int ID() const override { return SystemID::TableSystem; }
    void LoadAllTables(std::function<void()> onComplete) { later.Add(std::move(onComplete)); }
    void OnUpdate(float) override { later.Run(); }

private:
    LaterFrameCallbacks later;
};

}  // namespace game
