#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Quill::Tarn::Engine {

class Crypt;

// The typed records of a record file, as bytes. Plain records are little-endian numbers and
// counted text (a 7-bit varint byte count, then the UTF-8 bytes). Encrypted records
// hold an envelope of the value made with the key base Crypt::DefaultKeyBase: its Base64 text as
// counted text, or for bytes a 32-bit length and the raw envelope.
//
// Reads throw std::runtime_error for a short source, a length that cannot be right, or a record
// that does not decrypt (after Crypt's warning); encrypted ReadBytes returns nothing instead.
class RecordCodec {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Where reads take their bytes from.
    class Source {
    public:
        virtual ~Source() = default;
        // Fills `out` completely or throws.
        virtual void ReadExact(std::span<std::uint8_t> out) = 0;
        // How many bytes are left; lengths beyond it are refused before anything is allocated.
        virtual std::uint64_t Remaining() = 0;
    };

    class MemorySource final : public Source {
    public:
        explicit MemorySource(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}
        void ReadExact(std::span<std::uint8_t> out) override;
        std::uint64_t Remaining() override { return _bytes.size() - _position; }

    private:
        std::span<const std::uint8_t> _bytes;
        std::size_t _position = 0;
    };

    // With no crypt the records are plain.
    explicit RecordCodec(Crypt* crypt = nullptr) : _crypt(crypt) {}
    bool IsEncrypt() const { return _crypt != nullptr; }

    void WriteByte(Bytes& out, std::uint8_t value);
    void WriteBytes(Bytes& out, std::span<const std::uint8_t> buffer);
    void WriteBool(Bytes& out, bool value);
    void WriteString(Bytes& out, std::string_view data);
    void WriteShort(Bytes& out, std::int16_t value);
    void WriteInt(Bytes& out, std::int32_t value);
    void WriteLong(Bytes& out, std::int64_t value);
    void WriteFloat(Bytes& out, float value);
    void WriteDouble(Bytes& out, double value);

    std::uint8_t ReadByte(Source& source);
    std::optional<Bytes> ReadBytes(Source& source);
    bool ReadBool(Source& source);
    std::string ReadString(Source& source);
    std::int16_t ReadShort(Source& source);
    std::int32_t ReadInt(Source& source);
    std::int64_t ReadLong(Source& source);
    float ReadFloat(Source& source);
    double ReadDouble(Source& source);

    // The counted text form on its own (7-bit varint byte count, then the bytes).
    static void WriteCountedText(Bytes& out, std::string_view text);
    static std::string ReadCountedText(Source& source);

private:
    Bytes EncryptOrThrow(std::span<const std::uint8_t> plaintext);
    Bytes ReadLengthPrefixed(Source& source);

    Crypt* _crypt;
};

}  // namespace Quill::Tarn::Engine
