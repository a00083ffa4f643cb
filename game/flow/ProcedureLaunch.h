// The entrance procedure: gets the resource loader ready, then hands over to
// the game procedure (at once when assets are read in editor resource mode).
#pragma once

#include "framework/procedure/ProcedureBase.h"

namespace game {

class ProcedureLaunch : public framework::ProcedureBase {
public:
    void OnEnter(framework::ProcedureManager& owner) override;
};

}  // namespace game
