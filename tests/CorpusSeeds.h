#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

// The fuzz targets' seed files are made by the tests that check them. With
// GLASSFALL_WRITE_CORPUS=<folder> set, a corpus test also leaves its seeds there, which is how the
// checked-in corpora (fuzz/corpus/<target>) are made, from the top of the tree, e.g.:
//   GLASSFALL_WRITE_CORPUS=$PWD/fuzz/corpus/WavReaderFuzz
//   <build>/tests/glassfall_tests --gtest_filter='WavCorpus*'
namespace Testing {

inline void KeepSeed(std::string_view name, std::string_view bytes) {
    const char* folder = std::getenv("GLASSFALL_WRITE_CORPUS");
    if (folder == nullptr) {
        return;
    }
    std::filesystem::create_directories(folder);
    std::ofstream out(std::filesystem::path(folder) / std::string(name),
                      std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The top of the source tree.
inline std::filesystem::path SourceRoot() {
    return std::filesystem::path(GLASSFALL_TEST_DATA).parent_path().parent_path();
}

}  // namespace Testing
