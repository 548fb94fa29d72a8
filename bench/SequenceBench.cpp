#include <benchmark/benchmark.h>

#include "BenchRuntime.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace {

// The shape of an enemy's walk: a parent sequence that awaits a child for the whole run, the
// child asleep on a timer. Neither is ready in any measured frame.
class ParentAwaitingChild final : public Engine::Component {
protected:
    void Start() override { StartSequence(CoParent()); }
    void Update() override {}

private:
    Engine::Sequence CoParent() { co_await CoChild(); }
    Engine::Sequence CoChild() { co_await Engine::Seconds{1.0e9}; }
};

void BM_SequencesWaitingOnSequences(benchmark::State& state) {
    Engine::HeadlessPlatform platform;
    Engine::Runtime runtime(platform, Bench::QuietOptions());
    runtime.GetScenes().CreateScene("Bench");
    ParentAwaitingChild* first = nullptr;
    for (int i = 0; i < state.range(0); ++i) {
        auto* waiting = runtime.CreateObject("Waiting")->AddComponent<ParentAwaitingChild>();
        first = first != nullptr ? first : waiting;
    }
    runtime.Step(1.0 / 60.0);  // Start runs, sequences begin
    for (auto _ : state) {
        runtime.Step(1.0 / 60.0);
    }
    if (first == nullptr || first->RunningSequenceCount() == 0) {
        state.SkipWithError("the sequences are not waiting: the frames had nothing to wait on");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One frame that destroys every object, each with a parent and a child sequence still waiting.
void BM_DestroyObjectsWithSequences(benchmark::State& state) {
    Engine::HeadlessPlatform platform;
    Engine::Runtime runtime(platform, Bench::QuietOptions());
    runtime.GetScenes().CreateScene("Bench");
    std::vector<Engine::SceneObject*> objects;
    for (auto _ : state) {
        state.PauseTiming();
        objects.clear();
        for (int i = 0; i < state.range(0); ++i) {
            Engine::SceneObject* object = runtime.CreateObject("Doomed");
            object->AddComponent<ParentAwaitingChild>();
            objects.push_back(object);
        }
        runtime.Step(1.0 / 60.0);  // Start runs, sequences begin
        for (Engine::SceneObject* object : objects) {
            runtime.Destroy(object);
        }
        const std::size_t before = runtime.LiveComponentCount();
        state.ResumeTiming();
        runtime.Step(1.0 / 60.0);
        if (runtime.LiveComponentCount() + objects.size() > before) {
            state.SkipWithError("the frame did not destroy the objects");
            break;
        }
    }
    state.counters["per_object"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_SequencesWaitingOnSequences)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DestroyObjectsWithSequences)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
