/*
 * Turns single values into bytes appended to a buffer, and reads them back from a source. Whether
 * _crypt is null picks the form of every record: raw bytes and little-endian numbers without it,
 * encrypted data with it. Encrypted bools, numbers and strings travel as counted text, encrypted
 * bytes as a length-prefixed envelope. The codec adds no type tag or mark of the form, so a reader
 * must make the matching calls in the order of the writes, with the same encryption choice.
 */
#include "persistence/RecordCodec.h"

#include <cstring>

#include <fmt/format.h>

#include "persistence/Crypt.h"
#include "persistence/LittleEndian.h"

namespace Quill::Tarn::Engine {

namespace {
constexpr const char* END_OF_STREAM = "The record file ends inside a record.";

template <class T>
T ReadFixed(RecordCodec::Source& source) {
    std::uint8_t bytes[sizeof(T)];
    source.ReadExact(bytes);
    return LittleEndian::Read<T>(bytes);
}

std::uint8_t ReadOne(RecordCodec::Source& source) {
    std::uint8_t byte = 0;
    source.ReadExact({&byte, 1});
    return byte;
}

// A length read from the file is checked against what is left before anything is allocated, so a
// damaged count cannot ask for gigabytes.
void CheckLength(RecordCodec::Source& source, std::int64_t length, const char* what) {
    if (length < 0) {
        throw std::runtime_error(fmt::format("Invalid {} length {}.", what, length));
    }
    // The cast to unsigned relies on the negative check above. A length equal to what is left
    // passes, since a record may end exactly at the end of the source.
    if (static_cast<std::uint64_t>(length) > source.Remaining()) {
        throw std::runtime_error(END_OF_STREAM);
    }
}
}  // namespace

void RecordCodec::MemorySource::ReadExact(std::span<std::uint8_t> out) {
    // Subtracting avoids the overflow that adding to _position could bring. With 10 bytes and
    // _position 8, a request for 3 is refused because 3 > 2, and neither `out` nor _position
    // changes.
    if (out.size() > _bytes.size() - _position) {
        throw std::runtime_error(END_OF_STREAM);
    }
    // An empty span may hold a null pointer, which memcpy must not get even for zero bytes.
    if (!out.empty()) {
        std::memcpy(out.data(), _bytes.data() + _position, out.size());
    }
    _position += out.size();
}

// The count goes out seven bits at a time, lowest first, with the high bit set on each byte but
// the last. A size of 300 becomes 0xAC 0x02; an empty text is the single byte 0.
void RecordCodec::WriteCountedText(Bytes& out, std::string_view text) {
    auto count = static_cast<std::uint32_t>(text.size());
    while (count >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(count | 0x80));
        count >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(count));
    out.insert(out.end(), text.begin(), text.end());
}

