#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/FileUtil.h"
#include "engine/audio/AudioClip.h"

namespace Engine {

namespace {

constexpr int BITS = 16;
constexpr int BYTES_PER_SAMPLE = BITS / 8;
constexpr std::uint32_t FMT_SIZE = 16;
constexpr std::uint32_t HEADER_SIZE = 44;
constexpr float FULL_SCALE = 32768.0f;

void PutU16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFFu);
    out += static_cast<char>((value >> 8) & 0xFFu);
}

void PutU32(std::string& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFFu);
    PutU16(out, value >> 16);
}

}  // namespace

std::string WavWriter::Write(const AudioClip& clip) {
    const auto channels = static_cast<std::uint32_t>(clip.Channels());
    const auto rate = static_cast<std::uint32_t>(clip.SampleRate());
    const auto blockAlign = channels * BYTES_PER_SAMPLE;
    const auto dataSize = static_cast<std::uint32_t>(clip.Samples().size() * BYTES_PER_SAMPLE);

    std::string out;
    out.reserve(HEADER_SIZE + dataSize + 1);
    out += "RIFF";
    PutU32(out, HEADER_SIZE - 8 + dataSize);
    out += "WAVEfmt ";
    PutU32(out, FMT_SIZE);
    PutU16(out, 1);  // PCM
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, BITS);
    out += "data";
    PutU32(out, dataSize);
    for (float sample : clip.Samples()) {
        // The reader's scale, so a 16-bit file read and written again comes out byte for byte;
        // +1 has no 16-bit value and lands one step below.
        const long value = std::clamp(std::lround(sample * FULL_SCALE), -32768L, 32767L);
        PutU16(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(value)));
    }
    return out;
}

bool WavWriter::WriteFile(const std::filesystem::path& path, const AudioClip& clip) {
    // A sound is an asset: every user of an install plays it.
    return FileUtil::WriteFileAtomic(path, Write(clip), FileUtil::FileAccess::EveryoneReads);
}

}  // namespace Engine
