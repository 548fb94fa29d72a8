#include "persistence/FileManager.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace Quill::Tarn::Engine {

namespace fs = std::filesystem;

namespace {
// The reason an Open gives for an entry that is neither a file nor a folder.
class FileKindCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "file kind"; }
    std::string message(int) const override {
        return "not a regular file (a pipe, a device or a socket)";
    }
};

std::error_code NotARegularFile() {
    static const FileKindCategory category;
    return {1, category};
}

// Why the descriptor cannot serve as a record file: none for a regular file.
std::error_code CheckRegular(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return {errno, std::generic_category()};
    }
    if (S_ISDIR(info.st_mode)) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    if (!S_ISREG(info.st_mode)) {
        return NotARegularFile();
    }
    return {};
}

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
constexpr std::size_t READ_CHUNK = 4096;

// An empty folder becomes "/", so it names the root and not the current directory; "saves" becomes
// "saves/" and "saves/" stays as it is.
std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

// std::system_error is a std::runtime_error, so callers that catch the latter for record
// operations still get this one, with the errno code inside.
[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
    std::size_t done = 0;
    // write may take fewer bytes than asked. If 4 of 10 go out, the next call starts at offset 4
    // with 6 left. Empty input makes no call, and bytes already written stay in the file when a
    // later call fails.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A signal arrived before any byte was moved, so the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            ThrowErrno(fmt::format("Cannot write '{}'", path));
        }
        done += static_cast<std::size_t>(n);
    }
}

// Closes the descriptor when the scope ends, whatever happened.
class FdCloser {
public:
    explicit FdCloser(int fd) : _fd(fd) {}
    ~FdCloser() {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;
    // Closes now and reports a failure (a delayed write error shows up here).
    void CloseOrThrow(const std::string& path) {
        const int fd = _fd;
        // Forgotten before the close, so the destructor won't close the same number again after a
        // failure, when another open may already have been given it.
        _fd = -1;
        if (::close(fd) != 0) {
            ThrowErrno(fmt::format("Cannot close '{}'", path));
        }
    }

private:
    int _fd;
};
}  // namespace

// Splits "a/b/c.dat" into Path "a/b/" and Name "c.dat"; "a/b/" gives an empty Name. Because the
// slash stays with Path, "/c.dat" yields "/" and differs from "c.dat", which has no Path at all.
FileManager::FileObject::FileObject(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        Name = std::string(path);
        return;
    }
    Path = std::string(path.substr(0, slash + 1));
    Name = std::string(path.substr(slash + 1));
}

FileManager::~FileManager() {
    Close();
}

bool FileManager::Open(std::string_view path, Mode fileMode, bool isEncrypt) {
    const FileObject split(path);
    if (!split.Path) {
        // The previous file is closed even for this refusal, as in the other overload, so a failed
        // Open doesn't leave an old file open for records.
        Close();
        _openError = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    return Open(*split.Path, split.Name, fileMode, isEncrypt);
}

bool FileManager::Open(std::string filePath, std::string_view fileName, Mode fileMode,
                       bool isEncrypt) {
    // Each failure closes what it opened and keeps the reason for OpenError.
    const auto fail = [this](std::error_code reason, int fd = -1) {
        if (fd >= 0) {
            ::close(fd);
        }
        _openError = reason;
        return false;
    };
    const auto lastErrno = [] { return std::error_code(errno, std::generic_category()); };
    try {
        Close();
        _openError.clear();
        filePath = WithSlash(std::move(filePath));
        if (!Exists(filePath)) {
            CreateDirectory(filePath);
        }
        _filePath = filePath + std::string(fileName);
        _mode = fileMode;
        _isEncrypt = isEncrypt;
        if (isEncrypt) {
            _crypt = std::make_unique<Crypt>(Crypt::DefaultSecretKey);
        }
        // Non-blocking, so that a pipe in the file's place cannot hold the game at the open; only
        // a regular file is then taken.
        int flags = O_CLOEXEC | O_NONBLOCK;
        switch (fileMode) {
            case Mode::Write:
                // Truncated only once the lock is held, so a refused second opening leaves the
                // file alone.
                flags |= O_RDWR | O_CREAT;
                break;
            case Mode::Read:
                // Reading needs no write access; a read-only save file still loads.
                flags |= O_RDONLY;
                break;
            case Mode::Append:
                flags |= O_WRONLY | O_CREAT | O_APPEND;
                break;
            default:
                // Refused before the file is touched, so nothing is created or truncated.
                return fail(std::make_error_code(std::errc::invalid_argument));
        }
        const int fd = ::open(_filePath.c_str(), flags, 0600);
        if (fd < 0) {
            return fail(lastErrno());
        }
        if (const std::error_code kind = CheckRegular(fd)) {
            return fail(kind, fd);
        }
        // An exclusive lock stands in for opening without sharing: a second instance (or process)
        // that opens the same file fails instead of interleaving records.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            return fail(lastErrno(), fd);
        }
        if (fileMode == Mode::Write && ::ftruncate(fd, 0) != 0) {
            return fail(lastErrno(), fd);
        }
        Adopt(fd);
        return true;
    } catch (const std::system_error& error) {
        Close();
        return fail(error.code());
    } catch (const std::exception&) {
        Close();
        return fail(std::make_error_code(std::errc::io_error));
    }
}

