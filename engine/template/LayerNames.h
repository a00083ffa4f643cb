// Layer names that templates may use instead of numbers. The engine knows
// only "Default"; the game registers its own table at start-up.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class LayerNames {
public:
    /// Names layer `number` (0..31); a later registration of the name replaces it.
    static void Register(std::string name, int number);
    /// The layer of that name, or nothing when unknown.
    static std::optional<int> NameToLayer(std::string_view name);
};

}  // namespace engine
