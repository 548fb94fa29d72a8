/*
 * Builds a small set of WAV files, checks that the reader turns each into a clip, and hands their
 * bytes on as fuzzing seeds. Two come from the writer and the rest are assembled chunk by chunk,
 * covering sample formats the writer's 16-bit output does not.
 */
#include <gtest/gtest.h>

#include "CorpusSeeds.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavBytes.h"
#include "engine/audio/WavReader.h"
#include "engine/audio/WavWriter.h"

using namespace Testing::WavBytes;

// Seeds of WavReaderFuzz: the writer's 16-bit clips and one file of each other format the reader
// takes, a few frames each; every one reads back as a clip.
TEST(WavCorpusTest, SeedsAreClipsThatReadBack) {
    // The ramp runs from -1 to 11/12. Its 24 samples make 24 mono frames or 12 stereo ones.
    std::vector<float> ramp;
    for (int i = 0; i < 24; ++i) {
        ramp.push_back(static_cast<float>(i - 12) / 12.0f);
    }
    const auto mono = Engine::AudioClip::Create("mono", 8000, 1, ramp);
    const auto stereo = Engine::AudioClip::Create("stereo", 44100, 2, ramp);
    // Both clips are dereferenced while the table is built, so a null one must end the test here.
    ASSERT_NE(mono, nullptr);
    ASSERT_NE(stereo, nullptr);
    struct Seed {
        const char* name;
        std::string bytes;
        int channels;
    };
    // The 8-bit data starts with a zero byte and so needs its explicit length; at 5 bytes it also
    // gets a pad byte. In the extensible seed, the tag 1 is replaced and the 3 marks the samples
    // as float.
    const Seed seeds[] = {
        {"mono16.wav", Engine::WavWriter::Write(*mono), 1},
        {"stereo16.wav", Engine::WavWriter::Write(*stereo), 2},
        {"unsigned8.wav",
         Riff({Chunk("fmt ", FmtBody({1, 1, 8000, 8})),
               Chunk("data", std::string("\x00\x40\x80\xC0\xFF", 5))}),
         1},
        {"signed24-list.wav",
         Riff({Chunk("fmt ", FmtBody({1, 2, 22050, 24})), Chunk("LIST", "INFOnote"),
               Chunk("data", U24(-8388608) + U24(8388607) + U24(0) + U24(4096))}),
         2},
        {"signed32.wav",
         Riff({Chunk("fmt ", FmtBody({1, 1, 48000, 32})),
               Chunk("data", U32(0x80000000u) + U32(0x7FFFFFFFu) + U32(12345))}),
         1},
        {"float32.wav",
         Riff({Chunk("fmt ", FmtBody({3, 1, 16000, 32})),
               Chunk("data", F32(-1.0f) + F32(0.25f) + F32(1.0f))}),
         1},
        {"extensible-float.wav",
         Riff({Chunk("fmt ", ExtensibleFmtBody({1, 2, 32000, 32}, 3)),
               Chunk("data", F32(0.5f) + F32(-0.5f))}),
         2},
    };
    for (const Seed& seed : seeds) {
        const Engine::WavReadResult read = Engine::WavReader::Read(seed.bytes, seed.name);
        // A seed that does not decode ends the test here, before it is kept.
        ASSERT_NE(read.clip, nullptr) << seed.name << ": " << read.error;
        EXPECT_EQ(read.clip->Channels(), seed.channels) << seed.name;
        EXPECT_GT(read.clip->Frames(), 0u) << seed.name;
        Testing::KeepSeed(seed.name, seed.bytes);
    }
}
