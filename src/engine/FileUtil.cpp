/*
 * Reads whole files and replaces them atomically through POSIX descriptors. Reading opens first
 * and then examines the open descriptor, so the checks and the reads concern the same file even if
 * the path is changed meanwhile. Writing fills a temporary file in the target's folder, flushes
 * it, renames it over the target and then flushes the folder. Failures come back as empty results,
 * -1 or false, not as exceptions of this code's own.
 */
#include "engine/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

namespace Engine::FileUtil {

namespace {
constexpr std::size_t READ_CHUNK = 1 << 14;

bool WriteAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        // One write may take only part of the bytes, so the loop goes on from where it stopped; a
        // call interrupted by a signal is simply repeated.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// A rename changes the folder, not the file, so the folder needs its own flush to make the new
// name last through a crash. This is best effort: a failure is not reported.
void SyncDirectory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
}  // namespace

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::string error;
    return ReadRegularFile(path, error);
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::string& error,
                                           std::uintmax_t maxBytes) {
    // Non-blocking: opening a pipe for reading would otherwise wait until someone writes to it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENOENT ? std::string("it does not exist")
                                : fmt::format("it cannot be opened ({})", std::strerror(errno));
        return std::nullopt;
    }
    // Closes the descriptor on every return below, including the early refusals.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = fmt::format("it cannot be examined ({})", std::strerror(errno));
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        error = "it is a folder, not a file";
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "it is not a regular file (a pipe, a device or a socket)";
        return std::nullopt;
    }
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > maxBytes) {
        error = fmt::format("it is larger than {} bytes ({} bytes)", maxBytes, size);
        return std::nullopt;
    }
    // Read straight into the result: one more byte than the size says tells the end apart.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        // For a 10-byte file the buffer holds 11: the first read can take 10, and the second still
        // has room for one byte and returns 0, the end. The buffer grows only if the file did.
        if (used == bytes.size()) {
            bytes.resize(bytes.size() + READ_CHUNK);
        }
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = fmt::format("it cannot be read ({})", std::strerror(errno));
            return std::nullopt;
        }
        if (n == 0) {
            // Cuts off the unused tail, which also covers a file that shrank after its size was
            // taken.
            bytes.resize(used);
            return bytes;
        }
        used += static_cast<std::size_t>(n);
        // A file that grows while it is read is held to the same limit.
        if (used > maxBytes) {
            error = fmt::format("it is larger than {} bytes", maxBytes);
            return std::nullopt;
        }
    }
}

int CreateUniqueFile(const std::filesystem::path& folder, std::string_view prefix,
                     std::filesystem::path& created) {
    // mkostemp opens with O_CREAT | O_EXCL: an existing name of any kind, a symbolic link
    // included, is never opened but skipped for another random one.
    std::string pattern = (folder / std::string(prefix)).string() + "XXXXXX";
    // Replaces the six X characters inside the string itself, which is why the pattern is then the
    // created name.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) {
        created = pattern;
    }
    return fd;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, FileAccess access) {
    std::filesystem::path temporary;
    const mode_t mode = access == FileAccess::EveryoneReads ? 0644 : 0600;
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    // Being in the same folder keeps the rename within one file system, as it requires. A target
    // "a.dat" gets a temporary name of "a.dat.tmp-" and six characters.
    const int fd = CreateUniqueFile(folder, path.filename().string() + ".tmp-", temporary);
    if (fd < 0) {
        return false;
    }
    // The flush must come before the rename, or a crash could leave the new name on a file whose
    // bytes never reached the disk.
    const bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Closed even when a step above failed; its own result counts too, since close can report a
    // late write error.
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncDirectory(path.parent_path());
    return true;
}

}  // namespace Engine::FileUtil
