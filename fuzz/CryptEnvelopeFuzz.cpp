// Feeds arbitrary bytes to the envelope's decryption, as the save file's values reach it: the
// first byte picks the call (the raw envelope, or a typed value from its bytes or its Base64
// text), the rest is the envelope. Refusals are documented (nothing, or a CryptoError).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "QuietRuntime.h"
#include "persistence/Crypt.h"

using Quill::Tarn::Engine::Crypt;
using Quill::Tarn::Engine::CryptoPrimitives::CryptoError;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    Fuzz::UseQuietRuntime();
    static Crypt crypt(Crypt::DefaultSecretKey);
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        switch (data[0] % 8) {
            case 0:
                if (const auto plain = crypt.Decrypt(bytes, Crypt::DefaultKeyBase)) {
                    // The padding is gone, so the plaintext is shorter than the envelope.
                    if (plain->size() + Crypt::IVSize >= bytes.size()) {
                        __builtin_trap();
                    }
                }
                break;
            case 1:
                (void)crypt.DecryptString(text);
                break;
            case 2:
                (void)crypt.DecryptString(bytes);
                break;
            case 3:
                (void)crypt.DecryptInt(text);
                break;
            case 4:
                (void)crypt.DecryptLong(bytes);
                break;
            case 5:
                (void)crypt.DecryptBool(text);
                break;
            case 6:
                (void)crypt.DecryptDouble(bytes);
                break;
            default:
                (void)crypt.DecryptChar(text);
                break;
        }
    } catch (const CryptoError&) {
    }
    return 0;
}
