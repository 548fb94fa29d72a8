#include "engine/text/CoverageCoder.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace Engine::CoverageCoder {

namespace {

// Odds are kept as the chance of a 0 bit in 1/16384ths, in the top 14 bits of 16, and how many
// bits they have seen (up to 3) in the low 2. They move towards each bit seen by half the way at
// first, then a quarter, an eighth, and a sixteenth from the fourth bit on: a context seen a few
// times learns at once, one seen often stays steady (most of the image's contexts are seen only a
// few times).
constexpr int PROBABILITY_BITS = 14;
constexpr int SEEN_BITS = 2;
constexpr std::uint16_t SEEN_MASK = (1u << SEEN_BITS) - 1;
constexpr std::uint16_t EVEN_ODDS = 1u << (PROBABILITY_BITS - 1 + SEEN_BITS);

struct Odds {
    std::uint16_t packed = EVEN_ODDS;

    std::uint32_t ChanceOfZero() const { return packed >> SEEN_BITS; }
    void Learn(int bit) {
        const std::uint32_t seen = packed & SEEN_MASK;
        const std::uint32_t shift = seen + 1;
        std::uint32_t chance = ChanceOfZero();
        chance = bit == 0 ? chance + (((1u << PROBABILITY_BITS) - chance) >> shift)
                          : chance - (chance >> shift);
        packed =
            static_cast<std::uint16_t>((chance << SEEN_BITS) | (seen + (seen < SEEN_MASK ? 1 : 0)));
    }
};

constexpr std::uint32_t TOP = 1u << 24;
constexpr int LEVEL_BITS = 4;
// A texel's context: whether each of its neighbours left, up, up-left and up-right, and the
// texels two to the left and two up, is empty, partly covered or full (729 cases), and the level
// the left and upper edges foretell (left + up - up-left, 16 cases). Each context has odds that
// the texel is at the foretold level (most are: empty space and the inside of strokes), then,
// where it is not, odds for the 15 inner nodes of its level's bit tree.
constexpr int NEIGHBOUR_CASES = 729;
constexpr int NODES = 1 << LEVEL_BITS;
constexpr std::size_t CONTEXTS = NEIGHBOUR_CASES * LEVELS;

// 0 empty, 1 partly covered, 2 full, by level.
constexpr std::array<std::uint8_t, LEVELS> KIND{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2};

// Walks the image row by row, handing `codeLevel` each texel's odds and its slot: the encoder
// reads the level there, the decoder writes it. Both see the same neighbours, so both keep the
// same odds. The walk goes over a copy framed by empty texels (two rows above, two columns left,
// one right), so that no neighbour needs a bounds check.
template <typename CodeLevel>
void Walk(std::uint8_t* levels, int width, int height, CodeLevel codeLevel) {
    std::vector<Odds> odds(CONTEXTS * NODES);
    const std::size_t stride = static_cast<std::size_t>(width) + 3;
    const auto w = static_cast<std::size_t>(width);
    std::vector<std::uint8_t> framed(stride * (static_cast<std::size_t>(height) + 2), 0);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        std::copy_n(levels + y * w, w,
                    framed.begin() + static_cast<std::ptrdiff_t>((y + 2) * stride + 2));
    }
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        std::uint8_t* row = framed.data() + (y + 2) * stride + 2;
        const std::uint8_t* up = row - stride;
        const std::uint8_t* upUp = up - stride;
        for (std::ptrdiff_t x = 0; x < width; ++x) {
            const int left = row[x - 1];
            const int upper = up[x];
            const int upperLeft = up[x - 1];
            const int foretold = std::clamp(left + upper - upperLeft, 0, LEVELS - 1);
            const int neighbours =
                ((((KIND[left] * 3 + KIND[upper]) * 3 + KIND[upperLeft]) * 3 + KIND[up[x + 1]]) *
                     3 +
                 KIND[row[x - 2]]) *
                    3 +
                KIND[upUp[x]];
            const std::size_t context = static_cast<std::size_t>(neighbours * LEVELS + foretold);
            codeLevel(&odds[context * NODES], foretold, row[x]);
        }
        std::copy_n(row, w, levels + y * w);
    }
}

class RangeEncoder {
public:
    void Bit(Odds& odds, int bit) {
        const std::uint32_t bound = (_range >> PROBABILITY_BITS) * odds.ChanceOfZero();
        if (bit == 0) {
            _range = bound;
        } else {
            _low += bound;
            _range -= bound;
        }
        odds.Learn(bit);
        while (_range < TOP) {
            _range <<= 8;
            ShiftLow();
        }
    }

