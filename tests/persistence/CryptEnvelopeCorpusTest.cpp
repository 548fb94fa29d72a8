/*
 * Encrypts one sample value for each kind of decrypt call, checks that the matching call gives it
 * back, and hands each envelope to KeepSeed. The index in the seeds array ties these steps
 * together: it stands for the call, names the seed and becomes its first byte.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "CorpusSeeds.h"
#include "engine/RuntimeFixture.h"
#include "persistence/Crypt.h"

using Quill::Tarn::Engine::Crypt;
namespace Primitives = Quill::Tarn::Engine::CryptoPrimitives;

class CryptEnvelopeCorpusTest : public Testing::RuntimeTest {};

// Seeds of CryptEnvelopeFuzz: a byte that picks the call, then an envelope that Crypt made for
// it (its bytes, or its Base64 text for the text calls); each decrypts back.
TEST_F(CryptEnvelopeCorpusTest, SeedsAreEnvelopesThatDecrypt) {
    Crypt crypt(Crypt::DefaultSecretKey);
    // Gives the envelope bytes behind a Base64 text, held in a std::string so that binary and text
    // seeds fit one array.
    auto raw = [](const std::string& text) {
        const Primitives::Bytes bytes = Primitives::Base64Decode(text);
        return std::string(bytes.begin(), bytes.end());
    };
    const std::string hello = "hello, glass";
    const auto envelope = crypt.Encrypt(Primitives::AsBytes(hello), Crypt::DefaultKeyBase);
    ASSERT_TRUE(envelope.has_value());
    // The order matters: index 3 is the int call, so that seed starts with byte 3, and moving an
    // entry changes which call it is meant for.
    const std::string seeds[] = {
        std::string(envelope->begin(), envelope->end()),
        crypt.Encrypt("Pl\u00e4yer"),
        raw(crypt.Encrypt(std::string(40, 'n'))),
        crypt.Encrypt(std::int32_t{7}),
        raw(crypt.Encrypt(std::int64_t{-1234567890123})),
        crypt.Encrypt(true),
        raw(crypt.Encrypt(0.75)),
        crypt.Encrypt(char16_t{u'\u00e9'}),
    };
    EXPECT_EQ(crypt.Decrypt(Primitives::AsBytes(seeds[0]), Crypt::DefaultKeyBase),
              Primitives::Bytes(hello.begin(), hello.end()));
    EXPECT_EQ(crypt.DecryptString(seeds[1]), "Pl\u00e4yer");
    EXPECT_EQ(crypt.DecryptString(Primitives::AsBytes(seeds[2])), std::string(40, 'n'));
    EXPECT_EQ(crypt.DecryptInt(seeds[3]), 7);
    EXPECT_EQ(crypt.DecryptLong(Primitives::AsBytes(seeds[4])), -1234567890123);
    EXPECT_TRUE(crypt.DecryptBool(seeds[5]));
    EXPECT_EQ(crypt.DecryptDouble(Primitives::AsBytes(seeds[6])), 0.75);
    EXPECT_EQ(crypt.DecryptChar(seeds[7]), u'\u00e9');
    for (std::size_t call = 0; call < std::size(seeds); ++call) {
        Testing::KeepSeed(fmt::format("call-{}.env", call),
                          std::string(1, static_cast<char>(call)) + seeds[call]);
    }
}
