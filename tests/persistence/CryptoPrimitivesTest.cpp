/*
 * Checks the AES-256-CBC, HMAC-SHA256, Base64 and random-byte primitives, against published test
 * vectors where there are some, and on input that they have to refuse. Binary values are mostly
 * written and compared as hex, which keeps a mismatch readable. One cipher or HMAC object serves
 * several calls in a row within a test, so state left over from one call would show in the next.
 */
#include <gtest/gtest.h>

#include <set>

#include "persistence/CryptoPrimitives.h"
#include "persistence/PersistenceTestUtil.h"

using namespace Quill::Tarn::Engine::CryptoPrimitives;
using PersistenceTest::FromHex;
using PersistenceTest::ToHex;

namespace {
// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt) and F.2.6 (CBC-AES256.Decrypt).
const std::string NIST_KEY = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
const std::string NIST_IV = "000102030405060708090a0b0c0d0e0f";
// Four 16-byte blocks, so a mistake in the chaining shows from the second block on even if the
// first one is right.
const std::string NIST_PLAIN =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const std::string NIST_CIPHER =
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";
}  // namespace

TEST(CryptoPrimitivesTest, AesCbcMatchesNistVectors) {
    Aes256Cbc aes;
    const auto key = FromHex(NIST_KEY);
    const auto iv = FromHex(NIST_IV);
    // Padding::None is needed here: with the default padding a fifth block would follow and the
    // result would not equal the 64-byte vector.
    EXPECT_EQ(ToHex(aes.Encrypt(key, iv, FromHex(NIST_PLAIN), Aes256Cbc::Padding::None)),
              NIST_CIPHER);
    EXPECT_EQ(ToHex(aes.Decrypt(key, iv, FromHex(NIST_CIPHER), Aes256Cbc::Padding::None)),
              NIST_PLAIN);
}

TEST(CryptoPrimitivesTest, Pkcs7AddsAWholeBlockToWholeBlocksAndIsCheckedOnDecryption) {
    Aes256Cbc aes;
    const auto key = FromHex(NIST_KEY);
    const auto iv = FromHex(NIST_IV);
    // The padded form starts with the unpadded ciphertext and adds one block of 16 x 0x10.
    const auto padded = aes.Encrypt(key, iv, FromHex(NIST_PLAIN));
    // 64 bytes of plaintext plus a full padding block of 16.
    ASSERT_EQ(padded.size(), 80u);
    EXPECT_EQ(ToHex(Bytes(padded.begin(), padded.begin() + 64)), NIST_CIPHER);
    // Decrypting without the padding check leaves the padding in the result, where its 16 bytes
    // can be looked at.
    const auto raw = aes.Decrypt(key, iv, padded, Aes256Cbc::Padding::None);
    EXPECT_EQ(ToHex(Bytes(raw.begin() + 64, raw.end())), "10101010101010101010101010101010");
    EXPECT_EQ(ToHex(aes.Decrypt(key, iv, padded)), NIST_PLAIN);

    // 1..15 bytes of padding; the context is reused between calls, as Crypt does.
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 31u}) {
        const Bytes plain(length, 0x5A);
        const auto cipher = aes.Encrypt(key, iv, plain);
        // Padding takes at least one byte, so the size goes up to the next multiple of 16 even
        // from a whole one: 15 gives 16, 16 gives 32, 31 gives 32.
        EXPECT_EQ(cipher.size(), (length / 16 + 1) * 16) << length;
        EXPECT_EQ(aes.Decrypt(key, iv, cipher), plain) << length;
    }

    // The unpadded NIST ciphertext ends in no valid padding (its last byte is 0x1b > 16).
    EXPECT_THROW(aes.Decrypt(key, iv, FromHex(NIST_CIPHER)), CryptoError);
    // 15 bytes are not a whole block, and no bytes at all is no valid ciphertext either, since
    // even an empty plaintext encrypts to one padding block.
    EXPECT_THROW(aes.Decrypt(key, iv, Bytes(15)), CryptoError);
    EXPECT_THROW(aes.Decrypt(key, iv, Bytes()), CryptoError);
    EXPECT_THROW(aes.Encrypt(Bytes(16), iv, Bytes(16)), CryptoError);  // a 128-bit key
    // The key is right this time and the IV too short: CBC needs one as long as a block, 16 bytes.
    EXPECT_THROW(aes.Encrypt(key, Bytes(8), Bytes(16)), CryptoError);
}