void FileManager::Adopt(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);  // a regular file: reads and writes as usual
    }
    _fd = fd;
    _hasWriter = _mode != Mode::Read;
    _hasReader = _mode == Mode::Read;
    _written = 0;
}

bool FileManager::CreateNew(std::string filePath, std::string_view namePrefix, bool isEncrypt) {
    Close();
    _openError.clear();
    filePath = WithSlash(std::move(filePath));
    _mode = Mode::Write;
    _isEncrypt = isEncrypt;
    _crypt = isEncrypt ? std::make_unique<Crypt>(Crypt::DefaultSecretKey) : nullptr;
    std::filesystem::path created;
    const int fd = ::Engine::FileUtil::CreateUniqueFile(filePath, namePrefix, created);
    if (fd < 0) {
        _openError = std::error_code(errno, std::generic_category());
        _filePath = filePath + std::string(namePrefix);
        return false;
    }
    _filePath = created.string();
    // Held while it is written, so a clean-up of unfinished saves leaves this one alone.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        _openError = std::error_code(errno, std::generic_category());
        ::close(fd);
        ::unlink(_filePath.c_str());
        return false;
    }
    Adopt(fd);
    return true;
}

void FileManager::Close() {
    if (_fd >= 0) {
        ::close(_fd);  // releases the lock too; a failure here has nothing left to save
    }
    _fd = -1;
    _hasWriter = false;
    _hasReader = false;
    // Bytes read ahead from this file must go, or the next file's first read would be served from
    // them.
    _readBuffer.clear();
    _readPosition = 0;
}

bool FileManager::Exists(std::string_view path) {
    const FileObject split(path);
    if (!split.Path) {
        throw std::invalid_argument(fmt::format("'{}' has no folder part", path));
    }
    return Exists(*split.Path, split.Name);
}

bool FileManager::Exists(std::string filePath, std::string_view fileName) {
    filePath = WithSlash(std::move(filePath));
    std::error_code error;
    if (fileName.empty()) {
        // The error_code overloads don't throw for a failed lookup, so a folder that can't be
        // examined counts as missing.
        return fs::is_directory(filePath, error);
    }
    const fs::path file = filePath + std::string(fileName);
    // A folder that bears the file's name is not a match, which also keeps Delete from removing it
    // when a file was meant.
    return fs::exists(file, error) && !fs::is_directory(file, error);
}

void FileManager::Delete(std::string_view path) {
    const FileObject split(path);
    if (!split.Path) {
        throw std::invalid_argument(fmt::format("'{}' has no folder part", path));
    }
    Delete(*split.Path, split.Name);
}

void FileManager::Delete(std::string filePath, std::string_view fileName) {
    filePath = WithSlash(std::move(filePath));
    if (!Exists(filePath, fileName)) {
        return;
    }
    if (!fileName.empty()) {
        fs::remove(filePath + std::string(fileName));
        return;
    }
    // "a/b//" becomes "a/b", and the root becomes empty, which the next check refuses. An empty
    // folder argument ends there too, since WithSlash turned it into "/".
    while (!filePath.empty() && filePath.back() == '/') {
        filePath.pop_back();
    }
    if (filePath.empty()) {
        throw std::invalid_argument("Refusing to delete the root folder");
    }
    fs::remove_all(filePath);
}

void FileManager::CreateDirectory(const std::string& path) {
    fs::create_directories(path);
}

// Asks the system each time. Writes aren't buffered in this class, so the result includes every
// byte written so far.
std::int64_t FileManager::Size() {
    if (_fd < 0) {
        throw std::runtime_error("Cannot get the size: no file is open.");
    }
    struct stat info {};
    if (::fstat(_fd, &info) != 0) {
        ThrowErrno(fmt::format("Cannot get the size of '{}'", _filePath));
    }
    return static_cast<std::int64_t>(info.st_size);
}

