#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "persistence/Crypt.h"
#include "persistence/RecordCodec.h"

namespace Quill::Tarn::Engine {

// The app's file layer. One instance has one file open at a time and reads or writes it as typed
// records (RecordCodec); with encryption every record is encrypted on its own, so the file has no
// header and is never held in memory whole. It also writes and reads whole text files and checks,
// creates and deletes files and folders.
//
// Failures: Open returns false and Close never throws. Record operations throw std::runtime_error
// (no file open for that direction, a read past the end, a record that does not decrypt), except
// that an encrypted ReadBytes whose record does not decrypt returns nothing. A file is opened
// exclusively (an advisory lock), so a second instance cannot open it while this one has it, and
// only when it is a regular file: it is opened without blocking, so a pipe, a device or a folder in
// its place is refused at once.
class FileManager : private RecordCodec::Source {
public:
    // The numbers are part of the interface: callers and tests pass them as they stand.
    enum class Mode : std::int32_t {
        Append = 6,  // open or create, write at the end, write access only
        Write = 2,   // create, or truncate to zero length
        Read = 3,    // open an existing file
    };

    // A path split at its last '/'.
    class FileObject {
    public:
        explicit FileObject(std::string_view path);
        // Every component but the last, each followed by '/'; nothing when there is no '/'.
        std::optional<std::string> Path;
        // The last component; empty when the path ends in '/'.
        std::string Name;
    };

    // Called before every write of an open record file with the bytes written so far and the size
    // of the next write; it may throw to fail that write. Tests stop a save part-way with it.
    using WriteObserver = std::function<void(std::uint64_t written, std::size_t next)>;

    FileManager() = default;
    ~FileManager() override;
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;

    // `path` must hold a '/': its folder part, then its name.
    bool Open(std::string_view path, Mode fileMode, bool isEncrypt = false);
    // Creates the folder (and its parents) when missing, then opens the file in `fileMode`.
    bool Open(std::string filePath, std::string_view fileName, Mode fileMode,
              bool isEncrypt = false);
    // Creates a new file in `filePath` named `namePrefix` and six random characters, exclusively
    // (nothing of that name, not even a link, is opened), and opens it in the Write mode.
    // GetFilePath() then names it. False with OpenError() when it cannot be made.
    bool CreateNew(std::string filePath, std::string_view namePrefix, bool isEncrypt = false);
    // Why the last Open failed (no permission, a folder in the file's place, the file held by
    // another instance, ...); empty after an Open that succeeded.
    const std::error_code& OpenError() const { return _openError; }
    void Close();
    void Dispose() { Close(); }

    // Both throw std::invalid_argument for a path without '/'. A path ending in '/' names a folder.
    static bool Exists(std::string_view path);
    static bool Exists(std::string filePath, std::string_view fileName);
    // Deletes the file, or the folder with everything in it; nothing when it does not exist.
    static void Delete(std::string_view path);
    static void Delete(std::string filePath, std::string_view fileName);
    static void CreateDirectory(const std::string& path);

    // Length of the open file in bytes, and a move of the file position relative to where it is.
    std::int64_t Size();
    void Seek(std::int64_t offset);
    // Puts everything written so far on the disk (fsync); throws on failure.
    void Sync();
    void SetWriteObserver(WriteObserver observer) { _writeObserver = std::move(observer); }

    void WriteByte(std::uint8_t value);
    void WriteBytes(std::span<const std::uint8_t> buffer);
    void WriteOriginalBytes(std::span<const std::uint8_t> buffer);
    void WriteBool(bool value);
    void WriteString(std::string_view data);
    void WriteShort(std::int16_t value);
    void WriteInt(std::int32_t value);
    void WriteLong(std::int64_t value);
    void WriteFloat(float value);
    void WriteDouble(double value);

    std::uint8_t ReadByte();
    std::optional<std::vector<std::uint8_t>> ReadBytes();
    bool ReadBool();
    std::string ReadString();
    std::int16_t ReadShort();
    std::int32_t ReadInt();
    std::int64_t ReadLong();
    float ReadFloat();
    double ReadDouble();

    const std::string& GetFilePath() const { return _filePath; }
    // The app's private data folder as the engine reports it, without a trailing '/'. Throws
    // std::runtime_error when no engine runs.
    static std::string GetPersistentDataPath();

    // Whole-file text (UTF-8 with a byte-order mark). WriteFile needs the Write mode (replace) or
    // the Append mode (the mark only into an empty file); ReadFile needs the Read mode. Both close
    // the record file first and log an error for a wrong mode or a failed read.
    bool WriteFile(std::string_view text, bool isWriteLine = true);
    std::optional<std::string> ReadFile();

private:
    Mode GetMode() const { return _mode; }
    // Takes an opened regular file as the record file of the mode set.
    void Adopt(int fd);
    RecordCodec Codec();
    RecordCodec::Source& Reader();
    void WriteRecord(const RecordCodec::Bytes& bytes);
    std::int64_t Position();

    // RecordCodec::Source
    void ReadExact(std::span<std::uint8_t> out) override;
    std::uint64_t Remaining() override;

    bool _isEncrypt = false;
    std::string _filePath;
    Mode _mode = Mode::Read;
    std::unique_ptr<Crypt> _crypt;
    std::error_code _openError;
    int _fd = -1;
    bool _hasWriter = false;
    bool _hasReader = false;
    std::uint64_t _written = 0;
    std::vector<std::uint8_t> _readBuffer;
    std::size_t _readPosition = 0;
    RecordCodec::Bytes _scratch;
    WriteObserver _writeObserver;
};

}  // namespace Quill::Tarn::Engine
