// --audit-throws: watches every thrown roll against the shovel, as the player
// sees them. Two things spoil a throw: a roll that comes back, moving towards
// the shovel, to within reach of the blade (bounced off a wall it could not
// break), and a roll lying at rest on the stick just ahead of the blade when
// the next roll starts growing there, or one the growing roll runs into
// because it crawls slower than the shovel (the two overlap on screen). At the
// end, a roll still on the golden end stick's line ahead of the blade while the
// end roll grows is one the player watches in front of it. Each one is
// named in the log; at the end one line sums up ("throw audit: ...").
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {
class GameObject;
}
namespace game {
class RollMeshGenerator;
}

namespace curlwood {

class ThrowAudit : public engine::EngineModule {
public:
    /// A roll at rest counts as in the way when the gap between the blade and
    /// its near side is below this, world units.
    static constexpr float kAheadGap = 3.0f;
    /// Staying ahead of the growing end roll counts once it lasts this many
    /// frames (a fifth of a second at 60 Hz): a roll tipped off as the end roll
    /// starts is gone before the player takes it in.
    static constexpr uint64_t kAheadOfEndRollFrames = 12;

    void Render() override;
    void Shutdown() override;

    /// The summing-up line, once; on stdout ("throw audit: ...").
    void Report();

    int Thrown() const { return thrown_; }
    int CameBack() const { return cameBack_; }
    int RestingAhead() const { return restingAhead_; }
    int Overtaken() const { return overtaken_; }
    int AheadOfEndRoll() const { return aheadOfEndRoll_; }

private:
    struct Seen {
        uint64_t frame = 0;   ///< when it was first seen thrown
        bool cameBack = false;
        bool restingAhead = false;
        bool overtaken = false;
        bool wentAhead = false;  ///< was once clear ahead of the blade
        bool aheadOfEndRoll = false;
        uint64_t aheadSince = 0;  ///< frame it came to be ahead of the end roll, 0 when not
    };
    std::unordered_map<const engine::GameObject*, Seen> seen_;
    std::vector<engine::GameObject*> roots_;
    engine::Handle<const game::RollMeshGenerator> growing_;
    int thrown_ = 0, cameBack_ = 0, restingAhead_ = 0, restingAheadOnEnd_ = 0, overtaken_ = 0, overtakenOnEnd_ = 0,
        aheadOfEndRoll_ = 0;
    bool reported_ = false;
};

}  // namespace curlwood
