#include "persistence/PlayerPrefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "engine/Handle.h"
#include "engine/ListenerList.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "persistence/Crypt.h"
#include "persistence/NumberText.h"

using Quill::Tarn::Engine::Crypt;
using Quill::Tarn::Engine::FileManager;
namespace NumberText = Quill::Tarn::Engine::NumberText;
namespace fs = std::filesystem;

namespace {

// The entries: two parallel lists in first-set order.
struct PlayerPrefsData {
    using Value = std::variant<std::int32_t, float, std::string>;
    std::vector<std::string> key;
    std::vector<Value> value;

    // Keys compare byte for byte; the list holds a handful, so a linear search is plenty.
    std::optional<std::size_t> Find(std::string_view wanted) const {
        for (std::size_t i = 0; i < key.size(); ++i) {
            if (key[i] == wanted) {
                return i;
            }
        }
        return std::nullopt;
    }
    void Clear() {
        key.clear();
        value.clear();
    }
};

using Data = PlayerPrefsData;

// The store is static by design: the game reaches it from anywhere, before any scene exists. It
// holds no pointer into an engine runtime, only a weak handle to its object, so a runtime can come
// and go (tests, tools) without leaving anything dangling here.
struct Store {
    bool isEncrypt = false;
    std::string filePath;
    Data data;
    bool isInit = false;
    bool isDataChange = false;
    // The file on disk failed to load; it is kept aside before the next save replaces it.
    bool keepAside = false;
    // Another copy of the game holds the data folder: this one loads but never saves.
    bool readOnly = false;
    // The data folder, open and locked (flock) for as long as this store owns the save; -1 when
    // it is not held.
    int folderLock = -1;
    ::Engine::Handle<::Engine::SceneObject> host;
    PlayerPrefs::HostParentProvider hostParentProvider;
    std::optional<std::string> dataFolder;
    PlayerPrefs::SaveOptions saveOptions;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Apart from the store, so that a reset of the store (a new run in the same process) keeps them.
::Engine::ListenerList<>& SavedListeners() {
    static ::Engine::ListenerList<> listeners;
    return listeners;
}

PlayerPrefs::SaveOwnerProbe& SaveOwner() {
    static PlayerPrefs::SaveOwnerProbe probe;
    return probe;
}

::Engine::Preferences* EnginePreferences() {
    ::Engine::Runtime* runtime = ::Engine::Runtime::Instance();
    return runtime != nullptr ? &runtime->GetPreferences() : nullptr;
}

std::string ValueText(const Data::Value& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>) {
                return NumberText::FormatInt(v);
            } else if constexpr (std::is_same_v<T, float>) {
                return NumberText::FormatFloat(v);
            } else {
                return v;
            }
        },
        value);
}

void PlaceHost(::Engine::Runtime& runtime) {
    Store& store = TheStore();
    ::Engine::SceneObject* parent = store.hostParentProvider ? store.hostParentProvider() : nullptr;
    ::Engine::SceneObject* object = nullptr;
    if (parent != nullptr) {
        object = runtime.CreateObject("PlayerPrefs", parent);
    } else {
        object = runtime.CreateObject("PlayerPrefs");
        runtime.GetScenes().MoveToPersistent(*object);
    }
    object->AddComponent<PlayerPrefs>();
    store.host = object->GetHandle();
}

void Load() {
    Store& store = TheStore();
    FileManager file;
    if (!file.Open(store.filePath, FileManager::Mode::Read, store.isEncrypt)) {
        // The file is there but will not open (no read permission, most often): the player's
        // progress is in it, so it is kept aside before a save replaces it.
        ::Engine::LogWarning(
            "PlayerPrefs cannot read the save file '{}' ({}); starting from the defaults, the "
            "file is kept aside at the next save",
            store.filePath, file.OpenError().message());
        store.keepAside = true;
        return;
    }
    store.data.Clear();
    const std::int32_t count = file.ReadInt();
    for (std::int32_t i = 0; i < count; ++i) {
        std::string key = file.ReadString();
        std::string value = file.ReadString();
        store.data.key.push_back(std::move(key));
        store.data.value.emplace_back(std::move(value));
    }
}

// The prefix of every temporary file of a save of `filePath`; each save makes a fresh one.
std::string TemporaryPrefix(const std::string& filePath) {
    return fs::path(filePath).filename().string() + ".tmp-";
}