// The logical position, which trails the descriptor's. After one 4096-byte refill of which 10
// bytes were consumed, this is 4096 - (4096 - 10) = 10. Without an open file lseek fails and this
// throws.
std::int64_t FileManager::Position() {
    const off_t raw = ::lseek(_fd, 0, SEEK_CUR);
    if (raw < 0) {
        ThrowErrno(fmt::format("Cannot get the position in '{}'", _filePath));
    }
    // Bytes already taken into the read buffer but not yet read are still ahead.
    return static_cast<std::int64_t>(raw) -
           static_cast<std::int64_t>(_readBuffer.size() - _readPosition);
}

void FileManager::Seek(std::int64_t offset) {
    if (_fd < 0) {
        throw std::runtime_error("Cannot seek: no file is open.");
    }
    const std::int64_t target = Position() + offset;
    if (target < 0) {
        throw std::runtime_error(fmt::format(
            "Cannot seek to {} in '{}': that is before its first byte.", target, _filePath));
    }
    if (::lseek(_fd, static_cast<off_t>(target), SEEK_SET) < 0) {
        ThrowErrno(fmt::format("Cannot seek to {} in '{}'", target, _filePath));
    }
    _readBuffer.clear();
    _readPosition = 0;
}

void FileManager::Sync() {
    if (_fd < 0) {
        throw std::runtime_error("Cannot sync: no file is open.");
    }
    if (::fsync(_fd) != 0) {
        ThrowErrno(fmt::format("Cannot sync '{}'", _filePath));
    }
}

RecordCodec FileManager::Codec() {
    // The flag decides, not the pointer: `_crypt` stays set when an encrypted file is followed by
    // a plain one. This object keeps ownership of it.
    return RecordCodec(_isEncrypt ? _crypt.get() : nullptr);
}

// The gate for every typed read. The object is its own byte source, so the codec comes back
// through ReadExact and Remaining once this check has passed.
RecordCodec::Source& FileManager::Reader() {
    if (!_hasReader) {
        throw std::runtime_error("Cannot read: no file is open for reading.");
    }
    return *this;
}

void FileManager::WriteRecord(const RecordCodec::Bytes& bytes) {
    if (!_hasWriter) {
        throw std::runtime_error("Cannot write: no file is open for writing.");
    }
    // Runs before the write, so an observer that throws leaves both the file and the count
    // untouched. After records of 5 and 8 bytes it is told 13.
    if (_writeObserver) {
        _writeObserver(_written, bytes.size());
    }
    WriteAll(_fd, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, _filePath);
    // Added only when the whole record is out; a write that fails part-way leaves the count at the
    // last complete record.
    _written += bytes.size();
}

void FileManager::ReadExact(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        if (_readPosition == _readBuffer.size()) {
            _readBuffer.resize(READ_CHUNK);
            _readPosition = 0;
            ssize_t n = 0;
            do {
                n = ::read(_fd, _readBuffer.data(), _readBuffer.size());
            } while (n < 0 && errno == EINTR);
            if (n < 0) {
                _readBuffer.clear();
                ThrowErrno(fmt::format("Cannot read '{}'", _filePath));
            }
            _readBuffer.resize(static_cast<std::size_t>(n));
            if (n == 0) {
                throw std::runtime_error(
                    fmt::format("'{}' ends before the record being read.", _filePath));
            }
        }
        const std::size_t take = std::min(out.size() - done, _readBuffer.size() - _readPosition);
        std::memcpy(out.data() + done, _readBuffer.data() + _readPosition, take);
        _readPosition += take;
        done += take;
    }
}

std::uint64_t FileManager::Remaining() {
    const std::int64_t left = Size() - Position();
    // Seek may have gone past the end: size 100 and position 120 give 0, not a huge unsigned
    // number.
    return left > 0 ? static_cast<std::uint64_t>(left) : 0;
}

// Encodes the whole record before any of it is written, so an encoding that throws puts nothing in
// the file. WriteRecord checks afterwards that the file is open for writing.
#define GLASSFALL_FILE_WRITE(Name, Type) \
    void FileManager::Name(Type value) { \
        _scratch.clear();                \
        Codec().Name(_scratch, value);   \
        WriteRecord(_scratch);           \
    }
