// Runs the procedure state machine. The entrance procedure is entered in the
// component's first Update, after every object of the start-up scene has
// had its Start, so accessors that cache components at start are ready.
#pragma once

#include "framework/core/FrameworkComponent.h"
#include "framework/procedure/ProcedureManager.h"

#include <functional>
#include <memory>
#include <vector>

namespace framework {

class ProcedureComponent : public FrameworkComponent {
public:
    /// The procedures available and the entrance among them; call before the first frame.
    template <typename TEntrance>
    void Configure(std::vector<std::unique_ptr<ProcedureBase>> procedures) {
        procedures_ = std::move(procedures);
        startEntrance_ = [](ProcedureManager& m) { m.StartProcedure<TEntrance>(); };
    }

    ProcedureManager& Manager() { return manager_; }
    ProcedureBase* CurrentProcedure() const { return manager_.CurrentProcedure(); }

    void Update() override;
    void OnDestroy() override;

private:
    ProcedureManager manager_;
    std::vector<std::unique_ptr<ProcedureBase>> procedures_;
    std::function<void(ProcedureManager&)> startEntrance_;
    bool started_ = false;
};

}  // namespace framework