// A save killed part-way leaves its temporary file behind (the save file itself is whole). They
// are removed unless another process holds one, which means that process is saving right now.
// Only plain files of the save's own temporary names go: a folder, a link or a pipe of such a name
// is none of ours (and, as saves use fresh names, it is in nobody's way either).
void RemoveStaleTemporaries(const std::string& filePath) {
    const fs::path path(filePath);
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    // The earlier fixed name too, which a build before fresh names may have left.
    const std::string prefix = path.filename().string() + ".tmp";
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) ||
            (name.size() != prefix.size() && !name.starts_with(TemporaryPrefix(filePath)))) {
            continue;
        }
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat info {};
        const bool stale =
            ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (stale && ::unlink(entry.path().c_str()) == 0) {
            ::Engine::LogInfo("PlayerPrefs removed the unfinished save '{}'",
                              entry.path().string());
        }
        ::close(fd);
    }
}

// One game to a save: the store takes the data folder for itself (an advisory lock on the folder,
// which the system drops when the process ends in any way). False when another copy of the game
// has it; true also when the folder cannot be locked at all (a save there fails on its own and
// says why).
bool TakeDataFolder(Store& store, const std::string& folder) {
    if (SaveOwner()) {
        return SaveOwner()();
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return !held;
    }
    store.folderLock = fd;
    return true;
}

// Where the save goes: the file in the data folder, or the target of a link put there, so that the
// link and its target never drift apart. A save replaces the target beside it, atomically.
std::string SaveTarget(const std::string& linkPath) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(linkPath, error))) {
        return linkPath;
    }
    const fs::path target = fs::canonical(linkPath, error);
    if (error) {
        ::Engine::LogWarning(
            "PlayerPrefs found the save file '{}' to be a link to nothing that can be reached "
            "({}); the first save replaces the link with the file itself",
            linkPath, error.message());
        return linkPath;
    }
    ::Engine::LogInfo("PlayerPrefs saves through the link '{}' to '{}'", linkPath, target.string());
    return target.string();
}

void EnsureInit() {
    Store& store = TheStore();
    store.isEncrypt = true;
    if (store.isInit) {
        return;
    }
    const std::string folder =
        store.dataFolder ? *store.dataFolder : FileManager::GetPersistentDataPath();
    if (::Engine::Runtime* runtime = ::Engine::Runtime::Instance()) {
        PlaceHost(*runtime);
    }
    store.data.Clear();
    store.readOnly = !TakeDataFolder(store, folder);
    if (store.readOnly) {
        ::Engine::LogWarning(
            "Another copy of the game is using the data folder '{}': this one plays on without "
            "saving, so that copy's progress is not overwritten",
            folder);
    }
    store.filePath = SaveTarget(folder + "/" + std::string(PlayerPrefs::FileName));
    if (!store.readOnly) {
        RemoveStaleTemporaries(store.filePath);
    }
    std::error_code error;
    if (fs::is_directory(store.filePath, error)) {
        // Said once here, where the player's session starts, not only by every failing save.
        ::Engine::LogWarning(
            "PlayerPrefs found a folder where the save file '{}' belongs; nothing can be saved "
            "until it is moved away",
            store.filePath);
    } else if (FileManager::Exists(store.filePath)) {
        try {
            Load();
        } catch (const std::exception&) {
            ::Engine::LogError("PlayerPrefs Load Error.");
            store.keepAside = true;
        }
    }
    store.isInit = true;
}

void Set(const std::string& key, Data::Value value) {
    EnsureInit();
    Store& store = TheStore();
    store.isDataChange = true;
    if (const auto index = store.data.Find(key)) {
        store.data.value[*index] = std::move(value);
        return;
    }
    store.data.key.push_back(key);
    store.data.value.push_back(std::move(value));
}

// The stored value of `key` when HasKey says yes; nothing for a "uuid" that only the engine's
// store holds.
const Data::Value* Stored(const std::string& key) {
    if (!PlayerPrefs::HasKey(key)) {
        return nullptr;
    }
    const Store& store = TheStore();
    const auto index = store.data.Find(key);
    return index ? &store.data.value[*index] : nullptr;
}