GLASSFALL_FILE_WRITE(WriteByte, std::uint8_t)
GLASSFALL_FILE_WRITE(WriteBytes, std::span<const std::uint8_t>)
GLASSFALL_FILE_WRITE(WriteBool, bool)
GLASSFALL_FILE_WRITE(WriteString, std::string_view)
GLASSFALL_FILE_WRITE(WriteShort, std::int16_t)
GLASSFALL_FILE_WRITE(WriteInt, std::int32_t)
GLASSFALL_FILE_WRITE(WriteLong, std::int64_t)
GLASSFALL_FILE_WRITE(WriteFloat, float)
GLASSFALL_FILE_WRITE(WriteDouble, double)
#undef GLASSFALL_FILE_WRITE

void FileManager::WriteOriginalBytes(std::span<const std::uint8_t> buffer) {
    // Skips the codec, so these bytes go out as given, unencrypted even in an encrypted file.
    _scratch.assign(buffer.begin(), buffer.end());
    WriteRecord(_scratch);
}

std::uint8_t FileManager::ReadByte() {
    return Codec().ReadByte(Reader());
}
std::optional<std::vector<std::uint8_t>> FileManager::ReadBytes() {
    return Codec().ReadBytes(Reader());
}
bool FileManager::ReadBool() {
    return Codec().ReadBool(Reader());
}
std::string FileManager::ReadString() {
    return Codec().ReadString(Reader());
}
std::int16_t FileManager::ReadShort() {
    return Codec().ReadShort(Reader());
}
std::int32_t FileManager::ReadInt() {
    return Codec().ReadInt(Reader());
}
std::int64_t FileManager::ReadLong() {
    return Codec().ReadLong(Reader());
}
float FileManager::ReadFloat() {
    return Codec().ReadFloat(Reader());
}
double FileManager::ReadDouble() {
    return Codec().ReadDouble(Reader());
}

std::string FileManager::GetPersistentDataPath() {
    ::Engine::Runtime* runtime = ::Engine::Runtime::Instance();
    if (runtime == nullptr) {
        throw std::runtime_error("No engine runs, so there is no data folder.");
    }
    std::string path = runtime->GetApplication().PersistentDataPath().string();
    // "/data//" becomes "/data"; the size test keeps a lone "/" from becoming empty.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// Works on the path and mode of the last Open. A wrong mode returns false, but a failed open,
// write or close throws, unlike ReadFile, which turns its failures into an empty result.
bool FileManager::WriteFile(std::string_view text, bool isWriteLine) {
    Close();
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    if (GetMode() == Mode::Append) {
        flags |= O_APPEND;
    } else if (GetMode() == Mode::Write) {
        // Truncating at open makes the size below 0, so a replaced file gets the mark every time.
        flags |= O_TRUNC;
    } else {
        ::Engine::LogError("## write file error.");
        return false;
    }
    const int fd = ::open(_filePath.c_str(), flags, 0600);
    if (fd < 0) {
        ThrowErrno(fmt::format("Cannot open '{}' for writing", _filePath));
    }
    FdCloser closer(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ThrowErrno(fmt::format("Cannot get the size of '{}'", _filePath));
    }
    // The mark goes only at the very start, so appending to a marked file adds none.
    std::string bytes = info.st_size == 0 ? std::string(UTF8_BOM) : std::string();
    bytes += text;
    if (isWriteLine) {
        bytes += '\n';
    }
    WriteAll(fd, bytes, _filePath);
    // Leaving the close to the destructor would hide its failure and still return true.
    closer.CloseOrThrow(_filePath);
    return true;
}

std::optional<std::string> FileManager::ReadFile() {
    Close();
    if (GetMode() != Mode::Read) {
        ::Engine::LogError("## read file error(A).");
        return std::nullopt;
    }
    try {
        const int fd = ::open(_filePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            ThrowErrno(fmt::format("Cannot open '{}'", _filePath));
        }
        FdCloser closer(fd);
        if (const std::error_code kind = CheckRegular(fd)) {
            throw std::system_error(kind, fmt::format("Cannot read '{}'", _filePath));
        }
        std::string text;
        char chunk[READ_CHUNK];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof(chunk));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                ThrowErrno(fmt::format("Cannot read '{}'", _filePath));
            }
            if (n == 0) {
                break;
            }
            text.append(chunk, static_cast<std::size_t>(n));
        }
        if (std::string_view(text).starts_with(UTF8_BOM)) {
            text.erase(0, UTF8_BOM.size());
        }
        return text;
    } catch (const std::exception&) {
        ::Engine::LogError("## read file error(B).");
        return std::nullopt;
    }
}

}  // namespace Quill::Tarn::Engine