std::string RecordCodec::ReadCountedText(Source& source) {
    // A count is 32 bits: at most five bytes, and the fifth may carry only the top 4 bits.
    std::uint32_t count = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = ReadOne(source);
        // This also refuses a fifth byte with its continuation bit set, so the loop ends here at
        // the latest and the shift never reaches 32 or more.
        if (shift == 28 && byte > 0x0F) {
            throw std::runtime_error(
                "A text record's byte count is longer than five bytes or over 32 bits.");
        }
        // For 0xAC 0x02 this gives 44, then 44 | (2 << 7) = 300.
        count |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    // The signed cast turns counts from 2^31 up negative, so CheckLength refuses them as invalid.
    CheckLength(source, static_cast<std::int32_t>(count), "string");
    std::string text(count, '\0');
    source.ReadExact({reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
    return text;
}

RecordCodec::Bytes RecordCodec::EncryptOrThrow(std::span<const std::uint8_t> plaintext) {
    auto envelope = _crypt->Encrypt(plaintext, Crypt::DefaultKeyBase);
    if (!envelope) {
        throw std::runtime_error("The record could not be encrypted.");
    }
    return std::move(*envelope);
}

// The length itself is never encrypted; for an encrypted record it counts the envelope's bytes,
// not the plaintext's.
RecordCodec::Bytes RecordCodec::ReadLengthPrefixed(Source& source) {
    const auto length = ReadFixed<std::int32_t>(source);
    CheckLength(source, length, "byte array");
    Bytes bytes(static_cast<std::size_t>(length));
    source.ReadExact(bytes);
    return bytes;
}

void RecordCodec::WriteByte(Bytes& out, std::uint8_t value) {
    if (_crypt == nullptr) {
        out.push_back(value);
        return;
    }
    // An encrypted byte is a one-byte buffer in an envelope, so unlike the plain form it carries a
    // length prefix, which ReadByte expects.
    WriteBytes(out, std::span<const std::uint8_t>(&value, 1));
}

void RecordCodec::WriteBytes(Bytes& out, std::span<const std::uint8_t> buffer) {
    if (_crypt == nullptr) {
        LittleEndian::Append(out, static_cast<std::int32_t>(buffer.size()));
        out.insert(out.end(), buffer.begin(), buffer.end());
        return;
    }
    // Encrypting comes before the first append, so a failure throws with `out` unchanged.
    const Bytes envelope = EncryptOrThrow(buffer);
    LittleEndian::Append(out, static_cast<std::int32_t>(envelope.size()));
    out.insert(out.end(), envelope.begin(), envelope.end());
}

void RecordCodec::WriteBool(Bytes& out, bool value) {
    if (_crypt == nullptr) {
        out.push_back(value ? 1 : 0);
        return;
    }
    WriteCountedText(out, _crypt->Encrypt(value));
}

void RecordCodec::WriteString(Bytes& out, std::string_view data) {
    WriteCountedText(out, _crypt == nullptr ? std::string(data) : _crypt->Encrypt(data));
}

namespace {
// T decides both the plain width and which encryption is used, so each number must be read back as
// the type it was written with.
template <class T>
void WriteNumber(RecordCodec::Bytes& out, Crypt* crypt, T value) {
    if (crypt == nullptr) {
        LittleEndian::Append(out, value);
        return;
    }
    RecordCodec::WriteCountedText(out, crypt->Encrypt(value));
}
}  // namespace

void RecordCodec::WriteShort(Bytes& out, std::int16_t value) {
    WriteNumber(out, _crypt, value);
}
void RecordCodec::WriteInt(Bytes& out, std::int32_t value) {
    WriteNumber(out, _crypt, value);
}
void RecordCodec::WriteLong(Bytes& out, std::int64_t value) {
    WriteNumber(out, _crypt, value);
}
void RecordCodec::WriteFloat(Bytes& out, float value) {
    WriteNumber(out, _crypt, value);
}
void RecordCodec::WriteDouble(Bytes& out, double value) {
    WriteNumber(out, _crypt, value);
}

std::uint8_t RecordCodec::ReadByte(Source& source) {
    if (_crypt == nullptr) {
        return ReadOne(source);
    }
    const Bytes envelope = ReadLengthPrefixed(source);
    const auto plaintext = _crypt->Decrypt(envelope, Crypt::DefaultKeyBase);
    if (!plaintext) {
        throw std::runtime_error("The byte record could not be decrypted.");
    }
    // Decryption can succeed and yield nothing, and front() on an empty vector is undefined.
    if (plaintext->empty()) {
        throw std::runtime_error("The byte record holds no byte.");
    }
    return plaintext->front();
}

// Empty optional means the decryption failed; the record has been consumed by then. A bad length
// throws instead.
std::optional<RecordCodec::Bytes> RecordCodec::ReadBytes(Source& source) {
    Bytes stored = ReadLengthPrefixed(source);
    if (_crypt == nullptr) {
        return stored;
    }
    return _crypt->Decrypt(stored, Crypt::DefaultKeyBase);
}

bool RecordCodec::ReadBool(Source& source) {
    if (_crypt == nullptr) {
        return ReadOne(source) != 0;
    }
    return _crypt->DecryptBool(ReadCountedText(source));
}

// The framing is the same in both forms, so the whole record is consumed before any decryption
// starts.
std::string RecordCodec::ReadString(Source& source) {
    std::string text = ReadCountedText(source);
    return _crypt == nullptr ? text : _crypt->DecryptString(text);
}

std::int16_t RecordCodec::ReadShort(Source& source) {
    return _crypt == nullptr ? ReadFixed<std::int16_t>(source)
                             : _crypt->DecryptShort(ReadCountedText(source));
}

std::int32_t RecordCodec::ReadInt(Source& source) {
    return _crypt == nullptr ? ReadFixed<std::int32_t>(source)
                             : _crypt->DecryptInt(ReadCountedText(source));
}

std::int64_t RecordCodec::ReadLong(Source& source) {
    return _crypt == nullptr ? ReadFixed<std::int64_t>(source)
                             : _crypt->DecryptLong(ReadCountedText(source));
}

float RecordCodec::ReadFloat(Source& source) {
    return _crypt == nullptr ? ReadFixed<float>(source)
                             : _crypt->DecryptFloat(ReadCountedText(source));
}

double RecordCodec::ReadDouble(Source& source) {
    return _crypt == nullptr ? ReadFixed<double>(source)
                             : _crypt->DecryptDouble(ReadCountedText(source));
}

}  // namespace Quill::Tarn::Engine
