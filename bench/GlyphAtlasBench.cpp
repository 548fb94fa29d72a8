// Reading the built glyph atlas, as the game does once at start: the tables' checks and the
// decoding of its coded image into coverage bytes.

#include <benchmark/benchmark.h>

#include "BenchAssets.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/text/GlyphAtlasReader.h"

namespace {

void BM_ReadBuiltGlyphAtlas(benchmark::State& state) {
    const auto assets = Bench::FindAssets();
    if (!assets) {
        state.SkipWithError("no built assets folder (build the glassfall target first)");
        return;
    }
    std::ifstream in(*assets / "Fonts/GlyphAtlas.bin", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    for (auto _ : state) {
        Engine::GlyphAtlasReadResult read = Engine::GlyphAtlasReader::Read(bytes);
        if (!read.atlas) {
            state.SkipWithError(read.error.c_str());
            return;
        }
        benchmark::DoNotOptimize(read.atlas->pixels.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadBuiltGlyphAtlas)->Unit(benchmark::kMillisecond);

}  // namespace
