/*
 * Wraps the crypto library's HMAC-SHA256, AES-256-CBC and Base64 calls, and the system's random
 * source, in functions that return their result or throw CryptoError. The HMAC and cipher objects
 * each own one library context, set up once in the constructor and re-keyed by each call, so one
 * object must not serve two calls at the same time. Both cipher directions go through one routine
 * that checks sizes, sets the key and padding mode, then runs the data in a single pass. Base64
 * text is checked strictly before the library decodes it.
 */
#include "persistence/CryptoPrimitives.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>
#include <mbedtls/base64.h>
#include <mbedtls/cipher.h>
#include <mbedtls/md.h>

namespace Quill::Tarn::Engine::CryptoPrimitives {

namespace {
[[noreturn]] void Fail(std::string_view what, int code) {
    // Library codes are negative, so the sign is flipped for the hex digits and written back in
    // the text: -25088 reads as -0x6200.
    throw CryptoError(fmt::format("{} (crypto library error -0x{:04X})", what, -code));
}
}  // namespace

struct HmacSha256::State {
    mbedtls_md_context_t context;
    // Initialising before setup makes the free in the destructor valid even when setup fails and
    // the constructor throws.
    State() { mbedtls_md_init(&context); }
    ~State() { mbedtls_md_free(&context); }
};

HmacSha256::HmacSha256() : _state(std::make_unique<State>()) {
    // The last argument reserves room for the HMAC pads; without it the hmac calls on this context
    // fail.
    const int result = mbedtls_md_setup(&_state->context,
                                        mbedtls_md_info_from_type(MBEDTLS_MD_SHA256), /*hmac=*/1);
    if (result != 0) {
        Fail("Cannot set up HMAC-SHA256", result);
    }
}

HmacSha256::~HmacSha256() = default;

std::array<std::uint8_t, HMAC_SHA256_SIZE> HmacSha256::Compute(ByteView key, ByteView data) {
    std::array<std::uint8_t, HMAC_SHA256_SIZE> digest{};
    // Starting with a key discards whatever an earlier call left in the context, even one that
    // failed half-way.
    int result = mbedtls_md_hmac_starts(&_state->context, key.data(), key.size());
    if (result == 0) {
        result = mbedtls_md_hmac_update(&_state->context, data.data(), data.size());
    }
    if (result == 0) {
        result = mbedtls_md_hmac_finish(&_state->context, digest.data());
    }
    if (result != 0) {
        Fail("HMAC-SHA256 failed", result);
    }
    return digest;
}

struct Aes256Cbc::State {
    mbedtls_cipher_context_t context;
    State() { mbedtls_cipher_init(&context); }
    ~State() { mbedtls_cipher_free(&context); }
};

Aes256Cbc::Aes256Cbc() : _state(std::make_unique<State>()) {
    const int result = mbedtls_cipher_setup(
        &_state->context, mbedtls_cipher_info_from_type(MBEDTLS_CIPHER_AES_256_CBC));
    if (result != 0) {
        Fail("Cannot set up AES-256-CBC", result);
    }
}

// Defined here because destroying the state needs its complete type, which only this file has.
Aes256Cbc::~Aes256Cbc() = default;

namespace {
Bytes RunCipher(mbedtls_cipher_context_t& context, mbedtls_operation_t operation, ByteView key,
                ByteView iv, ByteView input, Aes256Cbc::Padding padding) {
    if (key.size() != AES_KEY_SIZE) {
        throw CryptoError(
            fmt::format("The AES key is {} bytes; AES-256 needs {}.", key.size(), AES_KEY_SIZE));
    }
    if (iv.size() != AES_BLOCK_SIZE) {
        throw CryptoError(
            fmt::format("The IV is {} bytes; it must be {}.", iv.size(), AES_BLOCK_SIZE));
    }
    const bool pad = padding == Aes256Cbc::Padding::Pkcs7;
    // Decryption, and encryption without padding, need whole blocks; checked here so that the
    // message says what is wrong rather than carrying a library code.
    if ((operation == MBEDTLS_DECRYPT || !pad) && input.size() % AES_BLOCK_SIZE != 0) {
        throw CryptoError(fmt::format("The data is {} bytes, not a whole number of {}-byte blocks.",
                                      input.size(), AES_BLOCK_SIZE));
    }
    // Zero bytes pass the whole-block test above (0 % 16 is 0), so an empty padded ciphertext
    // needs its own refusal.
    if (operation == MBEDTLS_DECRYPT && pad && input.empty()) {
        throw CryptoError(
            "There is no ciphertext to decrypt: a padded ciphertext has a block at "
            "least.");
    }
    // The library takes the key length in bits (32 bytes become 256), and the direction is fixed
    // along with the key, so both are set on each call.
    int result =
        mbedtls_cipher_setkey(&context, key.data(), static_cast<int>(key.size() * 8), operation);
    if (result == 0) {
        result = mbedtls_cipher_set_padding_mode(
            &context, pad ? MBEDTLS_PADDING_PKCS7 : MBEDTLS_PADDING_NONE);
    }
    if (result != 0) {
        Fail("Cannot key AES-256-CBC", result);
    }
    // Padding adds 1 to 16 bytes, so one spare block is always enough: 20 bytes encrypt to 32, and
    // 16 bytes also to 32.
    Bytes output(input.size() + AES_BLOCK_SIZE);
    std::size_t length = 0;
    result = mbedtls_cipher_crypt(&context, iv.data(), iv.size(), input.data(), input.size(),
                                  output.data(), &length);
    if (result == MBEDTLS_ERR_CIPHER_INVALID_PADDING) {
        throw CryptoError(
            "The decrypted data does not end in valid padding: wrong key or "
            "damaged data.");
    }
    if (result != 0) {
        Fail("AES-256-CBC failed", result);
    }
    // Cuts the buffer to what was written; decrypting those 32 bytes gives back 20, with the
    // padding gone.
    output.resize(length);
    return output;
}
}  // namespace

Bytes Aes256Cbc::Encrypt(ByteView key, ByteView iv, ByteView plaintext, Padding padding) {
    return RunCipher(_state->context, MBEDTLS_ENCRYPT, key, iv, plaintext, padding);
}

Bytes Aes256Cbc::Decrypt(ByteView key, ByteView iv, ByteView ciphertext, Padding padding) {
    return RunCipher(_state->context, MBEDTLS_DECRYPT, key, iv, ciphertext, padding);
}

std::string Base64Encode(ByteView data) {
    // Four letters for each started group of three bytes, plus one for the terminating zero the
    // library writes: 16 bytes need 25, and the resize below leaves 24.
    std::string text(((data.size() + 2) / 3) * 4 + 1, '\0');
    std::size_t length = 0;
    const int result = mbedtls_base64_encode(reinterpret_cast<unsigned char*>(text.data()),
                                             text.size(), &length, data.data(), data.size());
    if (result != 0) {
        Fail("Base64 encoding failed", result);
    }
    text.resize(length);
    return text;
}

namespace {
bool IsBase64Letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

// The library is lenient (line breaks, missing padding); envelope texts are never written that
// way, so anything else is damage and is refused before decoding.
bool IsCanonicalBase64(std::string_view text) {
    if (text.size() % 4 != 0) {
        return false;
    }
    std::size_t end = text.size();
    // Drops at most two trailing '='. Any other '=' fails the letter test below: "QQ==" passes,
    // while "Q===" is left with "Q=" and is refused. Empty text passes.
    for (int i = 0; i < 2 && end > 0 && text[end - 1] == '='; ++i) {
        --end;
    }
    for (std::size_t i = 0; i < end; ++i) {
        if (!IsBase64Letter(text[i])) {
            return false;
        }
    }
    return true;
}
}  // namespace

Bytes Base64Decode(std::string_view text) {
    if (!IsCanonicalBase64(text)) {
        throw CryptoError(
            "The input is not a valid Base-64 string as it contains a non-base 64 character, more "
            "than two padding characters, or an illegal character among the padding characters.");
    }
    // An upper bound, since padding yields fewer bytes: "QQ==" reserves 3 and decodes to 1, which
    // the final resize settles.
    Bytes bytes(text.size() / 4 * 3);
    std::size_t length = 0;
    const int result =
        mbedtls_base64_decode(bytes.data(), bytes.size(), &length,
                              reinterpret_cast<const unsigned char*>(text.data()), text.size());
    if (result != 0) {
        Fail("Base64 decoding failed", result);
    }
    bytes.resize(length);
    return bytes;
}

void RandomBytes(std::span<std::uint8_t> out) {
    // getentropy is the call every target has (the web build has no getrandom); it gives at most
    // 256 bytes a call.
    constexpr std::size_t MAX_CHUNK = 256;
    std::size_t filled = 0;
    while (filled < out.size()) {
        // A request for 600 bytes is filled as 256, 256 and 88; an empty span makes no system
        // call.
        const std::size_t chunk = std::min(MAX_CHUNK, out.size() - filled);
        if (::getentropy(out.data() + filled, chunk) != 0) {
            throw CryptoError(
                fmt::format("The system random source failed: {}", std::strerror(errno)));
        }
        filled += chunk;
    }
}

}  // namespace Quill::Tarn::Engine::CryptoPrimitives