    std::vector<std::uint8_t> Finish() {
        for (int i = 0; i < 5; ++i) {
            ShiftLow();
        }
        return std::move(_out);
    }

private:
    // Holds back the top byte of `low` (and any 0xFF run after it) until a carry can no longer
    // change it.
    void ShiftLow() {
        if (static_cast<std::uint32_t>(_low) < 0xFF000000u || (_low >> 32) != 0) {
            const auto carry = static_cast<std::uint8_t>(_low >> 32);
            std::uint8_t pending = _cache;
            do {
                _out.push_back(static_cast<std::uint8_t>(pending + carry));
                pending = 0xFF;
            } while (--_cacheSize != 0);
            _cache = static_cast<std::uint8_t>(_low >> 24);
        }
        ++_cacheSize;
        _low = (_low & 0x00FFFFFFu) << 8;
    }

    std::uint64_t _low = 0;
    std::uint32_t _range = 0xFFFFFFFFu;
    std::uint8_t _cache = 0;
    std::uint64_t _cacheSize = 1;
    std::vector<std::uint8_t> _out;
};

// Never reads past its bytes: a read beyond them gives 0 and marks the stream overrun.
class RangeDecoder {
public:
    explicit RangeDecoder(std::span<const std::uint8_t> bytes) : _bytes(bytes) {
        _first = Next();
        for (int i = 0; i < 4; ++i) {
            _code = (_code << 8) | Next();
        }
    }

    int Bit(Odds& odds) {
        const std::uint32_t bound = (_range >> PROBABILITY_BITS) * odds.ChanceOfZero();
        int bit = 0;
        if (_code < bound) {
            _range = bound;
        } else {
            _code -= bound;
            _range -= bound;
            bit = 1;
        }
        odds.Learn(bit);
        while (_range < TOP) {
            _range <<= 8;
            _code = (_code << 8) | Next();
        }
        return bit;
    }

    // The encoder starts every stream with a 0 byte; a coded value at or past the range means
    // the bytes were not written by it.
    bool StartsWell() const { return _first == 0 && _code < _range; }
    bool Overrun() const { return _overrun; }
    std::size_t Unread() const { return _bytes.size() - std::min(_position, _bytes.size()); }
    std::uint32_t Code() const { return _code; }

private:
    std::uint32_t Next() {
        if (_position >= _bytes.size()) {
            _overrun = true;
            return 0;
        }
        return _bytes[_position++];
    }

    std::span<const std::uint8_t> _bytes;
    std::size_t _position = 0;
    std::uint32_t _code = 0;
    std::uint32_t _range = 0xFFFFFFFFu;
    std::uint32_t _first = 0;
    bool _overrun = false;
};

}  // namespace

std::vector<std::uint8_t> Encode(std::span<const std::uint8_t> levels, int width, int height) {
    if (width < 1 || height < 1) {
        width = 0;
        height = 0;
    }
    std::vector<std::uint8_t> image(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (std::size_t i = 0; i < std::min(image.size(), levels.size()); ++i) {
        image[i] = std::min<std::uint8_t>(levels[i], LEVELS - 1);
    }
    RangeEncoder encoder;
    Walk(image.data(), width, height, [&](Odds* odds, int foretold, std::uint8_t& level) {
        const int value = level;
        encoder.Bit(odds[0], value == foretold ? 0 : 1);
        if (value == foretold) {
            return;
        }
        int node = 1;
        for (int bit = LEVEL_BITS - 1; bit >= 0; --bit) {
            const int b = (value >> bit) & 1;
            encoder.Bit(odds[node], b);
            node = node * 2 + b;
        }
    });
    return encoder.Finish();
}

bool Decode(std::span<const std::uint8_t> coded, int width, int height,
            std::vector<std::uint8_t>& coverage, std::string& error) {
    if (width < 1 || height < 1) {
        error = fmt::format("an image of {}x{} texels has nothing to decode", width, height);
        return false;
    }
    RangeDecoder decoder(coded);
    if (!decoder.StartsWell()) {
        error = "the image's coded bytes do not start as the baker writes them";
        return false;
    }
    coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    Walk(coverage.data(), width, height, [&](Odds* odds, int foretold, std::uint8_t& level) {
        if (decoder.Bit(odds[0]) == 0) {
            level = static_cast<std::uint8_t>(foretold);
            return;
        }
        int node = 1;
        for (int bit = 0; bit < LEVEL_BITS; ++bit) {
            node = node * 2 + decoder.Bit(odds[node]);
        }
        level = static_cast<std::uint8_t>(node - NODES);
    });
    if (decoder.Overrun()) {
        error = fmt::format("the image's {} coded bytes end before its {}x{} texels do",
                            coded.size(), width, height);
        return false;
    }
    if (decoder.Unread() != 0 || decoder.Code() != 0) {
        error =
            fmt::format("the image's coded bytes do not end with its {}x{} texels", width, height);
        return false;
    }
    for (std::uint8_t& value : coverage) {
        value = CoverageOf(value);
    }
    return true;
}

std::uint32_t Checksum(std::span<const std::uint8_t> bytes) {
    static constexpr std::array<std::uint32_t, 256> TABLE = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            table[i] = c;
        }
        return table;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) {
        crc = TABLE[(crc ^ b) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace Engine::CoverageCoder
