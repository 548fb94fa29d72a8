#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "engine/RuntimeFixture.h"
#include "persistence/Crypt.h"
#include "persistence/CryptoPrimitives.h"
#include "persistence/NumberText.h"
#include "persistence/PersistenceTestUtil.h"

using namespace Quill::Tarn::Engine;
using CryptoPrimitives::CryptoError;
using PersistenceTest::AsBytes;
using PersistenceTest::Bytes;
using PersistenceTest::FromHex;
using PersistenceTest::ToHex;

namespace {
// Fixed texts of the right shape, so that these tests do not depend on the build's settings.
constexpr const char* SECRET = "SecretAAAAAA";
constexpr const char* OTHER_SECRET = "SecretBBBBBB";
constexpr const char* KEY_BASE = "KeyBaseAAAAA";

class CryptTest : public Testing::RuntimeTest {
protected:
    Crypt _crypt{Crypt::DefaultSecretKey};

    Bytes EnvelopeOf(const std::string& text) { return CryptoPrimitives::Base64Decode(text); }
    // The plaintext behind an envelope text, under the default key base.
    Bytes PlaintextOf(const std::string& text) {
        return _crypt.Decrypt(EnvelopeOf(text), Crypt::DefaultKeyBase).value();
    }
};
}  // namespace

TEST_F(CryptTest, EnvelopesAreTheIvAndWholePaddedBlocksAndGiveBackExactlyThePlaintext) {
    struct Case {
        std::size_t plaintext;
        std::size_t envelope;
    };
    for (const Case& c : {Case{0, 32}, Case{1, 32}, Case{4, 32}, Case{15, 32}, Case{16, 48},
                          Case{31, 48}, Case{32, 64}, Case{100, 128}}) {
        Bytes plaintext(c.plaintext);
        for (std::size_t i = 0; i < plaintext.size(); ++i) {
            plaintext[i] = static_cast<std::uint8_t>(i * 7 + 1);
        }
        const auto envelope = _crypt.Encrypt(plaintext, Crypt::DefaultKeyBase);
        ASSERT_TRUE(envelope.has_value());
        EXPECT_EQ(envelope->size(), c.envelope) << c.plaintext;
        // No zero tail: a caller gets back what it gave, not the padded length.
        EXPECT_EQ(_crypt.Decrypt(*envelope, Crypt::DefaultKeyBase), plaintext) << c.plaintext;
    }
    EXPECT_EQ(_crypt.Encrypt(std::int32_t{5}).size(), 44u);
}

TEST_F(CryptTest, TheKeyIsTheHmacOfTheKeyBaseUnderTheSecretAndTheIvLeadsTheEnvelope) {
    Crypt crypt(SECRET);
    const Bytes plaintext = AsBytes("stageId");
    const auto envelope = crypt.Encrypt(plaintext, KEY_BASE).value();

    // An independent reader: key = HMAC-SHA256(key = secret, data = key base), IV = bytes 0..15.
    CryptoPrimitives::HmacSha256 hmac;
    const auto key = hmac.Compute(AsBytes(SECRET), AsBytes(KEY_BASE));
    EXPECT_EQ(crypt.GenerateSHA256Byte(KEY_BASE, SECRET), key);
    CryptoPrimitives::Aes256Cbc aes;
    const Bytes iv(envelope.begin(), envelope.begin() + Crypt::IVSize);
    const Bytes body(envelope.begin() + Crypt::IVSize, envelope.end());
    EXPECT_EQ(aes.Decrypt(key, iv, body), plaintext);
}

