/*
 * Checks WAV decoding and encoding on files built in memory. Hand-made chunks cover the accepted
 * formats, harmless oddities and damaged input, and each read gives either a clip or an error
 * text. The writer is then tested against the reader, from clip to bytes and back, and from bytes
 * to clip and back.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavBytes.h"
#include "engine/audio/WavReader.h"
#include "engine/audio/WavWriter.h"

using namespace Engine;
using namespace Testing::WavBytes;

namespace {

// One file to decode: its fmt chunk body, its raw sample bytes and the samples expected,
// interleaved by channel. The tolerance belongs to the format, since the size of one step differs
// between them.
struct DecodeCase {
    const char* name;
    std::string fmtBody;
    std::string data;
    int channels;
    std::vector<float> expected;
    float tolerance;
};

// Integers are divided by half their range: 16384 / 32768 = 0.5. Eight-bit samples are unsigned
// and centred on 128, so 0xC0 gives (192 - 128) / 128 = 0.5. The 24-bit tolerance is far below one
// step, about 1.2e-7, so that -1 is not mistaken for silence. Float samples must match exactly.
std::vector<DecodeCase> DecodeCases() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {
        {"pcm8",
         FmtBody({1, 1, 8000, 8}),
         std::string("\x80\xC0\x40\x00\xFF", 5),
         1,
         {0.0f, 0.5f, -0.5f, -1.0f, 127.0f / 128.0f},
         1e-6f},
        {"pcm16",
         FmtBody({1, 1, 8000, 16}),
         Pcm16({0, 16384, -16384, -32768, 32767}),
         1,
         {0.0f, 0.5f, -0.5f, -1.0f, 32767.0f / 32768.0f},
         1e-6f},
        {"pcm24",
         FmtBody({1, 1, 8000, 24}),
         U24(0) + U24(0x400000) + U24(-0x400000) + U24(-0x800000) + U24(-1),
         1,
         {0.0f, 0.5f, -0.5f, -1.0f, -1.0f / 8388608.0f},
         1e-9f},
        {"pcm32",
         FmtBody({1, 1, 8000, 32}),
         U32(0) + U32(0x40000000) + U32(0xC0000000) + U32(0x80000000),
         1,
         {0.0f, 0.5f, -0.5f, -1.0f},
         1e-7f},
        // Out-of-range and non-finite floats would blow up a mixer: clamped and silenced.
        {"float32",
         FmtBody({3, 1, 8000, 32}),
         F32(0.25f) + F32(-0.75f) + F32(2.0f) + F32(-3.0f) + F32(nan),
         1,
         {0.25f, -0.75f, 1.0f, -1.0f, 0.0f},
         0.0f},
        {"stereo pcm16",
         FmtBody({1, 2, 8000, 16}),
         Pcm16({16384, -16384, 0, 32767}),
         2,
         {0.5f, -0.5f, 0.0f, 32767.0f / 32768.0f},
         1e-6f},
        {"extensible pcm24",
         ExtensibleFmtBody({1, 2, 8000, 24}, 1),
         U24(0x400000) + U24(-0x800000),
         2,
         {0.5f, -1.0f},
         1e-9f},
        {"extensible float",
         ExtensibleFmtBody({3, 1, 8000, 32}, 3),
         F32(0.125f),
         1,
         {0.125f},
         0.0f},
    };
}

}  // namespace

TEST(WavReaderTest, DecodesEveryFormatItReads) {
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        const WavReadResult result =
            WavReader::Read(Riff({Chunk("fmt ", c.fmtBody), Chunk("data", c.data)}), "clip");
        ASSERT_NE(result.clip, nullptr) << result.error;
        EXPECT_EQ(result.clip->Channels(), c.channels);
        EXPECT_EQ(result.clip->SampleRate(), 8000);
        // A frame holds one sample per channel, so the four stereo values make 2 frames.
        EXPECT_EQ(result.clip->Frames(), c.expected.size() / static_cast<std::size_t>(c.channels));
        ASSERT_EQ(result.clip->Samples().size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(result.clip->Samples()[i], c.expected[i], c.tolerance) << "sample " << i;
        }
    }
}

TEST(WavReaderTest, SkipsUnknownAndOddSizedChunks) {
    // An odd LIST before fmt, an odd cue between fmt and data, an odd data chunk and trailing
    // metadata: each pad byte must be skipped or the next chunk id is read one byte off.
    const std::string bytes =
        Riff({Chunk("LIST", "abc"), Chunk("fmt ", FmtBody({1, 1, 22050, 8})), Chunk("cue ", "x"),
              Chunk("data", std::string("\x80\xFF\x00", 3)), Chunk("id3 ", "tag")});
    const WavReadResult result = WavReader::Read(bytes, "padded");
    ASSERT_NE(result.clip, nullptr) << result.error;
    EXPECT_EQ(result.clip->Name(), "padded");
    EXPECT_EQ(result.clip->SampleRate(), 22050);
    // Three bytes of data give 3 frames; the pad byte after them is not a sample. The last byte is
    // 0, the lowest 8-bit value, and reads as -1.
    EXPECT_EQ(result.clip->Frames(), 3u);
    EXPECT_FLOAT_EQ(result.clip->Samples()[2], -1.0f);
    EXPECT_NEAR(result.clip->Length(), 3.0 / 22050.0, 1e-12);
}

TEST(WavReaderTest, ToleratesDamageAfterTheSound) {
    // Editors append metadata and players ignore it; a cut-off trailer must not lose the sound.
    const std::string bytes = Riff({Chunk("fmt ", FmtBody({})), Chunk("data", Pcm16({1, 2, 3})),
                                    ChunkClaiming("LIST", 500, "short")});
    const WavReadResult result = WavReader::Read(bytes, "trailer");
    ASSERT_NE(result.clip, nullptr) << result.error;
    // The LIST chunk claims 500 bytes and has 5, but the data chunk before it is complete. The
    // same shortfall in the data chunk is refused.
    EXPECT_EQ(result.clip->Frames(), 3u);
}

TEST(WavReaderTest, RefusesDamagedInputWithAReason) {
    // The file is 52 bytes: 12 of RIFF header, 24 of fmt chunk and 16 of data chunk. Cutting at 10
    // ends inside the header, at 24 leaves 4 of the 16 fmt bytes, and dropping the last 3 leaves 5
    // of the 8 data bytes.
    const std::string valid =
        Riff({Chunk("fmt ", FmtBody({})), Chunk("data", Pcm16({1, 2, 3, 4}))});
    // The reason is a part of the expected error text, so a file refused on other grounds fails
    // the test.
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Where a fifth format value is given, it sets the block align by hand. Zero channels would
    // otherwise yield 0, and 12 bits would yield 1, adding a second oddity to the one being
    // tested. For "wrong block align" it is the fault itself: 2 channels of 16 bits need 4. A
    // claimed size of 0xFFFFFFFF would wrap around if added to an offset in 32 bits.
    const std::vector<Case> cases = {
        {"empty", "", "truncated"},
        {"riff header cut", valid.substr(0, 10), "truncated"},
        {"fmt chunk cut", valid.substr(0, 24), "truncated inside the 'fmt ' chunk"},
        {"data cut short", valid.substr(0, valid.size() - 3), "data chunk claims 8 bytes"},
        {"data beyond end",
         Riff({Chunk("fmt ", FmtBody({})), ChunkClaiming("data", 1000000, Pcm16({1, 2}))}),
         "data chunk claims 1000000 bytes"},
        {"data size overflow",
         Riff({Chunk("fmt ", FmtBody({})), ChunkClaiming("data", 0xFFFFFFFF, Pcm16({1}))}),
         "data chunk claims"},
        {"zero channels",
         Riff({Chunk("fmt ", FmtBody({1, 0, 8000, 16, 2})), Chunk("data", Pcm16({1}))}),
         "zero channels"},
        {"five channels",
         Riff({Chunk("fmt ", FmtBody({1, 5, 8000, 16})), Chunk("data", Pcm16({1}))}), "5 channels"},
        {"zero rate", Riff({Chunk("fmt ", FmtBody({1, 1, 0, 16})), Chunk("data", Pcm16({1}))}),
         "sample rate of zero"},
        {"mp3 tag", Riff({Chunk("fmt ", FmtBody({0x55, 1, 8000, 16})), Chunk("data", Pcm16({1}))}),
         "format tag 0x0055"},
        {"extensible adpcm",
         Riff({Chunk("fmt ", ExtensibleFmtBody({1, 1, 8000, 16}, 2)), Chunk("data", Pcm16({1}))}),
         "format tag 0x0002"},
        {"12-bit pcm",
         Riff({Chunk("fmt ", FmtBody({1, 1, 8000, 12, 2})), Chunk("data", Pcm16({1}))}),
         "12-bit PCM"},
        {"64-bit float",
         Riff({Chunk("fmt ", FmtBody({3, 1, 8000, 64})), Chunk("data", U32(0) + U32(0))}),
         "64-bit float"},
        {"wrong block align",
         Riff({Chunk("fmt ", FmtBody({1, 2, 8000, 16, 2})), Chunk("data", Pcm16({1, 2}))}),
         "block align is 2"},
        {"short fmt", Riff({Chunk("fmt ", "abcd"), Chunk("data", Pcm16({1}))}), "too short"},
        {"no fmt", Riff({Chunk("data", Pcm16({1}))}), "no fmt chunk"},
        {"no data", Riff({Chunk("fmt ", FmtBody({}))}), "no data chunk"},
        {"big-endian riff", "RIFX" + valid.substr(4), "not a RIFF/WAVE file"},
        {"not audio", std::string("<html><body>404</body></html>"), "not a RIFF/WAVE file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WavReadResult result = WavReader::Read(c.bytes, "bad");
        EXPECT_EQ(result.clip, nullptr);
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    }
}

TEST(WavReaderTest, EveryPrefixOfAFileIsRefusedOrReadWithoutCrashing) {
    // A download or copy can stop at any byte.
    const std::string valid =
        Riff({Chunk("LIST", "info!"), Chunk("fmt ", FmtBody({1, 2, 8000, 16})),
              Chunk("data", Pcm16({1, 2, 3, 4, 5, 6}))});
    // The data chunk comes last and has an even size, so there is no pad byte or trailer after it.
    // Even the longest prefix therefore lacks a byte of sound and must be refused.
    for (std::size_t size = 0; size < valid.size(); ++size) {
        const WavReadResult result = WavReader::Read(valid.substr(0, size), "cut");
        // Exactly one of clip and error is set: a null clip comes with a reason, and a clip comes
        // with none.
        EXPECT_EQ(result.clip == nullptr, !result.error.empty()) << size;
        EXPECT_EQ(result.clip, nullptr) << "a cut file read as whole at " << size;
    }
    EXPECT_NE(WavReader::Read(valid, "whole").clip, nullptr);
}

TEST(WavWriterTest, RoundTripsThroughTheReader) {
    std::vector<float> samples;
    for (int i = 0; i < 200; ++i) {
        samples.push_back(std::sin(static_cast<float>(i) * 0.1f));  // left
        samples.push_back(i % 2 == 0 ? 1.0f : -1.0f);               // right
    }
    // Index 5 is the right channel of frame 2.
    samples[5] = 3.0f;  // out of range: written at full scale
    const auto clip = AudioClip::Create("tone", 44100, 2, samples);
    ASSERT_NE(clip, nullptr);
    const std::string bytes = WavWriter::Write(*clip);
    // The header takes 44 bytes and each sample 2, so 400 samples give 844. The RIFF size field
    // leaves out its own first 8 bytes and holds 836.
    EXPECT_EQ(bytes.size(), 44u + samples.size() * 2);
    EXPECT_EQ(bytes.substr(4, 4), U32(static_cast<std::uint32_t>(bytes.size() - 8)));

    const WavReadResult result = WavReader::Read(bytes, "tone");
    ASSERT_NE(result.clip, nullptr) << result.error;
    EXPECT_EQ(result.clip->SampleRate(), 44100);
    EXPECT_EQ(result.clip->Channels(), 2);
    EXPECT_EQ(result.clip->Frames(), 200u);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The comparison is with the clip's samples, where Create has already clamped the 3.0 to
        // 1. One 16-bit step is allowed, since 1.0 can be stored as no more than 32767 / 32768.
        EXPECT_NEAR(result.clip->Samples()[i], clip->Samples()[i], 1.0f / 32768.0f) << i;
    }
    EXPECT_EQ(result.clip->Samples()[0], 0.0f);  // silence stays exact
}

TEST(WavWriterTest, SixteenBitFilesSurviveReadAndWriteByteForByte) {
    // The chunks are just the two the writer produces, so the headers can match as well. The
    // samples include both extremes and need the same scale both ways: reading by 32768 and
    // writing by 32767 would turn -23456 into -23455.
    const std::string original =
        Riff({Chunk("fmt ", FmtBody({1, 2, 11025, 16})),
              Chunk("data", Pcm16({0, 1, -1, 32767, -32768, 12345, -23456, 100}))});
    const WavReadResult result = WavReader::Read(original, "again");
    ASSERT_NE(result.clip, nullptr) << result.error;
    EXPECT_EQ(WavWriter::Write(*result.clip), original);
}
