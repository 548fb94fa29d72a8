#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace Engine {

// The engine's own small preference store: text values by key, kept in one JSON file in the data
// folder. Every change is written through at once (atomically), so nothing is lost on a crash. A
// damaged file is moved aside (".bad") and the store starts empty.
class Preferences {
public:
    explicit Preferences(std::filesystem::path file) : _file(std::move(file)) {}

    std::optional<std::string> Get(const std::string& key);
    std::string GetString(const std::string& key, const std::string& fallback = {});
    void Set(const std::string& key, const std::string& value);
    bool Has(const std::string& key);
    void Delete(const std::string& key);
    void DeleteAll();
    const std::filesystem::path& File() const { return _file; }

private:
    void EnsureLoaded();
    void Persist();

    std::filesystem::path _file;
    std::map<std::string, std::string> _values;
    bool _loaded = false;
};

}  // namespace Engine
