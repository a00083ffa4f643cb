// Sweeps of content fields: "FILE:JSON.PATH=V1,V2,..." plays every run once
// per value. Two sweeps are crossed: every pair of values is a variant. A
// variant's runs share their seeds with every other variant's, so two runs of
// the same level and seed differ only by the swept fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace balance {

struct Sweep {
    std::string field;  ///< "Setting/Shovel.asset:moveSpeed"
    std::vector<std::string> values;
    /// Splits "FILE:JSON.PATH=V1,V2,...": values at commas outside brackets
    /// and quotes, so "[0,2,9]" is one value. False with `error` when malformed.
    static bool Parse(std::string_view text, Sweep& out, std::string& error);
    /// The short name of the field for labels: "moveSpeed".
    std::string ShortName() const;
};

struct Variant {
    int index = 0;                    ///< 1 upwards; 0 in a report without sweeps
    std::vector<std::string> values;  ///< one per sweep, in sweep order
    /// The worker's --set arguments: "FILE:JSON.PATH=VALUE" per sweep.
    std::vector<std::string> Sets(const std::vector<Sweep>& sweeps) const;
    /// "moveSpeed=4, scoreIncreaseTimePerSeconds=12"
    std::string Label(const std::vector<Sweep>& sweeps) const;
};

/// Every combination of the sweeps' values, the first sweep's changing slowest;
/// one variant of index 0 without values when there are no sweeps.
std::vector<Variant> Variants(const std::vector<Sweep>& sweeps);

}  // namespace balance
