/*
 * Reads whole files into memory and replaces files by way of a temporary. WriteFileAtomic keeps a
 * fixed order: write and sync the temporary, close it, rename it, then sync the parent directory.
 */
#include "engine/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace Engine::FileUtil {

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file sets the fail bit on `buffer`, not the bad bit here, so it reads as an empty
    // string.
    if (in.bad()) {
        return std::nullopt;
    }
    return std::move(buffer).str();
}

namespace {
bool WriteAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A write may take fewer bytes than asked: if 4096 of 10000 go through, the next call
        // starts at offset 4096 with 5904 left.
        written += static_cast<std::size_t>(n);
    }
    return true;
}

void SyncDirectory(const std::filesystem::path& directory) {
    // A bare file name has an empty parent path, which stands for the current directory.
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, FileAccess access) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    const mode_t mode = access == FileAccess::EveryoneReads ? 0644 : 0600;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // Set on the descriptor, so a left-over temporary file of another mode is mended too.
    const bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Closed even after a failed write, so the descriptor does not leak.
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename is a change to the directory, which needs its own sync to last through a power
    // loss.
    SyncDirectory(path.parent_path());
    return true;
}

}  // namespace Engine::FileUtil
