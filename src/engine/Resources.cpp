/*
 * Turns resource paths into scene objects or files. A template path runs the factory registered
 * for it inside a construction scope; an asset path is checked and then tried under the assets
 * root with one extension after another. Failures come back as null or an empty optional, with a
 * log line from whoever gives up on the resource.
 */
#include "engine/Resources.h"

#include <system_error>

#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace Engine {

std::filesystem::path Resources::DefaultAssetsRoot() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without a readable /proc/self/exe the working folder is used.
    if (!error) {
        const std::filesystem::path beside = exe.parent_path() / "assets";
        if (std::filesystem::is_directory(beside, error)) {
            return beside;
        }
    }
    return std::filesystem::current_path(error) / "assets";
}

void Resources::RegisterTemplate(const std::string& path, TemplateFactory factory) {
    _templates[path] = std::move(factory);
}

SceneObject* Resources::Instantiate(const std::string& path, SceneObject* parent) {
    auto it = _templates.find(path);
    if (it == _templates.end()) {
        WarnMissing(path);
        return nullptr;
    }
    // Declared outside the try, so it closes after a failure has been logged. A factory that
    // instantiates other templates only deepens the scope; the Awake calls wait for the outermost
    // one.
    Runtime::ConstructionScope construction(_runtime);
    try {
        return it->second(_runtime, parent);
    } catch (const std::exception& error) {
        LogError("Exception while copying template '{}': {}", path, error.what());
        return nullptr;
    }
}

bool Resources::IsSafePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos) {
        return false;
    }
    // Compares whole parts: "a..b" passes, while "a/../b" is refused even though it would stay
    // inside the folder.
    for (const auto& part : std::filesystem::path(path)) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

std::optional<std::filesystem::path> Resources::Locate(
    const std::string& path, const std::vector<std::string>& extensions) const {
    if (!IsSafePath(path)) {
        return std::nullopt;
    }
    std::error_code error;
    // The order of the extensions decides: with both notes.txt and notes.csv present, {".txt",
    // ".csv"} finds notes.txt. The extension is appended, not swapped, so "a.b" becomes "a.b.txt".
    for (const std::string& extension : extensions) {
        std::filesystem::path candidate = _assetsRoot / path;
        candidate += extension;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}

void Resources::WarnMissing(const std::string& path) {
    LogWarning("Resource '{}' not found", path);
}

std::shared_ptr<TextAsset> AssetLoader<TextAsset>::Load(Resources& resources,
                                                        const std::string& path) {
    const auto file = resources.Locate(path, {".txt", ".csv", ".json", ".bytes"});
    if (!file) {
        return nullptr;
    }
    std::string error;
    auto bytes = FileUtil::ReadRegularFile(*file, error);
    if (!bytes) {
        LogError("Cannot read '{}': {}", file->string(), error);
        return nullptr;
    }
    return std::make_shared<TextAsset>(TextAsset{std::move(*bytes)});
}

}  // namespace Engine
