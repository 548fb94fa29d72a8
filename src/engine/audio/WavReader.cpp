/*
 * Turns the bytes of a WAV file into an AudioClip of float samples, or into an error text. Read
 * walks the chunks, ParseFormat and CheckFormat vet the fmt chunk, and once format and data are
 * both known, DecodeSample converts the samples one by one. DecodeSample and the frame arithmetic
 * do no checks of their own, so they must run after CheckFormat has accepted the format.
 */
#include "engine/audio/WavReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"

namespace Engine {

namespace {

constexpr std::uint16_t FORMAT_PCM = 0x0001;
constexpr std::uint16_t FORMAT_FLOAT = 0x0003;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
constexpr std::size_t RIFF_HEADER_SIZE = 12;
constexpr std::size_t CHUNK_HEADER_SIZE = 8;
constexpr std::size_t FMT_MIN_SIZE = 16;
constexpr std::size_t FMT_EXTENSIBLE_MIN_SIZE = 40;
constexpr std::size_t EXTENSIBLE_SUBFORMAT_OFFSET = 24;

// Byte-wise so the reader works the same on any host byte order and any alignment.
std::uint32_t U16(std::string_view bytes, std::size_t at) {
    // Without the unsigned char step a byte such as 0xFF could be sign-extended and set all the
    // upper bits. Callers must make sure that both bytes exist.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

std::uint32_t U32(std::string_view bytes, std::size_t at) {
    // Low half first: the bytes 44 AC 00 00 give 0x0000AC44, which is 44100. U16 returns 32 bits,
    // so the shift by 16 loses nothing.
    return U16(bytes, at) | U16(bytes, at + 2) << 16;
}

struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
};

// Chunk ids come from the file and end up in error texts, so bytes outside printable ASCII are
// shown as question marks.
std::string Printable(std::string_view id) {
    std::string out;
    for (char c : id) {
        out += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return out;
}

// The error text, or nothing when the format is one this reader decodes.
std::optional<std::string> CheckFormat(const Format& format) {
    if (format.channels == 0) {
        return "the fmt chunk has zero channels";
    }
    if (format.channels > AudioClip::MAX_CHANNELS) {
        return fmt::format("{} channels; only mono and stereo are read", format.channels);
    }
    if (format.sampleRate == 0) {
        return "the fmt chunk has a sample rate of zero";
    }
    if (format.tag == FORMAT_PCM) {
        if (format.bits != 8 && format.bits != 16 && format.bits != 24 && format.bits != 32) {
            return fmt::format("{}-bit PCM is not read (8, 16, 24 or 32 bits are)", format.bits);
        }
    } else if (format.tag == FORMAT_FLOAT) {
        if (format.bits != 32) {
            return fmt::format("{}-bit float is not read (32-bit float is)", format.bits);
        }
    } else {
        return fmt::format("format tag 0x{:04X} is not PCM or IEEE float", format.tag);
    }
    // Stereo at 16 bits gives 2 * 16 / 8 = 4 bytes. Requiring the block align to match also
    // guarantees that it is not zero, which Read needs when it divides by it.
    const int frameSize = format.channels * format.bits / 8;
    if (format.blockAlign != frameSize) {
        return fmt::format("block align is {} but {} channels of {} bits take {} bytes",
                           format.blockAlign, format.channels, format.bits, frameSize);
    }
    return std::nullopt;
}

std::optional<std::string> ParseFormat(std::string_view body, Format& format) {
    if (body.size() < FMT_MIN_SIZE) {
        return fmt::format("the fmt chunk is {} bytes, too short", body.size());
    }
    format.tag = static_cast<std::uint16_t>(U16(body, 0));
    format.channels = static_cast<int>(U16(body, 2));
    const std::uint32_t rate = U32(body, 4);
    // A rate that does not fit an int becomes 0, which CheckFormat then refuses, so it cannot turn
    // negative.
    format.sampleRate = rate > 0x7FFFFFFFu ? 0 : static_cast<int>(rate);
    format.blockAlign = static_cast<int>(U16(body, 12));
    format.bits = static_cast<int>(U16(body, 14));
    if (format.tag == FORMAT_EXTENSIBLE) {
        if (body.size() < FMT_EXTENSIBLE_MIN_SIZE) {
            return fmt::format("the extensible fmt chunk is {} bytes, too short", body.size());
        }
        // The sub-format GUID begins with the plain format tag.
        format.tag = static_cast<std::uint16_t>(U16(body, EXTENSIBLE_SUBFORMAT_OFFSET));
    }
    return CheckFormat(format);
}

float DecodeSample(const char* p, const Format& format) {
    const auto byte = [p](int i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(p[i]));
    };
    switch (format.bits) {
        case 8:
            // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
            // gives about 0.992.
            return (static_cast<float>(byte(0)) - 128.0f) / 128.0f;
        case 16: {
            // The cast to a signed type brings back the sign: 00 80 is 0x8000, read as -32768 and
            // scaled to -1. The largest value, 32767, stays just below 1.
            const auto value = static_cast<std::int16_t>(byte(0) | byte(1) << 8);
            return static_cast<float>(value) / 32768.0f;
        }
        case 24: {
            // Shift the 24 bits to the top of a 32-bit word so the sign comes along.
            const auto value =
                static_cast<std::int32_t>(byte(0) << 8 | byte(1) << 16 | byte(2) << 24);
            // The shifted value is 256 times the sample, so dividing by 2^31 equals dividing the
            // original by 2^23. The bytes 00 00 80 give exactly -1.
            return static_cast<float>(static_cast<double>(value) / 2147483648.0);
        }
        // CheckFormat leaves 32 bits as the remaining width, either float or integer, and the tag
        // tells them apart.
        default: {
            const std::uint32_t word = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
            if (format.tag == FORMAT_FLOAT) {
                float value;
                std::memcpy(&value, &word, sizeof value);
                // Infinities become silence here, as NaN does; clamping alone would turn them into
                // full-scale samples.
                return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
            }
            // A double holds each 32-bit integer exactly, so rounding happens once, in the final
            // cast to float.
            return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(word)) /
                                      2147483648.0);
        }
    }
}

