#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::FileUtil {

// The whole file as bytes, or nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path);
// Who may read a written file: only its owner (a player's data), or everyone (built assets that
// any user of an install loads).
enum class FileAccess { OwnerOnly, EveryoneReads };

// Replaces `path` with `bytes` so that a crash leaves either the old or the new file: the bytes go
// to a temporary file beside it, are flushed to disk, and the temporary file is renamed over the
// old one. The file gets exactly the mode of `access` (0600 or 0644), whatever the umask. Returns
// false (and leaves the old file) on any failure.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     FileAccess access = FileAccess::OwnerOnly);

}  // namespace Engine::FileUtil
