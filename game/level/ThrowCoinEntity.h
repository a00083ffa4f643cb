// A decorative coin thrown out of an opened bonus box. It flies on its own
// rigid body and makes itself invisible once it has fallen far below the
// level; it stays shown until the box that spawned it is hidden.
#pragma once

#include "game/entities/EntityLogic.h"

namespace engine {
class Rigidbody;
}

namespace game {

class ThrowCoinEntity : public EntityLogic {
public:
    /// Below this height (world y) the coin is out of sight for good.
    static constexpr float FallLimitY = -50.0f;

    engine::Rigidbody* Rigidbody() const { return rigidbody; }

    void OnInit(const framework::UserData& userData) override;
    void OnShow(const framework::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

    /// Template data: an object of the same template; the root's own body when absent.
    engine::Rigidbody* rigidbody = nullptr;
};

}  // namespace game