WavReadResult Fail(std::string error) {
    return {nullptr, std::move(error)};
}

}  // namespace

WavReadResult WavReader::Read(std::string_view bytes, std::string name) {
    if (bytes.size() < RIFF_HEADER_SIZE) {
        return Fail(
            fmt::format("truncated: {} bytes is too short for a RIFF header", bytes.size()));
    }
    if (bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        return Fail(
            fmt::format("not a RIFF/WAVE file (starts with '{}')", Printable(bytes.substr(0, 4))));
    }
    // The RIFF size field is often wrong (streamed or sloppily written files), so the chunks are
    // walked up to the real end of the bytes instead.
    std::optional<Format> format;
    std::optional<std::string_view> data;
    std::size_t at = RIFF_HEADER_SIZE;
    // at never exceeds the size when this is tested, so the unsigned subtraction cannot wrap.
    // Fewer than 8 bytes left over are ignored.
    while (bytes.size() - at >= CHUNK_HEADER_SIZE) {
        const std::string_view id = bytes.substr(at, 4);
        const std::size_t size = U32(bytes, at + 4);
        const std::size_t bodyAt = at + CHUNK_HEADER_SIZE;
        const std::size_t remaining = bytes.size() - bodyAt;
        if (id == "data") {
            // A data chunk that runs past the end is refused, even though other chunks in that
            // state may be forgiven below.
            if (size > remaining) {
                return Fail(fmt::format("the data chunk claims {} bytes but only {} remain", size,
                                        remaining));
            }
            // The first data chunk is used and later ones are skipped. It may come before the fmt
            // chunk, because decoding waits until the walk is over.
            if (!data) {
                data = bytes.substr(bodyAt, size);
            }
        } else if (size > remaining) {
            if (data && format) {
                break;  // damaged trailing metadata; the sound itself is whole
            }
            return Fail(fmt::format("truncated inside the '{}' chunk ({} bytes claimed, {} remain)",
                                    Printable(id), size, remaining));
        } else if (id == "fmt " && !format) {
            Format parsed;
            if (auto error = ParseFormat(bytes.substr(bodyAt, size), parsed)) {
                return Fail(std::move(*error));
            }
            // Stored after a successful parse, so format being set means it has passed
            // CheckFormat. Later fmt chunks are ignored.
            format = parsed;
        }
        // Chunks are padded to an even length; the pad byte is not counted in the size.
        at = bodyAt + size + (size & 1u);
        // A last chunk of odd length may lack its pad byte. With a body of 5 bytes at 20 and the
        // file ending at 25, at becomes 26, and the loop's subtraction would wrap.
        if (at > bytes.size()) {
            break;
        }
    }
    if (!format) {
        return Fail("no fmt chunk (truncated or not a sound)");
    }
    if (!data) {
        return Fail("no data chunk (truncated or not a sound)");
    }

    // A partial frame at the end is dropped rather than refused; some writers cut files short.
    const auto frameSize = static_cast<std::size_t>(format->blockAlign);
    // Whole-number division drops the partial frame: 4001 bytes at 4 bytes a frame give 1000
    // frames, or 2000 stereo samples.
    const std::size_t frames = data->size() / frameSize;
    const std::size_t sampleBytes = static_cast<std::size_t>(format->bits / 8);
    std::vector<float> samples(frames * static_cast<std::size_t>(format->channels));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Samples keep the file's interleaved order. i * sampleBytes stays inside the data because
        // samples was sized from whole frames.
        samples[i] = DecodeSample(data->data() + i * sampleBytes, *format);
    }
    auto clip = AudioClip::Create(std::move(name), format->sampleRate, format->channels,
                                  std::move(samples));
    // Create logs its own reason; this text is what the caller of Read gets.
    if (!clip) {
        return Fail("the clip could not be made from its format");
    }
    return {std::move(clip), {}};
}

}  // namespace Engine
