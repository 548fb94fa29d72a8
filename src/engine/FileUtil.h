#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::FileUtil {

// The whole file as bytes, or nothing when it cannot be read (it is missing, not a regular
// file, or a read fails).
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// The whole of a regular file, or nothing with the reason in `error` ("it is a folder", "it is
// not a regular file (a pipe, a device or a socket)", "it is larger than N bytes", ...). The file
// is opened without blocking and its kind checked on the open descriptor, so a pipe or a device
// put in a file's place is refused at once instead of waiting for a writer, and a file over
// `maxBytes` is refused before anything is read from it.
std::optional<std::string> ReadRegularFile(
    const std::filesystem::path& path, std::string& error,
    std::uintmax_t maxBytes = std::numeric_limits<std::uintmax_t>::max());

// Creates a new, empty file (mode 0600) in `folder`, named `prefix` and six random characters,
// exclusively: a name that exists in any form (file, folder, link, even a dangling one) is never
// opened, so nothing left in the folder can block the file or redirect it elsewhere. Returns the
// descriptor (read and write, close-on-exec) and sets `created`; -1 with errno set on failure.
int CreateUniqueFile(const std::filesystem::path& folder, std::string_view prefix,
                     std::filesystem::path& created);

// Who may read a written file: only its owner (a player's data), or everyone (built assets that
// any user of an install loads).
enum class FileAccess { OwnerOnly, EveryoneReads };

// Replaces `path` with `bytes` so that a crash leaves either the old or the new file: the bytes go
// to a new temporary file beside it (CreateUniqueFile), are flushed to disk, and the temporary file
// is renamed over the old one. The file gets exactly the mode of `access` (0600 or 0644), whatever
// the umask. Returns false (and leaves the old file) on any failure.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     FileAccess access = FileAccess::OwnerOnly);

}  // namespace Engine::FileUtil