TEST(CryptoPrimitivesTest, HmacSha256MatchesRfc4231) {
    struct Case {
        const char* name;
        Bytes key;
        Bytes data;
        const char* digest;
    };
    // Longer than SHA-256's 64-byte block, the size above which HMAC uses the hash of the key in
    // place of the key.
    const Bytes key131(131, 0xaa);
    const Case cases[] = {
        {"1", Bytes(20, 0x0b), PersistenceTest::AsBytes("Hi There"),
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"2", PersistenceTest::AsBytes("Jefe"),
         PersistenceTest::AsBytes("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"3", Bytes(20, 0xaa), Bytes(50, 0xdd),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {"4", FromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), Bytes(50, 0xcd),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {"6", key131,
         PersistenceTest::AsBytes("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"7", key131,
         PersistenceTest::AsBytes(
             "This is a test using a larger than block-size key and a larger than block-size "
             "data. The key needs to be hashed before being used by the HMAC algorithm."),
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    HmacSha256 hmac;  // one context re-keyed for every case
    for (const Case& c : cases) {
        const auto digest = hmac.Compute(c.key, c.data);
        EXPECT_EQ(ToHex(Bytes(digest.begin(), digest.end())), c.digest) << "test case " << c.name;
    }
}

TEST(CryptoPrimitivesTest, Base64FollowsRfc4648AndRefusesAnythingElse) {
    // RFC 4648 section 10.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    // Lengths 0 to 6 take in each possible ending, with no, one or two '=' signs, and both
    // directions are checked.
    for (const auto& [plain, text] : vectors) {
        EXPECT_EQ(Base64Encode(PersistenceTest::AsBytes(plain)), text);
        EXPECT_EQ(Base64Decode(text), PersistenceTest::AsBytes(plain)) << text;
    }
    // The bits 11111011 11111111 split into 62, 63 and 60 (the last filled up with zeros), which
    // gives '+', '/' and '8'. The first two are the symbols in which the standard alphabet differs
    // from the URL-safe one.
    EXPECT_EQ(Base64Encode(Bytes{0xfb, 0xff}), "+/8=");
    // Missing or surplus padding, whitespace, a URL-safe symbol, text after the padding and
    // padding in front: the decoder has to refuse them rather than skip or repair anything.
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zm9v\n", "Zm 9v", "Zm9-", "Zg==Zg==", "=Zg="}) {
        EXPECT_THROW(Base64Decode(bad), CryptoError) << bad;
    }
}

TEST(CryptoPrimitivesTest, RandomBytesFillTheWholeBufferAndDiffer) {
    // A set drops repeats, so 64 entries at the end mean that no two draws were equal; a call that
    // wrote nothing would leave a single all-zero entry.
    std::set<Bytes> seen;
    for (int i = 0; i < 64; ++i) {
        Bytes block(16, 0);
        RandomBytes(block);
        seen.insert(block);
    }
    EXPECT_EQ(seen.size(), 64u);
    // A long draw reaches its last byte (the odds that 64 random bytes end in 8 zeros are nil).
    Bytes longer(4096, 0);
    // The buffer starts as zeros, so a draw that stopped short would leave the zero tail that the
    // next check looks for.
    RandomBytes(longer);
    EXPECT_NE(Bytes(longer.end() - 8, longer.end()), Bytes(8, 0));
}
