#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine {

// The glyph atlas's image, coded compactly. Text keeps its look at 16 levels of coverage (a
// glyph's edge is one or two texels wide, and 17 steps of 255 there do not show), and most of the
// image is empty or full ink that the texels around it foretell: each texel's level is coded bit by
// bit with an adaptive binary range coder whose odds depend on the texels left of it and above it.
// The game's atlas codes to under half of what gzip makes of the same 16 levels.
namespace CoverageCoder {

inline constexpr int LEVELS = 16;

// The level (0 to 15) nearest to a coverage byte, and the byte a level stands for.
constexpr std::uint8_t LevelOf(std::uint8_t coverage) {
    return static_cast<std::uint8_t>((coverage * (LEVELS - 1) + 127) / 255);
}
constexpr std::uint8_t CoverageOf(std::uint8_t level) {
    return static_cast<std::uint8_t>(level * (255 / (LEVELS - 1)));
}

// Codes `levels` (width * height of them, each below LEVELS, row by row from the top).
std::vector<std::uint8_t> Encode(std::span<const std::uint8_t> levels, int width, int height);

// Decodes width * height coverage bytes (CoverageOf each level) into `coverage`. The bytes come
// from outside the program: false, with the reason in `error`, when they end before the image
// does or run on past it; never a read outside them.
bool Decode(std::span<const std::uint8_t> coded, int width, int height,
            std::vector<std::uint8_t>& coverage, std::string& error);

// CRC-32 (the reflected 0xEDB88320 polynomial), which the file keeps of the coded bytes so that a
// damaged image is refused rather than drawn as noise.
std::uint32_t Checksum(std::span<const std::uint8_t> bytes);

}  // namespace CoverageCoder

}  // namespace Engine
