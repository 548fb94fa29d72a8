/*
 * Loads clips by name through the runtime's resources from files the tests first write under the
 * assets root, then checks the clip, the cached second load and how each failure is logged. A load
 * names the path without its extension. The last test needs no runtime and calls AudioClip::Create
 * directly to check its limits.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/RuntimeFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavWriter.h"

using namespace Engine;

class AudioClipLoaderTest : public Testing::RuntimeTest {
protected:
    // Parent folders are made here because an output stream does not create them.
    std::filesystem::path AssetFile(const std::string& relative) {
        const std::filesystem::path file = Rt().GetResources().AssetsRoot() / relative;
        std::filesystem::create_directories(file.parent_path());
        return file;
    }
    void WriteRaw(const std::string& relative, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before Load runs.
        std::ofstream(AssetFile(relative), std::ios::binary) << bytes;
    }
};

TEST_F(AudioClipLoaderTest, LoadsAWavFileFromTheAssetsFolderOnce) {
    const auto made = AudioClip::Create("ignored", 16000, 1, std::vector<float>(8000, 0.25f));
    ASSERT_TRUE(WavWriter::WriteFile(AssetFile("Common/SE/SE001.wav"), *made));

    const auto clip = Rt().GetResources().Load<AudioClip>("Common/SE/SE001");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "SE001");
    EXPECT_EQ(clip->SampleRate(), 16000);
    EXPECT_EQ(clip->Frames(), 8000u);
    EXPECT_DOUBLE_EQ(clip->Length(), 0.5);
    EXPECT_NEAR(clip->Samples()[100], 0.25f, 1e-4f);
    EXPECT_EQ(Rt().GetResources().Load<AudioClip>("Common/SE/SE001"), clip);  // cached
}

TEST_F(AudioClipLoaderTest, DamagedFileIsLoggedWithNameAndReasonAndGivesNone) {
    // The length is explicit because a plain C string would end at the first zero, after 5
    // characters. The 20 bytes stop right after the fmt chunk's size field, with none of its
    // 16-byte body.
    WriteRaw("Broken.wav", std::string("RIFF\x10\x00\x00\x00WAVEfmt \x10\x00\x00\x00", 20));
    LogCapture log;
    EXPECT_EQ(Rt().GetResources().Load<AudioClip>("Broken"), nullptr);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken.wav"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "truncated"));
}

TEST_F(AudioClipLoaderTest, MissingFileIsAWarningNotAnError) {
    LogCapture log;
    EXPECT_EQ(Rt().GetResources().Load<AudioClip>("Nowhere/Nothing"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(AudioClipTest, CreateRefusesImpossibleShapesAndCleansSamples) {
    EXPECT_EQ(AudioClip::Create("a", 0, 1, {0.0f}), nullptr);
    EXPECT_EQ(AudioClip::Create("b", 8000, 3, {0.0f, 0.0f, 0.0f}), nullptr);
    EXPECT_EQ(AudioClip::Create("c", 8000, 0, {}), nullptr);
    EXPECT_EQ(AudioClip::Create("d", 8000, 2, {0.0f, 0.0f, 0.0f}), nullptr);  // half a frame
    // Four samples in two channels make 2 frames. Values beyond -1 to 1 are clamped and NaN
    // becomes 0.
    const auto clip = AudioClip::Create("e", 8000, 2, {2.0f, -5.0f, std::nanf(""), 0.5f});
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Samples(), (std::vector<float>{1.0f, -1.0f, 0.0f, 0.5f}));
    EXPECT_EQ(clip->Frames(), 2u);
    EXPECT_DOUBLE_EQ(clip->Length(), 2.0 / 8000.0);
}
