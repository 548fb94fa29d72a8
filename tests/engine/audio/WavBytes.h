#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

// Hand-made RIFF/WAVE bytes, built field by field so tests can damage any of them.
namespace Testing::WavBytes {

inline std::string U16(std::uint32_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

inline std::string U32(std::uint32_t value) {
    return U16(value & 0xFFFF) + U16(value >> 16);
}

inline std::string U24(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return U16(bits & 0xFFFF) + std::string(1, static_cast<char>((bits >> 16) & 0xFF));
}

inline std::string F32(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return U32(bits);
}

// A chunk with its pad byte when the body is odd.
inline std::string Chunk(const std::string& id, const std::string& body) {
    std::string out = id + U32(static_cast<std::uint32_t>(body.size())) + body;
    if (body.size() % 2 == 1) {
        out += '\0';
    }
    return out;
}

// A chunk whose size field says `claimed`, whatever follows.
inline std::string ChunkClaiming(const std::string& id, std::uint32_t claimed,
                                 const std::string& body) {
    return id + U32(claimed) + body;
}

struct Format {
    std::uint32_t tag = 1;
    std::uint32_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint32_t bits = 16;
    int blockAlign = -1;  // -1: the right one
};

inline std::string FmtBody(const Format& f) {
    const std::uint32_t align =
        f.blockAlign >= 0 ? static_cast<std::uint32_t>(f.blockAlign) : f.channels * f.bits / 8;
    return U16(f.tag) + U16(f.channels) + U32(f.rate) + U32(f.rate * align) + U16(align) +
           U16(f.bits);
}

// WAVE_FORMAT_EXTENSIBLE with `subTag` as the first two bytes of the sub-format GUID.
inline std::string ExtensibleFmtBody(Format f, std::uint32_t subTag) {
    f.tag = 0xFFFE;
    static const char GUID_TAIL[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
    return FmtBody(f) + U16(22) + U16(f.bits) + U32(0) + U16(subTag) +
           std::string(GUID_TAIL, sizeof GUID_TAIL - 1);
}

inline std::string Riff(std::initializer_list<std::string> chunks) {
    std::string body = "WAVE";
    for (const std::string& chunk : chunks) {
        body += chunk;
    }
    return "RIFF" + U32(static_cast<std::uint32_t>(body.size())) + body;
}

inline std::string Pcm16(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out += U16(static_cast<std::uint32_t>(static_cast<std::uint16_t>(v)));
    }
    return out;
}

}  // namespace Testing::WavBytes
