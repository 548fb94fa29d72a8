#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "persistence/FileManager.h"

namespace Engine {
class SceneObject;
}

// The game's persistent key/value store: text keys in first-set order with int, float or text
// values, loaded from the encrypted save file on first use and written back by Save and whenever
// the app is paused. All operations are static (main thread only); the component exists only to
// hear the pause, on its own object "PlayerPrefs" that lives as long as the run.
//
// "uuid" is special: it is also mirrored, encrypted, into the engine's preference store, and that
// copy wins when it is read.
//
// Save replaces the file atomically (a temporary file of a fresh name made exclusively, fsync,
// rename, fsync of the folder), keeps a file that failed to load or could not be opened beside the
// new one (".bad"), and on a failure logs it and stays unsaved, so a later save tries again. A save
// file that is a symbolic link is saved through to its target, beside it, so the two never drift
// apart. The first use removes temporary files that a killed save left behind.
//
// One game to a save: the first use takes the data folder (an advisory lock held for the run). A
// second copy of the game on the same folder says so, loads what is there and plays on without
// ever saving, so it cannot write older progress over the first copy's.
class PlayerPrefs final : public ::Engine::Component {
public:
    static constexpr std::string_view FileName = "BaseSystemPlayerPrefs.dat";
    static constexpr std::string_view UUID = "uuid";

    static void SetInt(const std::string& key, std::int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);

    // The stored value converted: a text is parsed (throws std::invalid_argument /
    // std::out_of_range when it is not a number), a float becomes the nearest int (ties to even).
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    // Numbers come back in their save file text form.
    static std::optional<std::string> GetString(
        const std::string& key, std::optional<std::string> defaultValue = std::nullopt);
    static bool HasKey(const std::string& key);

    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the save file when anything changed since the last save. True when the entries are
    // on the disk; a failure (a full disk, no permission, ...) is logged, returns false and
    // leaves the entries unsaved, so the next save tries again. A failure of the disk never
    // throws (only a first use with no data folder at all does, as for every operation).
    static bool Save();

    // Called each time a save has put the entries on the disk, whoever asked for it (a caller's
    // Save or the save at a pause). Listeners outlive ResetForTests; remove them with the id.
    static int AddSavedListener(std::function<void()> listener);
    static void RemoveSavedListener(int id);

    // Whether this copy of the game owns the save, for a platform whose folder cannot be locked
    // (the page, where each tab has its own file system and a Web Lock decides). Without it the
    // store locks the data folder itself. Asked at the first use; kept across ResetForTests.
    using SaveOwnerProbe = std::function<bool()>;
    static void SetSaveOwnerProbe(SaveOwnerProbe probe);

    // Where the store's object goes: the scene manager's persistent root, once there is one. With
    // no provider (or a null answer) the object goes at the top of the persistent scene.
    using HostParentProvider = std::function<::Engine::SceneObject*()>;
    static void SetHostParentProvider(HostParentProvider provider);

    // Keeps the save file in `folder` instead of the engine's data folder: for tools and the
    // fuzzer, which run without an engine. Takes effect at the next first use.
    static void UseDataFolder(std::optional<std::string> folder);

    // Seams of Save for tests and benchmarks; the game leaves them alone.
    struct SaveOptions {
        bool syncToDisk = true;  // off only to measure the rest of a save apart from the disk
        Quill::Tarn::Engine::FileManager::WriteObserver writeObserver;  // to stop a save part-way
    };
    static void SetSaveOptions(SaveOptions options);

    // Forgets everything (entries, flags, hooks, the store's object) as if the process had just
    // started; the next use loads the file again.
    static void ResetForTests();

protected:
    void OnApplicationPause(bool paused) override;
};
