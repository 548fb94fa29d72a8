/*
 * Builds the temporary folder and headless runtime for a test and takes them down again.
 */
#include "engine/RuntimeFixture.h"

#include <atomic>
#include <cstdlib>
#include <random>
#include <string>

#include <unistd.h>

namespace Testing {

TempDir::TempDir() {
    std::random_device device;
    static std::atomic<int> counter{0};
    // The process id separates parallel runs, the counter separates folders within one run.
    _path = std::filesystem::temp_directory_path() /
            ("glassfall-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
             "-" + std::to_string(device()));
    std::filesystem::create_directories(_path);
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(_path, error);
}

RuntimeTest::RuntimeTest() {
    Engine::RuntimeOptions options;
    options.dataPath = _temp.Path() / "data";
    options.assetsPath = _temp.Path() / "assets";
    options.seed = 1234;
    options.echoLogToStderr = std::getenv("GLASSFALL_QUIET_LOG") == nullptr;
    _runtime = std::make_unique<Engine::Runtime>(_platform, options);
    _scene = &_runtime->GetScenes().CreateScene("Main");
}

RuntimeTest::~RuntimeTest() {
    // Does nothing when TearDown has already emptied the pointer.
    _runtime.reset();
}

}  // namespace Testing
