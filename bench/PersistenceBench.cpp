// Costs of the save file: the game's three keys to and from bytes in memory, and a whole save and
// load through the file system, with and without the fsyncs (the disk's share, reported apart).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "persistence/Crypt.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/RecordCodec.h"

using Quill::Tarn::Engine::Crypt;
using Quill::Tarn::Engine::RecordCodec;

namespace {

const std::pair<const char*, const char*> GAME_KEYS[] = {
    {"isSoundOn", "1"}, {"isVibrationOn", "1"}, {"stageId", "12"}};

// The save file's records for the game's keys, as the store writes them.
void EncodeGameKeys(RecordCodec& codec, RecordCodec::Bytes& out) {
    codec.WriteInt(out, 3);
    for (const auto& [key, value] : GAME_KEYS) {
        codec.WriteString(out, key);
        codec.WriteString(out, value);
    }
}

void BM_EncodeGameKeys(benchmark::State& state) {
    Crypt crypt(Crypt::DefaultSecretKey);
    RecordCodec codec(&crypt);
    RecordCodec::Bytes out;
    for (auto _ : state) {
        out.clear();
        EncodeGameKeys(codec, out);
        benchmark::DoNotOptimize(out.data());
    }
    if (out.empty()) {
        state.SkipWithError("nothing was encoded");
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_EncodeGameKeys)->Unit(benchmark::kMicrosecond);

void BM_DecodeGameKeys(benchmark::State& state) {
    Crypt crypt(Crypt::DefaultSecretKey);
    RecordCodec codec(&crypt);
    RecordCodec::Bytes bytes;
    EncodeGameKeys(codec, bytes);
    for (auto _ : state) {
        RecordCodec::MemorySource source(bytes);
        const int count = codec.ReadInt(source);
        if (count != 3) {
            state.SkipWithError("the records did not decode to the game's three keys");
            break;
        }
        for (int i = 0; i < count; ++i) {
            benchmark::DoNotOptimize(codec.ReadString(source));
            benchmark::DoNotOptimize(codec.ReadString(source));
        }
    }
}
BENCHMARK(BM_DecodeGameKeys)->Unit(benchmark::kMicrosecond);

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "glassfall-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        _path = pattern;
    }
    ~BenchFolder() {
        std::error_code error;
        std::filesystem::remove_all(_path, error);
    }
    std::string Path() const { return _path.string(); }

private:
    std::filesystem::path _path;
};

// A store of the game's keys without an engine, in `folder`.
void FreshStore(const std::string& folder, bool sync) {
    PlayerPrefs::ResetForTests();
    PlayerPrefs::UseDataFolder(folder);
    PlayerPrefs::SetSaveOptions({.syncToDisk = sync});
}

// range(0): 1 with the fsyncs of file and folder, 0 without.
void BM_Save(benchmark::State& state) {
    const BenchFolder folder;
    const bool sync = state.range(0) != 0;
    FreshStore(folder.Path(), sync);
    int stage = 0;
    for (auto _ : state) {
        PlayerPrefs::SetInt("isSoundOn", 1);
        PlayerPrefs::SetInt("isVibrationOn", 1);
        PlayerPrefs::SetInt("stageId", ++stage % 100);
        PlayerPrefs::Save();
    }
    // What was timed must be on disk: a fresh store reads the last stage back.
    FreshStore(folder.Path(), sync);
    if (PlayerPrefs::GetInt("stageId") != stage % 100) {
        state.SkipWithError("the saves did not reach the file");
    }
    PlayerPrefs::ResetForTests();
}
BENCHMARK(BM_Save)->ArgName("fsync")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state) {
    const BenchFolder folder;
    FreshStore(folder.Path(), false);
    for (const auto& [key, value] : GAME_KEYS) {
        PlayerPrefs::SetString(key, value);
    }
    PlayerPrefs::Save();
    for (auto _ : state) {
        FreshStore(folder.Path(), false);
        const int stageId = PlayerPrefs::GetInt("stageId");  // the first use loads
        if (stageId != 12) {
            state.SkipWithError("the save file did not load");
            break;
        }
        benchmark::DoNotOptimize(stageId);
    }
    PlayerPrefs::ResetForTests();
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

}  // namespace
