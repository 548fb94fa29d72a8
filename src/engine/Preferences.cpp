/*
 * Keeps a sorted map of text values in step with one JSON object on disk. Lookups and changes
 * first go through EnsureLoaded, which reads the file on first use; from then on the map is what
 * counts and the file is not read again. Changes end in Persist, which rewrites the whole file, so
 * the cost of a change grows with the number of keys.
 */
#include "engine/Preferences.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/FileUtil.h"
#include "engine/Log.h"

namespace Engine {

void Preferences::EnsureLoaded() {
    if (_loaded) {
        return;
    }
    // Set before the read, so a missing or damaged file is looked at once and not on every call.
    _loaded = true;
    std::error_code error;
    if (!std::filesystem::exists(_file, error)) {
        return;
    }
    const auto bytes = FileUtil::ReadFile(_file);
    try {
        if (!bytes) {
            // Thrown to reach the handler below: an unreadable file is treated like a damaged one.
            throw std::runtime_error("cannot read the file");
        }
        const nlohmann::ordered_json document = nlohmann::ordered_json::parse(*bytes);
        if (!document.is_object()) {
            throw std::runtime_error("not a JSON object");
        }
        for (const auto& [key, value] : document.items()) {
            // Values of other types are skipped, so the next Persist leaves them out of the file.
            if (value.is_string()) {
                _values[key] = value.get<std::string>();
            }
        }
    } catch (const std::exception& failure) {
        std::filesystem::path aside = _file;
        aside += ".bad";
        std::filesystem::rename(_file, aside, error);
        LogWarning("Engine preferences '{}' are damaged ({}); kept as '{}', starting empty",
                   _file.string(), failure.what(), aside.string());
        _values.clear();
    }
}

void Preferences::Persist() {
    // The keys go in in the map's order, sorted, as the file has always had them.
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    for (const auto& [key, value] : _values) {
        document[key] = value;
    }
    if (!FileUtil::WriteFileAtomic(_file, document.dump(2))) {
        // The map keeps the change: reads in this run still see it, and the next Persist tries to
        // write it again.
        LogError("Cannot write the engine preferences '{}'", _file.string());
    }
}

std::optional<std::string> Preferences::Get(const std::string& key) {
    EnsureLoaded();
    auto it = _values.find(key);
    if (it == _values.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) {
    return Get(key).value_or(fallback);
}

void Preferences::Set(const std::string& key, const std::string& value) {
    EnsureLoaded();
    auto it = _values.find(key);
    if (it != _values.end() && it->second == value) {
        // Storing the value a key already has costs no disk write.
        return;
    }
    _values[key] = value;
    Persist();
}

bool Preferences::Has(const std::string& key) {
    EnsureLoaded();
    return _values.contains(key);
}

void Preferences::Delete(const std::string& key) {
    EnsureLoaded();
    if (_values.erase(key) > 0) {
        Persist();
    }
}

void Preferences::DeleteAll() {
    EnsureLoaded();
    _values.clear();
    Persist();
}

}  // namespace Engine