// Removes the temporary file, once made, unless the save got as far as renaming it.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile() {
        if (!_kept && !_path.empty()) {
            ::unlink(_path.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& Path() const { return _path; }
    void Made(std::string path) { _path = std::move(path); }
    void Keep() { _kept = true; }

private:
    std::string _path;
    bool _kept = false;
};

bool SyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Keeps the unreadable file as the first free "<file>.bad", "<file>.bad.2", ... so that no
// earlier one is overwritten either. A hard link keeps the save file in place until the new one
// replaces it; where links are refused (a file of another owner, a file system without them) the
// file is moved aside instead, which needs no read access to it.
bool KeepUnreadableFile(const std::string& filePath) {
    std::string target = filePath + ".bad";
    std::error_code error;
    for (int n = 2; fs::exists(fs::symlink_status(target, error)) && n <= 1000; ++n) {
        target = filePath + ".bad." + std::to_string(n);
    }
    if (::link(filePath.c_str(), target.c_str()) != 0 &&
        std::rename(filePath.c_str(), target.c_str()) != 0) {
        ::Engine::LogError(
            "PlayerPrefs Save Error: cannot keep the unreadable save file as '{}': {}", target,
            std::strerror(errno));
        return false;
    }
    ::Engine::LogWarning("PlayerPrefs kept the unreadable save file as '{}'", target);
    return true;
}

// One attempt at writing the file; throws when a record cannot be written or synced.
bool WriteSaveFile(Store& store) {
    const bool sync = store.saveOptions.syncToDisk;
    // The new file is written whole beside the old one and renamed over it, so a crash or a full
    // disk part-way leaves the old file as it was. Its name is new each time and made
    // exclusively: nothing left in the folder under any name can block it or send it elsewhere.
    TemporaryFile temporary;
    {
        const fs::path target(store.filePath);
        const std::string folder =
            target.parent_path().empty() ? std::string(".") : target.parent_path().string();
        FileManager file;
        if (!file.CreateNew(folder, TemporaryPrefix(store.filePath), store.isEncrypt)) {
            ::Engine::LogError("PlayerPrefs Save Error: cannot make a new file '{}' to write: {}",
                               file.GetFilePath(), file.OpenError().message());
            return false;
        }
        temporary.Made(file.GetFilePath());
        file.SetWriteObserver(store.saveOptions.writeObserver);
        file.WriteInt(static_cast<std::int32_t>(store.data.key.size()));
        for (std::size_t i = 0; i < store.data.key.size(); ++i) {
            file.WriteString(store.data.key[i]);
            file.WriteString(ValueText(store.data.value[i]));
        }
        if (sync) {
            file.Sync();
        }
    }
    if (store.keepAside) {
        std::error_code error;
        if (fs::exists(fs::symlink_status(store.filePath, error)) &&
            !KeepUnreadableFile(store.filePath)) {
            return false;
        }
        store.keepAside = false;  // kept, or gone: either way nothing is left to keep
    }
    if (std::rename(temporary.Path().c_str(), store.filePath.c_str()) != 0) {
        ::Engine::LogError("PlayerPrefs Save Error: cannot replace '{}': {}", store.filePath,
                           std::strerror(errno));
        return false;
    }
    temporary.Keep();
    if (sync) {
        const std::string folder = fs::path(store.filePath).parent_path().string();
        if (!SyncPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY)) {
            ::Engine::LogWarning("PlayerPrefs could not sync the folder of '{}'", store.filePath);
        }
    }
    return true;
}

}  // namespace

void PlayerPrefs::SetInt(const std::string& key, std::int32_t value) {
    Set(key, value);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Set(key, value);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    EnsureInit();
    if (key == UUID && !value.empty()) {
        if (::Engine::Preferences* preferences = EnginePreferences()) {
            preferences->Set(std::string(UUID), Crypt(Crypt::DefaultSecretKey).Encrypt(value));
        }
    }
    Set(key, value);
}

std::int32_t PlayerPrefs::GetInt(const std::string& key, std::int32_t defaultValue) {
    EnsureInit();
    const Data::Value* stored = Stored(key);
    if (stored == nullptr) {
        return defaultValue;
    }
    if (const auto* text = std::get_if<std::string>(stored)) {
        return NumberText::ParseInt(*text);
    }
    if (const auto* number = std::get_if<float>(stored)) {
        // Ties go to the even neighbour (the default rounding mode): 2.5 reads as 2, 3.5 as 4.
        const float rounded = std::nearbyint(*number);
        if (!(rounded >= -2147483648.0f && rounded < 2147483648.0f)) {
            throw std::out_of_range(fmt::format(
                "The value of '{}' ({}) is outside the range of an int.", key, *number));
        }
        return static_cast<std::int32_t>(rounded);
    }
    return std::get<std::int32_t>(*stored);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    EnsureInit();
    const Data::Value* stored = Stored(key);
    if (stored == nullptr) {
        return defaultValue;
    }
    if (const auto* text = std::get_if<std::string>(stored)) {
        return NumberText::ParseFloat(*text);
    }
    if (const auto* number = std::get_if<std::int32_t>(stored)) {
        return static_cast<float>(*number);
    }
    return std::get<float>(*stored);
}

