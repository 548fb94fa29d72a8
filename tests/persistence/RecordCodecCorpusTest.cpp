/*
 * Makes seed inputs for a fuzz target and checks that the codec can read them back. For each
 * record type, plain and encrypted, WriteRecords appends records behind a selector byte, the test
 * reads them from memory until no bytes remain, and KeepSeed receives the whole sequence. The type
 * numbers must agree between the writing switch, the reading switch and the selector byte. Apart
 * from the byte arrays being present, the values read are not compared.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "CorpusSeeds.h"
#include "engine/RuntimeFixture.h"
#include "persistence/Crypt.h"
#include "persistence/RecordCodec.h"

using Quill::Tarn::Engine::Crypt;
using Quill::Tarn::Engine::RecordCodec;

namespace {

// A few records of one type, written by the codec. The order of the types is the fuzz target's.
void WriteRecords(RecordCodec& codec, RecordCodec::Bytes& out, int type) {
    const std::uint8_t raw[] = {0, 1, 2, 250, 255};
    switch (type) {
        case 0:
            codec.WriteByte(out, 7);
            codec.WriteByte(out, 255);
            break;
        case 1:
            codec.WriteBytes(out, raw);
            // An empty array is still a value, so the reader has to return an engaged optional for
            // it, as the test expects.
            codec.WriteBytes(out, {});
            break;
        case 2:
            codec.WriteBool(out, true);
            codec.WriteBool(out, false);
            break;
        case 3:
            codec.WriteString(out, "stageId");
            // A count byte carries seven bits, so 127 is the most that one can hold; 130 is
            // written as 0x82 0x01.
            codec.WriteString(out, std::string(130, 's'));  // a two-byte count
            break;
        case 4:
            codec.WriteShort(out, -2);
            codec.WriteShort(out, 32767);
            break;
        case 5:
            codec.WriteInt(out, 7);
            // The smallest int, written as a difference because 2147483648 alone does not fit an
            // int.
            codec.WriteInt(out, -2147483647 - 1);
            break;
        case 6:
            codec.WriteLong(out, 1234567890123LL);
            break;
        case 7:
            codec.WriteFloat(out, 0.75f);
            codec.WriteFloat(out, -1e30f);
            break;
        case 8:
            codec.WriteDouble(out, 3.5);
            break;
        default:
            // Counted text is static and takes no key, so the plain and encrypted seeds of this
            // type differ only in their selector, 18 and 19.
            RecordCodec::WriteCountedText(out, "Pl\u00e4yer");
            RecordCodec::WriteCountedText(out, "");
            break;
    }
}

}  // namespace

class RecordCodecCorpusTest : public Testing::RuntimeTest {};

// Seeds of RecordCodecFuzz: a byte that picks the codec and the type (bit 0 encrypted, the rest
// the type), then records of that type made by the codec, which reads them all back.
TEST_F(RecordCodecCorpusTest, SeedsAreRecordsThatReadBack) {
    Crypt crypt(Crypt::DefaultSecretKey);
    for (const bool encrypted : {false, true}) {
        for (int type = 0; type < 10; ++type) {
            RecordCodec codec(encrypted ? &crypt : nullptr);
            // The braces make a single byte with this value, not a buffer of that size. Type 3
            // encrypted gives 3 * 2 + 1 = 7.
            RecordCodec::Bytes bytes{static_cast<std::uint8_t>((type << 1) | (encrypted ? 1 : 0))};
            WriteRecords(codec, bytes, type);
            // Skips the selector, which is no record. The span points into bytes, so bytes must
            // not grow while the source is in use.
            const std::span<const std::uint8_t> records(bytes.data() + 1, bytes.size() - 1);
            RecordCodec::MemorySource source(records);
            int count = 0;
            // Reading must end exactly at the last byte: a reader that takes too few bytes leaves
            // the next read starting in the middle of a record.
            while (source.Remaining() > 0) {
                switch (type) {
                    case 0:
                        codec.ReadByte(source);
                        break;
                    case 1:
                        EXPECT_TRUE(codec.ReadBytes(source).has_value());
                        break;
                    case 2:
                        codec.ReadBool(source);
                        break;
                    case 3:
                        codec.ReadString(source);
                        break;
                    case 4:
                        codec.ReadShort(source);
                        break;
                    case 5:
                        codec.ReadInt(source);
                        break;
                    case 6:
                        codec.ReadLong(source);
                        break;
                    case 7:
                        codec.ReadFloat(source);
                        break;
                    case 8:
                        codec.ReadDouble(source);
                        break;
                    default:
                        RecordCodec::ReadCountedText(source);
                        break;
                }
                ++count;
            }
            // Without this, a type that wrote no records would skip the loop and pass.
            EXPECT_GT(count, 0) << type;
            Testing::KeepSeed(fmt::format("{}-{}.rec", encrypted ? "encrypted" : "plain", type),
                              Testing::AsText(bytes));
        }
    }
}
