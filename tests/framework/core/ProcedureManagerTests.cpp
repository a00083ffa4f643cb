/*
 * Takes a procedure manager through start, an update that changes procedure, a refused change and
 * destruction. The procedures append their callbacks to one shared log, which is compared once the
 * manager is gone.
 */
#include "engine/core/Log.h"
#include "framework/procedure/ProcedureManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace framework;

namespace {
std::vector<std::string> gLog;

struct First : ProcedureBase {
    void OnInit(ProcedureManager&) override { gLog.push_back("first.init"); }
    void OnEnter(ProcedureManager&) override { gLog.push_back("first.enter"); }
    void OnUpdate(ProcedureManager& owner, float, float) override;
    void OnLeave(ProcedureManager&, bool shutdown) override {
        gLog.push_back(shutdown ? "first.leave(shutdown)" : "first.leave");
    }
};
struct Second : ProcedureBase {
    void OnEnter(ProcedureManager&) override { gLog.push_back("second.enter"); }
    void OnLeave(ProcedureManager&, bool shutdown) override {
        gLog.push_back(shutdown ? "second.leave(shutdown)" : "second.leave");
    }
};
// Defined outside the class because it names Second, which is declared after First.
void First::OnUpdate(ProcedureManager& owner, float, float) {
    gLog.push_back("first.update");
    ChangeProcedure<Second>(owner);
}
// Not among the procedures given to Initialize, so a change to it must fail and leave the current
// one in place.
struct Unregistered : ProcedureBase {};
}  // namespace

TEST(ProcedureManager, EnterUpdateChangeAndShutdown) {
    gLog.clear();
    {
        // The inner scope destroys the manager before the log is compared, which is what produces
        // the leave with shutdown set.
        ProcedureManager m;
        std::vector<std::unique_ptr<ProcedureBase>> ps;
        ps.push_back(std::make_unique<First>());
        ps.push_back(std::make_unique<Second>());
        m.Initialize(std::move(ps));
        m.StartProcedure<First>();
        EXPECT_NE(m.GetProcedure<First>(), nullptr);
        m.Update(0.1f, 0.1f);
        EXPECT_EQ(m.CurrentProcedure(), m.GetProcedure<Second>());
        engine::LogCapture capture;
        m.ChangeProcedure<Unregistered>();
        EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
        EXPECT_EQ(m.CurrentProcedure(), m.GetProcedure<Second>());
    }
    // Second has no OnInit of its own to log, and it is entered only after First has left.
    EXPECT_EQ(gLog, (std::vector<std::string>{"first.init", "first.enter", "first.update", "first.leave",
                                              "second.enter", "second.leave(shutdown)"}));
}
