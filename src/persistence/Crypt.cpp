/*
 * Seals data into an envelope, a fresh random IV followed by the ciphertext, and opens it again.
 * Both directions derive the AES key from the key base and the instance's secret key, so reading
 * needs the pair used for writing. Typed values are laid out as plain bytes, encrypted under
 * DefaultKeyBase and encoded as Base64; reading runs those steps backwards. The byte-level calls
 * report failure as an empty optional, which the typed ones turn into a CryptoError.
 */
#include "persistence/Crypt.h"

#include <exception>

#include <fmt/format.h>

#include "engine/Log.h"
#include "persistence/CryptSettings.h"
#include "persistence/LittleEndian.h"

namespace Quill::Tarn::Engine {

using CryptoPrimitives::AsBytes;
using CryptoPrimitives::CryptoError;

// Initialized at run time, like DefaultKeyBase below, so the initializer of a static object in
// another source file may run before this string exists and must not use it.
const std::string Crypt::DefaultSecretKey{BuildSecretKey()};
const std::string Crypt::DefaultKeyBase{BuildKeyBase()};

Crypt::Crypt(std::string secretKey) : _secretKey(std::move(secretKey)) {}

std::array<std::uint8_t, 32> Crypt::GenerateSHA256Byte(std::string_view data,
                                                       std::string_view key) {
    // Compute takes the key first, the reverse of this signature. Swapping the two would derive a
    // different AES key and leave existing envelopes unreadable.
    return _hmac.Compute(AsBytes(key), AsBytes(data));
}

std::optional<Crypt::Bytes> Crypt::Encrypt(ByteView data, std::string_view keyBaseString) {
    try {
        // The IV only has to be unpredictable and fresh; readers take it from the envelope, so
        // drawing it from the system (rather than from the game's seeded generator, which would
        // also shift every later game draw) keeps files compatible both ways.
        std::array<std::uint8_t, IVSize> iv{};
        CryptoPrimitives::RandomBytes(iv);
        const auto key = GenerateSHA256Byte(keyBaseString, _secretKey);
        const Bytes ciphertext = _aes.Encrypt(key, iv, data);
        // The IV goes first because Decrypt cuts it off by position. Five bytes of data pad to one
        // 16-byte block, so their envelope is 32 bytes long.
        Bytes envelope(iv.begin(), iv.end());
        envelope.insert(envelope.end(), ciphertext.begin(), ciphertext.end());
        return envelope;
    } catch (const std::exception& failure) {
        ::Engine::LogWarning("{}", failure.what());
        return std::nullopt;
    }
}

std::optional<Crypt::Bytes> Crypt::Decrypt(ByteView data, std::string_view keyBaseString) {
    try {
        // Checked first because taking a subview past the end of a span is undefined. An envelope
        // of exactly 16 bytes passes here, but the cipher then rejects its empty ciphertext.
        if (data.size() < IVSize) {
            throw CryptoError(
                fmt::format("The envelope is {} bytes long, shorter than its {}-byte IV.",
                            data.size(), IVSize));
        }
        const auto key = GenerateSHA256Byte(keyBaseString, _secretKey);
        // Exactly the plaintext: callers that read typed values must not see padding as data.
        return _aes.Decrypt(key, data.first(IVSize), data.subspan(IVSize));
    } catch (const std::exception& failure) {
        ::Engine::LogWarning("{}", failure.what());
        return std::nullopt;
    }
}

template <class T>
std::string Crypt::EncryptValue(T value) {
    Bytes plaintext;
    // A bool becomes one byte, 0 or 1, the size DecryptValue expects for it. The envelope records
    // no type, so the reader has to ask for the type that was written.
    if constexpr (std::is_same_v<T, bool>) {
        plaintext.push_back(value ? 1 : 0);
    } else {
        LittleEndian::Append(plaintext, value);
    }
    const auto envelope = Encrypt(plaintext, DefaultKeyBase);
    // Encrypt has already logged the cause and swallowed the exception, so this throw carries only
    // a general message.
    if (!envelope) {
        throw CryptoError("Encryption failed; there is no envelope to encode.");
    }
    return CryptoPrimitives::Base64Encode(*envelope);
}

Crypt::Bytes Crypt::DecryptOrThrow(ByteView envelope) {
    auto plaintext = Decrypt(envelope, DefaultKeyBase);
    if (!plaintext) {
        throw CryptoError("The envelope could not be decrypted.");
    }
    // Dereferencing the optional gives an lvalue; without the move the whole plaintext would be
    // copied.
    return std::move(*plaintext);
}

template <class T>
T Crypt::DecryptValue(ByteView envelope) {
    const Bytes plaintext = DecryptOrThrow(envelope);
    constexpr std::size_t size = std::is_same_v<T, bool> ? 1 : sizeof(T);
    // A minimum, not an exact match, that keeps the read below inside the buffer: a 4-byte
    // plaintext read as a double throws, while an 8-byte one read as a 32-bit integer passes.
    if (plaintext.size() < size) {
        throw CryptoError(fmt::format("The decrypted value has {} bytes; {} were expected.",
                                      plaintext.size(), size));
    }
    if constexpr (std::is_same_v<T, bool>) {
        return plaintext[0] != 0;
    } else {
        return LittleEndian::Read<T>(plaintext.data());
    }
}

// The text's bytes are stored without a length or terminator; removing the padding restores the
// length. Empty text still encrypts to one full block of padding.
std::string Crypt::Encrypt(std::string_view src) {
    const auto envelope = Encrypt(AsBytes(src), DefaultKeyBase);
    if (!envelope) {
        throw CryptoError("Encryption failed; there is no envelope to encode.");
    }
    return CryptoPrimitives::Base64Encode(*envelope);
}

std::string Crypt::Encrypt(bool unencrypted) {
    return EncryptValue(unencrypted);
}
std::string Crypt::Encrypt(char16_t unencrypted) {
    return EncryptValue(unencrypted);
}
std::string Crypt::Encrypt(double unencrypted) {
    return EncryptValue(unencrypted);
}
std::string Crypt::Encrypt(float unencrypted) {
    return EncryptValue(unencrypted);
}
std::string Crypt::Encrypt(std::int32_t unencrypted) {
    return EncryptValue(unencrypted);
}
std::string Crypt::Encrypt(std::int64_t unencrypted) {
    return EncryptValue(unencrypted);
}
std::string Crypt::Encrypt(std::int16_t unencrypted) {
    return EncryptValue(unencrypted);
}
std::string Crypt::Encrypt(std::uint32_t unencrypted) {
    return EncryptValue(unencrypted);
}
std::string Crypt::Encrypt(std::uint64_t unencrypted) {
    return EncryptValue(unencrypted);
}
std::string Crypt::Encrypt(std::uint16_t unencrypted) {
    return EncryptValue(unencrypted);
}

std::string Crypt::DecryptString(ByteView encrypted) {
    const Bytes plaintext = DecryptOrThrow(encrypted);
    return std::string(plaintext.begin(), plaintext.end());
}

// The text forms decode the Base64 first; text that is not Base64 throws before any decryption.
#define GLASSFALL_CRYPT_DECRYPT(Name, Type)                               \
    Type Crypt::Name(std::string_view encrypted) {                        \
        return Name(ByteView(CryptoPrimitives::Base64Decode(encrypted))); \
    }
// The decoded bytes are a temporary that lives until the return expression ends, so the view stays
// valid for the whole nested call. The ByteView type is what selects the other overload.
GLASSFALL_CRYPT_DECRYPT(DecryptString, std::string)
GLASSFALL_CRYPT_DECRYPT(DecryptBool, bool)
GLASSFALL_CRYPT_DECRYPT(DecryptChar, char16_t)
GLASSFALL_CRYPT_DECRYPT(DecryptDouble, double)
GLASSFALL_CRYPT_DECRYPT(DecryptFloat, float)
GLASSFALL_CRYPT_DECRYPT(DecryptInt, std::int32_t)
GLASSFALL_CRYPT_DECRYPT(DecryptLong, std::int64_t)
GLASSFALL_CRYPT_DECRYPT(DecryptShort, std::int16_t)
GLASSFALL_CRYPT_DECRYPT(DecryptUInt, std::uint32_t)
GLASSFALL_CRYPT_DECRYPT(DecryptULong, std::uint64_t)
GLASSFALL_CRYPT_DECRYPT(DecryptUShort, std::uint16_t)
#undef GLASSFALL_CRYPT_DECRYPT

bool Crypt::DecryptBool(ByteView encrypted) {
    return DecryptValue<bool>(encrypted);
}
char16_t Crypt::DecryptChar(ByteView encrypted) {
    return DecryptValue<char16_t>(encrypted);
}
double Crypt::DecryptDouble(ByteView encrypted) {
    return DecryptValue<double>(encrypted);
}
float Crypt::DecryptFloat(ByteView encrypted) {
    return DecryptValue<float>(encrypted);
}
std::int32_t Crypt::DecryptInt(ByteView encrypted) {
    return DecryptValue<std::int32_t>(encrypted);
}
std::int64_t Crypt::DecryptLong(ByteView encrypted) {
    return DecryptValue<std::int64_t>(encrypted);
}
std::int16_t Crypt::DecryptShort(ByteView encrypted) {
    return DecryptValue<std::int16_t>(encrypted);
}
std::uint32_t Crypt::DecryptUInt(ByteView encrypted) {
    return DecryptValue<std::uint32_t>(encrypted);
}
std::uint64_t Crypt::DecryptULong(ByteView encrypted) {
    return DecryptValue<std::uint64_t>(encrypted);
}
std::uint16_t Crypt::DecryptUShort(ByteView encrypted) {
    return DecryptValue<std::uint16_t>(encrypted);
}

}  // namespace Quill::Tarn::Engine