TEST_F(CryptTest, TypedValuesHaveTheirLittleEndianPlaintextsAndRoundTrip) {
    struct Case {
        const char* name;
        std::string envelope;
        const char* plaintext;
    };
    const Case cases[] = {
        {"text", _crypt.Encrypt("abc"), "616263"},
        {"empty text", _crypt.Encrypt(""), ""},
        {"bool true", _crypt.Encrypt(true), "01"},
        {"bool false", _crypt.Encrypt(false), "00"},
        {"char", _crypt.Encrypt(u'\u00e9'), "e900"},
        {"double", _crypt.Encrypt(1.0), "000000000000f03f"},
        {"float", _crypt.Encrypt(1.0f), "0000803f"},
        {"int", _crypt.Encrypt(std::int32_t{-2}), "feffffff"},
        {"long", _crypt.Encrypt(std::int64_t{0x0102030405060708}), "0807060504030201"},
        {"short", _crypt.Encrypt(std::int16_t{0x1234}), "3412"},
        {"uint", _crypt.Encrypt(std::uint32_t{0xA0B0C0D0u}), "d0c0b0a0"},
        {"ulong", _crypt.Encrypt(std::numeric_limits<std::uint64_t>::max()), "ffffffffffffffff"},
        {"ushort", _crypt.Encrypt(std::uint16_t{0xBEEF}), "efbe"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToHex(PlaintextOf(c.envelope)), c.plaintext) << c.name;
        EXPECT_EQ(c.envelope.size(), 44u) << c.name;
    }

    EXPECT_EQ(_crypt.DecryptString(_crypt.Encrypt("Glas \u00e9 \u65e5\u672c")),
              "Glas \u00e9 \u65e5\u672c");
    EXPECT_EQ(_crypt.DecryptString(_crypt.Encrypt("")), "");
    EXPECT_TRUE(_crypt.DecryptBool(_crypt.Encrypt(true)));
    EXPECT_FALSE(_crypt.DecryptBool(_crypt.Encrypt(false)));
    EXPECT_EQ(_crypt.DecryptChar(_crypt.Encrypt(u'\uffff')), u'\uffff');
    EXPECT_EQ(_crypt.DecryptDouble(_crypt.Encrypt(-1e300)), -1e300);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(_crypt.DecryptDouble(_crypt.Encrypt(-0.0))),
              std::bit_cast<std::uint64_t>(-0.0));
    EXPECT_TRUE(std::isnan(_crypt.DecryptFloat(_crypt.Encrypt(std::nanf("")))));
    EXPECT_EQ(_crypt.DecryptFloat(_crypt.Encrypt(3.25f)), 3.25f);
    EXPECT_EQ(_crypt.DecryptInt(_crypt.Encrypt(std::numeric_limits<std::int32_t>::min())),
              std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(_crypt.DecryptLong(_crypt.Encrypt(std::numeric_limits<std::int64_t>::min())),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(_crypt.DecryptShort(_crypt.Encrypt(std::int16_t{-32768})), -32768);
    EXPECT_EQ(_crypt.DecryptUInt(_crypt.Encrypt(std::uint32_t{4000000000u})), 4000000000u);
    EXPECT_EQ(_crypt.DecryptULong(_crypt.Encrypt(std::uint64_t{1} << 63)), std::uint64_t{1} << 63);
    EXPECT_EQ(_crypt.DecryptUShort(_crypt.Encrypt(std::uint16_t{65535})), 65535);

    // The byte forms of the decryptors take the envelope itself.
    EXPECT_EQ(_crypt.DecryptInt(EnvelopeOf(_crypt.Encrypt(std::int32_t{77}))), 77);
    EXPECT_EQ(_crypt.DecryptString(EnvelopeOf(_crypt.Encrypt("xyz"))), "xyz");
}

TEST_F(CryptTest, TextKeepsTrailingNulsAndTypedReadsNeedTheirWholeValue) {
    const std::string withNuls("end\0\0", 5);
    EXPECT_EQ(_crypt.DecryptString(_crypt.Encrypt(std::string_view(withNuls))), withNuls);
    EXPECT_EQ(_crypt.DecryptString(_crypt.Encrypt(std::string_view("\0", 1))),
              std::string("\0", 1));

    // A typed read takes the leading bytes of the plaintext ...
    const auto twoBytes = _crypt.Encrypt(Bytes{0x02, 0x00}, Crypt::DefaultKeyBase).value();
    EXPECT_TRUE(_crypt.DecryptBool(twoBytes));
    EXPECT_EQ(_crypt.DecryptShort(twoBytes), 2);
    // ... and refuses a plaintext shorter than the value instead of reading padding as data.
    EXPECT_THROW(_crypt.DecryptInt(twoBytes), CryptoError);
    const auto empty = _crypt.Encrypt(Bytes{}, Crypt::DefaultKeyBase).value();
    EXPECT_THROW(_crypt.DecryptBool(empty), CryptoError);
}

TEST_F(CryptTest, DamagedEnvelopesLogTheirFailureAndReturnNothing) {
    const auto good = _crypt.Encrypt(Bytes{1, 2, 3}, Crypt::DefaultKeyBase).value();
    struct Case {
        const char* name;
        Bytes envelope;
    };
    // A flipped IV bit flips the same bit of the first plaintext block: its pad byte 0x0D becomes
    // 0x0C, which the other pad bytes do not match.
    Bytes flipped = good;
    flipped[15] ^= 0x01;
    const Case cases[] = {
        {"empty", {}},
        {"shorter than the IV", Bytes(good.begin(), good.begin() + 15)},
        {"IV only", Bytes(good.begin(), good.begin() + 16)},
        {"body not whole blocks", Bytes(good.begin(), good.end() - 1)},
        {"padding damaged", flipped},
    };
    for (const Case& c : cases) {
        ::Engine::LogCapture capture;
        EXPECT_FALSE(_crypt.Decrypt(c.envelope, Crypt::DefaultKeyBase).has_value()) << c.name;
        EXPECT_EQ(capture.Count(::Engine::LogLevel::Warning), 1) << c.name;
        // The typed operations pass the failure on to their caller.
        EXPECT_THROW(_crypt.DecryptInt(c.envelope), CryptoError) << c.name;
    }
    ::Engine::LogCapture capture;
    EXPECT_THROW(_crypt.DecryptInt("not base64!"), CryptoError);
    EXPECT_THROW(_crypt.DecryptString(std::string_view("QUJD")), CryptoError);  // 3 bytes
    EXPECT_TRUE(capture.Contains(::Engine::LogLevel::Warning, "shorter than its 16-byte IV"));
}

TEST_F(CryptTest, AnotherSecretKeyOrKeyBaseFailsWithAWarning) {
    // A fixed envelope, so that the outcome does not hang on a random IV: with random IVs about
    // one wrong-key decryption in 256 still ends in valid-looking padding.
    CryptoPrimitives::HmacSha256 hmac;
    CryptoPrimitives::Aes256Cbc aes;
    const Bytes iv = FromHex("00112233445566778899aabbccddeeff");
    Bytes envelope = iv;
    const auto body =
        aes.Encrypt(hmac.Compute(AsBytes(SECRET), AsBytes(KEY_BASE)), iv, AsBytes("progress"));
    envelope.insert(envelope.end(), body.begin(), body.end());

    EXPECT_EQ(Crypt(SECRET).Decrypt(envelope, KEY_BASE), AsBytes("progress"));
    {
        ::Engine::LogCapture capture;
        EXPECT_FALSE(Crypt(OTHER_SECRET).Decrypt(envelope, KEY_BASE).has_value());
        EXPECT_FALSE(Crypt(SECRET).Decrypt(envelope, "KeyBaseBBBBB").has_value());
        EXPECT_EQ(capture.Count(::Engine::LogLevel::Warning), 2);
        EXPECT_TRUE(capture.Contains(::Engine::LogLevel::Warning, "does not end in valid padding"));
    }

    // Typed values under another secret: nearly all fail, each with a warning, and none crashes.
    Crypt other(OTHER_SECRET);
    ::Engine::LogCapture capture;
    int failures = 0;
    for (int i = 0; i < 32; ++i) {
        try {
            other.DecryptInt(_crypt.Encrypt(std::int32_t{i}));
        } catch (const CryptoError&) {
            ++failures;
        }
    }
    EXPECT_GE(failures, 28);
    EXPECT_GE(capture.Count(::Engine::LogLevel::Warning), failures);
}

TEST_F(CryptTest, EveryEncryptionDrawsAFreshIvFromTheSystemNotFromTheGameGenerator) {
    const ::Engine::Random before = Rt().GetRandom();
    const std::string first = _crypt.Encrypt(std::int32_t{3});
    const std::string second = _crypt.Encrypt(std::int32_t{3});
    EXPECT_NE(first, second);
    EXPECT_EQ(_crypt.DecryptInt(first), 3);
    EXPECT_EQ(_crypt.DecryptInt(second), 3);

    // The game's random stream is left where it was, so saving does not change the game.
    ::Engine::Random expected = before;
    EXPECT_EQ(Rt().GetRandom().NextUInt(), expected.NextUInt());

    // Nor is the IV one derived from the generator's next draw.
    ::Engine::Random replay = before;
    const auto derived =
        _crypt.GenerateSHA256Byte(NumberText::FormatFloat(replay.Value()), _crypt.SecretKey());
    const Bytes envelope = CryptoPrimitives::Base64Decode(first);
    EXPECT_NE(Bytes(envelope.begin(), envelope.begin() + 16),
              Bytes(derived.begin(), derived.begin() + 16));
}

TEST_F(CryptTest, AnEnvelopeDecryptsWhateverWayItsIvWasMade) {
    // The reader takes the IV from the envelope: here one derived as HMAC(secret, "0.1234567").
    Crypt crypt(SECRET);
    const auto digest = crypt.GenerateSHA256Byte("0.1234567", SECRET);
    const Bytes iv(digest.begin(), digest.begin() + 16);
    CryptoPrimitives::Aes256Cbc aes;
    const auto body =
        aes.Encrypt(crypt.GenerateSHA256Byte(KEY_BASE, SECRET), iv, Bytes{7, 0, 0, 0});
    Bytes envelope = iv;
    envelope.insert(envelope.end(), body.begin(), body.end());
    EXPECT_EQ(crypt.Decrypt(envelope, KEY_BASE), (Bytes{7, 0, 0, 0}));
}