std::optional<std::string> PlayerPrefs::GetString(const std::string& key,
                                                  std::optional<std::string> defaultValue) {
    EnsureInit();
    if (key != UUID) {
        const Data::Value* stored = Stored(key);
        return stored != nullptr ? std::optional<std::string>(ValueText(*stored)) : defaultValue;
    }
    ::Engine::Preferences* preferences = EnginePreferences();
    const std::string copy =
        preferences != nullptr ? preferences->GetString(std::string(UUID)) : std::string();
    if (!copy.empty()) {
        return Crypt(Crypt::DefaultSecretKey).DecryptString(copy);
    }
    std::optional<std::string> result;
    if (HasKey(key)) {
        const Data::Value* stored = Stored(key);
        result = stored != nullptr ? ValueText(*stored) : std::string();
    } else {
        result = std::move(defaultValue);
    }
    if (result && !result->empty()) {
        // Puts the engine's copy back, so the next read finds it there.
        SetString(key, *result);
    }
    return result;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    EnsureInit();
    if (key == UUID) {
        ::Engine::Preferences* preferences = EnginePreferences();
        if (preferences != nullptr && preferences->Has(std::string(UUID))) {
            return true;
        }
    }
    return TheStore().data.Find(key).has_value();
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    EnsureInit();
    Store& store = TheStore();
    if (key == UUID) {
        ::Engine::Preferences* preferences = EnginePreferences();
        if (preferences != nullptr && preferences->Has(std::string(UUID))) {
            preferences->Delete(std::string(UUID));
        }
    }
    if (const auto index = store.data.Find(key)) {
        store.data.key.erase(store.data.key.begin() + static_cast<std::ptrdiff_t>(*index));
        store.data.value.erase(store.data.value.begin() + static_cast<std::ptrdiff_t>(*index));
    }
    store.isDataChange = true;
}

void PlayerPrefs::DeleteAll() {
    EnsureInit();
    Store& store = TheStore();
    ::Engine::Preferences* preferences = EnginePreferences();
    if (preferences != nullptr && preferences->Has(std::string(UUID))) {
        preferences->Delete(std::string(UUID));
    }
    store.data.Clear();
    store.isDataChange = true;
}

bool PlayerPrefs::Save() {
    EnsureInit();
    Store& store = TheStore();
    if (!store.isDataChange) {
        return true;
    }
    if (store.readOnly) {
        return false;  // said at the first use; the other copy owns the save
    }
    bool written = false;
    try {
        written = WriteSaveFile(store);
    } catch (const std::exception& error) {
        // A full disk or a failing device: the game goes on, and the next save tries again.
        ::Engine::LogError("PlayerPrefs Save Error: {}", error.what());
    }
    if (written) {
        store.isDataChange = false;
        SavedListeners().Invoke();
    }
    return written;
}

void PlayerPrefs::SetSaveOwnerProbe(SaveOwnerProbe probe) {
    SaveOwner() = std::move(probe);
}

int PlayerPrefs::AddSavedListener(std::function<void()> listener) {
    return SavedListeners().Add(std::move(listener));
}

void PlayerPrefs::RemoveSavedListener(int id) {
    SavedListeners().Remove(id);
}

void PlayerPrefs::SetHostParentProvider(HostParentProvider provider) {
    TheStore().hostParentProvider = std::move(provider);
}

void PlayerPrefs::UseDataFolder(std::optional<std::string> folder) {
    TheStore().dataFolder = std::move(folder);
}

void PlayerPrefs::SetSaveOptions(SaveOptions options) {
    TheStore().saveOptions = std::move(options);
}

void PlayerPrefs::ResetForTests() {
    Store& store = TheStore();
    if (::Engine::SceneObject* host = store.host.Get()) {
        host->GetRuntime().Destroy(host);
    }
    if (store.folderLock >= 0) {
        ::close(store.folderLock);  // the data folder is free for the next store
    }
    store = Store{};
}

void PlayerPrefs::OnApplicationPause(bool paused) {
    if (paused) {
        Save();
    }
}
