#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The one place that talks to the crypto library (mbedTLS). Everything above works with these few
// primitives, so the web build and any later change of library touch only this file pair.
namespace Quill::Tarn::Engine::CryptoPrimitives {

inline constexpr std::size_t AES_BLOCK_SIZE = 16;
inline constexpr std::size_t AES_KEY_SIZE = 32;
inline constexpr std::size_t HMAC_SHA256_SIZE = 32;

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// What every primitive throws; its message is fit to show in a log line.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline ByteView AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// HMAC-SHA256 with a reusable context (re-keyed by every call).
class HmacSha256 {
public:
    HmacSha256();
    ~HmacSha256();
    HmacSha256(const HmacSha256&) = delete;
    HmacSha256& operator=(const HmacSha256&) = delete;

    std::array<std::uint8_t, HMAC_SHA256_SIZE> Compute(ByteView key, ByteView data);

private:
    struct State;
    std::unique_ptr<State> _state;
};

// AES-256 in CBC mode with a reusable context (key and IV are set by every call).
class Aes256Cbc {
public:
    enum class Padding { Pkcs7, None };

    Aes256Cbc();
    ~Aes256Cbc();
    Aes256Cbc(const Aes256Cbc&) = delete;
    Aes256Cbc& operator=(const Aes256Cbc&) = delete;

    // Padding::None needs a whole number of blocks.
    Bytes Encrypt(ByteView key, ByteView iv, ByteView plaintext, Padding padding = Padding::Pkcs7);
    // Throws CryptoError for a length that is not a whole number of blocks or a bad padding.
    Bytes Decrypt(ByteView key, ByteView iv, ByteView ciphertext, Padding padding = Padding::Pkcs7);

private:
    struct State;
    std::unique_ptr<State> _state;
};

// Standard Base64 (RFC 4648 section 4 alphabet, with padding, no line breaks).
std::string Base64Encode(ByteView data);
// Throws CryptoError for text that is not Base64.
Bytes Base64Decode(std::string_view text);

// Fills `out` from the system's cryptographic random source; throws CryptoError when it fails.
void RandomBytes(std::span<std::uint8_t> out);

}  // namespace Quill::Tarn::Engine::CryptoPrimitives
