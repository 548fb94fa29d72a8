/*
 * Fills the run loop's table of function pointers with real functions, so that the loop reaches
 * the plan player, the replay writer and the test scene only through the table it is handed.
 */
#include "main/RunLoopTools.h"

#include <utility>

#include "main/EngineTestScene.h"
#include "solver/PlanPlayer.h"

namespace Glassfall {

namespace {

// Fits the plan player to the interface the run loop calls; each call passes straight through, so
// the player holds all the state.
class PlanAutoplay final : public RunAutoplay {
public:
    PlanAutoplay(Engine::Runtime& runtime,
                 std::function<void(const Engine::InputEvent&)> queueInput,
                 Solver::PlanPlayer::Settings settings)
        : _player(runtime, std::move(queueInput), std::move(settings)) {}
    void BeforeFrame() override { _player.BeforeFrame(); }
    void AfterFrame() override { _player.AfterFrame(); }
    void Observe(const nlohmann::ordered_json& event) override { _player.Observe(event); }

private:
    Solver::PlanPlayer _player;
};

std::unique_ptr<RunAutoplay> MakePlanAutoplay(
    Engine::Runtime& runtime, std::function<void(const Engine::InputEvent&)> queueInput,
    const Solver::PlanBook& plans) {
    Solver::PlanPlayer::Settings settings;
    settings.plans = plans;
    return std::make_unique<PlanAutoplay>(runtime, std::move(queueInput), std::move(settings));
}

}  // namespace

// The table is a function-local static, so the pointer a run loop's settings keep to it stays good
// throughout the run.
const RunLoopTools& CommandLineRunLoopTools() {
    // The engine's test scene is kept for the runner's own tests and for poking at the engine.
    static const RunLoopTools TOOLS{&MakePlanAutoplay, &SaveReplayFile, &RegisterEngineTestScene};
    return TOOLS;
}

}  // namespace Glassfall
