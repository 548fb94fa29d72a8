/*
 * Times one engine step over a scene of idle objects on the headless platform. A step before the
 * timed loop starts their sequences, and a check after it rejects a run in which nothing was
 * waiting.
 */
#include <benchmark/benchmark.h>

#include "BenchRuntime.h"

#include <memory>

#include "engine/Component.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace {

// An empty Update plus one sequence that waits the whole run: the per-object floor of a frame.
class IdleBehaviour final : public Engine::Component {
protected:
    void Start() override { StartSequence(CoWaitForever()); }
    void Update() override {}

private:
    // At 1/60 s a step this takes 6e10 steps to elapse, so no timed frame resumes it.
    Engine::Sequence CoWaitForever() { co_await Engine::Seconds{1.0e9}; }
};

void BM_EngineIdleObjects(benchmark::State& state) {
    Engine::HeadlessPlatform platform;
    Engine::Runtime runtime(platform, Bench::QuietOptions());
    runtime.GetScenes().CreateScene("Bench");
    IdleBehaviour* first = nullptr;
    for (int i = 0; i < state.range(0); ++i) {
        auto* idle = runtime.CreateObject("Idle")->AddComponent<IdleBehaviour>();
        // Keeps the first object as the sample checked after the loop; it stays null if the count
        // is zero.
        first = first != nullptr ? first : idle;
    }
    runtime.Step(1.0 / 60.0);  // Start runs, sequences begin
    for (auto _ : state) {
        runtime.Step(1.0 / 60.0);
    }
    if (first == nullptr || first->RunningSequenceCount() != 1) {
        state.SkipWithError("the objects' sequences are not waiting: nothing of a frame ran");
    }
    // Counts object-frames: 500 iterations over 4000 objects make 2,000,000 items, so rates
    // compare across both sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_EngineIdleObjects)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
