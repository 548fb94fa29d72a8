#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace Engine {

class Runtime;
class SceneObject;

// How an asset type is read from the assets folder; each asset type specialises it next to its
// own definition (TextAsset, AudioClip, Sprite).
template <class T>
struct AssetLoader;

// Resources by path, like "Common/SE/SE001": templates (factories that build an object tree under
// a parent), and assets read from the assets folder and cached. A missing resource is none (and
// one warning), never a crash. Paths are relative and may not climb out of the assets folder.
class Resources {
public:
    // Builds the template's object tree under `parent` (or at the top of the current scene) and
    // wires its components; returns the root it made.
    using TemplateFactory = std::function<SceneObject*(Runtime& runtime, SceneObject* parent)>;

    explicit Resources(Runtime& runtime) : _runtime(runtime) {}

    void SetAssetsRoot(std::filesystem::path root) { _assetsRoot = std::move(root); }
    const std::filesystem::path& AssetsRoot() const { return _assetsRoot; }
    // "assets" beside the executable when it exists, else "assets" in the working folder.
    static std::filesystem::path DefaultAssetsRoot();

    void RegisterTemplate(const std::string& path, TemplateFactory factory);
    bool HasTemplate(const std::string& path) const { return _templates.contains(path); }
    // Copies the template under `parent`; the Awake calls of its components run after the whole
    // tree is built. None (with a warning) when no template has this path.
    SceneObject* Instantiate(const std::string& path, SceneObject* parent = nullptr);

    template <class T>
    std::shared_ptr<T> Load(const std::string& path) {
        const Key key{std::type_index(typeid(T)), path};
        if (auto it = _cache.find(key); it != _cache.end()) {
            return std::static_pointer_cast<T>(it->second);
        }
        std::shared_ptr<T> asset;
        if (IsSafePath(path)) {
            asset = AssetLoader<T>::Load(*this, path);
        }
        if (asset == nullptr) {
            WarnMissing(path);
        }
        _cache[key] = asset;
        return asset;
    }
    // Puts an asset made in code under a path (procedural sprites, clips built by tests).
    template <class T>
    void Store(const std::string& path, std::shared_ptr<T> asset) {
        _cache[Key{std::type_index(typeid(T)), path}] = std::move(asset);
    }
    // The file of `path` with the first extension that exists, if any.
    std::optional<std::filesystem::path> Locate(const std::string& path,
                                                const std::vector<std::string>& extensions) const;
    static bool IsSafePath(const std::string& path);

private:
    using Key = std::pair<std::type_index, std::string>;
    void WarnMissing(const std::string& path);

    Runtime& _runtime;
    std::filesystem::path _assetsRoot;
    std::map<std::string, TemplateFactory> _templates;
    std::map<Key, std::shared_ptr<void>> _cache;
};

// A text file of the assets folder (.txt, .csv, .json or .bytes).
struct TextAsset {
    std::string text;
};

template <>
struct AssetLoader<TextAsset> {
    static std::shared_ptr<TextAsset> Load(Resources& resources, const std::string& path);
};

}  // namespace Engine
