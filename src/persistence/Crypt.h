#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/CryptoPrimitives.h"

namespace Quill::Tarn::Engine {

// Turns bytes and typed values into an envelope (a 16-byte IV, then AES-256-CBC ciphertext with
// PKCS#7 padding) and back. The AES key is the HMAC-SHA256 of a key base under the secret key.
// There is no authentication tag: the padding check is the only check a decryption makes.
//
// The byte operations catch every failure, log its message as a warning and return nothing. The
// typed operations catch nothing: a failed decryption, text that is not Base64 or a plaintext too
// short for the value throws CryptoPrimitives::CryptoError to the caller.
//
// Not safe for concurrent use: one cipher and one HMAC context are re-keyed by every call.
class Crypt {
public:
    using Bytes = CryptoPrimitives::Bytes;
    using ByteView = CryptoPrimitives::ByteView;

    // Build settings (GLASSFALL_SECRET_KEY, GLASSFALL_KEY_BASE): files written under one pair can
    // be read only under the same pair. Never log them.
    static const std::string DefaultSecretKey;
    static const std::string DefaultKeyBase;
    static constexpr std::size_t IVSize = 16;

    explicit Crypt(std::string secretKey);

    const std::string& SecretKey() const { return _secretKey; }

    // HMAC-SHA256 of the UTF-8 bytes of `data` under the UTF-8 bytes of `key`.
    std::array<std::uint8_t, 32> GenerateSHA256Byte(std::string_view data, std::string_view key);

    // The envelope of `data`; nothing (after a warning) on failure.
    std::optional<Bytes> Encrypt(ByteView data, std::string_view keyBaseString);
    // Exactly the plaintext of an envelope; nothing (after a warning) when it is too short, not a
    // whole number of blocks, or its padding is wrong (a wrong key or damaged data, mostly).
    std::optional<Bytes> Decrypt(ByteView data, std::string_view keyBaseString);

    // Envelope texts (Base64 of the envelope) of typed values, under DefaultKeyBase.
    std::string Encrypt(std::string_view src);
    std::string Encrypt(const char* src) { return Encrypt(std::string_view(src)); }
    std::string Encrypt(bool unencrypted);
    std::string Encrypt(char16_t unencrypted);
    std::string Encrypt(double unencrypted);
    std::string Encrypt(float unencrypted);
    std::string Encrypt(std::int32_t unencrypted);
    std::string Encrypt(std::int64_t unencrypted);
    std::string Encrypt(std::int16_t unencrypted);
    std::string Encrypt(std::uint32_t unencrypted);
    std::string Encrypt(std::uint64_t unencrypted);
    std::string Encrypt(std::uint16_t unencrypted);
    // A plain char would silently become an int; say char16_t (a UTF-16 unit) or a text.
    std::string Encrypt(char unencrypted) = delete;

    // Each takes an envelope text, or the envelope itself.
    std::string DecryptString(std::string_view encrypted);
    std::string DecryptString(ByteView encrypted);
    bool DecryptBool(std::string_view encrypted);
    bool DecryptBool(ByteView encrypted);
    char16_t DecryptChar(std::string_view encrypted);
    char16_t DecryptChar(ByteView encrypted);
    double DecryptDouble(std::string_view encrypted);
    double DecryptDouble(ByteView encrypted);
    float DecryptFloat(std::string_view encrypted);
    float DecryptFloat(ByteView encrypted);
    std::int32_t DecryptInt(std::string_view encrypted);
    std::int32_t DecryptInt(ByteView encrypted);
    std::int64_t DecryptLong(std::string_view encrypted);
    std::int64_t DecryptLong(ByteView encrypted);
    std::int16_t DecryptShort(std::string_view encrypted);
    std::int16_t DecryptShort(ByteView encrypted);
    std::uint32_t DecryptUInt(std::string_view encrypted);
    std::uint32_t DecryptUInt(ByteView encrypted);
    std::uint64_t DecryptULong(std::string_view encrypted);
    std::uint64_t DecryptULong(ByteView encrypted);
    std::uint16_t DecryptUShort(std::string_view encrypted);
    std::uint16_t DecryptUShort(ByteView encrypted);

private:
    template <class T>
    std::string EncryptValue(T value);
    template <class T>
    T DecryptValue(ByteView envelope);
    Bytes DecryptOrThrow(ByteView envelope);

    std::string _secretKey;
    CryptoPrimitives::Aes256Cbc _aes;
    CryptoPrimitives::HmacSha256 _hmac;
};

}  // namespace Quill::Tarn::Engine
