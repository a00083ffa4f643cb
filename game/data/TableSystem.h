// Loads the game's data tables as raw byte assets at start-up and hands
// each to its parser; the parsed data stays for the rest of the program.
// One table today: "LevelDistance" (LevelDistanceTable).
#pragma once

#include "framework/resource/ResourceComponent.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class TableSystem : public SystemBase {
public:
    using Parser = std::function<void(std::string_view bytes)>;

    ~TableSystem() override;

    int ID() const override { return SystemID::TableSystem; }
    void OnRemove() override;

    /// Loads every table; `onComplete` runs once all have been parsed. A
    /// table that fails to load never completes, and neither does this.
    void LoadAllTables(std::function<void()> onComplete);
    /// Loads "Assets/Game/Table/<tableName>.bytes" in a later frame, parses
    /// it, releases the asset, then calls `onComplete`.
    void LoadTable(const std::string& tableName, Parser parser, std::function<void()> onComplete);

    static std::string TableAssetPath(const std::string& tableName) {
        return "Assets/Game/Table/" + tableName + ".bytes";
    }

private:
    /// The tables not read yet; dropping them cancels them.
    std::vector<framework::AssetLoad> loads;
};

}  // namespace game
