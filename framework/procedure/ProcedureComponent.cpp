/*
 * Feeds the frame loop into the procedure manager: the first Update hands over the configured
 * procedures and enters the entrance one, later updates pass on scaled and unscaled frame time.
 */
#include "framework/procedure/ProcedureComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace framework {

void ProcedureComponent::Update() {
    if (!started_) {
        // Set before the entrance check, so a missing entrance is logged once; later updates then
        // find no current procedure and return.
        started_ = true;
        if (!startEntrance_) {
            engine::Log::Info("No entrance procedure is configured");
            return;
        }
        manager_.Initialize(std::move(procedures_));
        startEntrance_(manager_);
        return;
    }
    manager_.Update(engine::Time::DeltaTime(), engine::Time::UnscaledDeltaTime());
}

void ProcedureComponent::OnDestroy() {
    manager_.Shutdown();
    FrameworkComponent::OnDestroy();
}

}  // namespace framework
