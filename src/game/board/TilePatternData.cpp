#include "game/board/TilePatternData.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace Project {

namespace {

// The patterns are drawn below as text, one string per array row, top row first, so that the
// source reads like the board. Legend: '.' Blank, 'o' Walkable, 'S' Start, 'G' Goal, 'P' Pole.
// They are converted while compiling: a stray character or a row of the wrong length stops the
// build instead of shipping a broken board.
template <int Rows, int Columns>
struct PatternCells {
    std::array<std::uint8_t, static_cast<std::size_t>(Rows* Columns)> codes{};
};

constexpr std::uint8_t CodeOf(char symbol) {
    switch (symbol) {
        case '.':
            return static_cast<std::uint8_t>(TileId::Blank);
        case 'o':
            return static_cast<std::uint8_t>(TileId::Walkable);
        case 'S':
            return static_cast<std::uint8_t>(TileId::Start);
        case 'G':
            return static_cast<std::uint8_t>(TileId::Goal);
        case 'P':
            return static_cast<std::uint8_t>(TileId::Pole);
        default:
            throw std::logic_error("unknown symbol in a drawn tile pattern");
    }
}

template <int Rows, int Columns>
constexpr PatternCells<Rows, Columns> Draw(const char* const (&rows)[Rows]) {
    PatternCells<Rows, Columns> cells;
    for (int row = 0; row < Rows; ++row) {
        const std::string_view text = rows[row];
        if (text.size() != static_cast<std::size_t>(Columns)) {
            throw std::logic_error("a drawn tile pattern row has the wrong length");
        }
        for (int column = 0; column < Columns; ++column) {
            cells.codes[static_cast<std::size_t>(row * Columns + column)] = CodeOf(text[column]);
        }
    }
    return cells;
}

template <int Rows, int Columns>
constexpr TilePattern MakePattern(std::string_view name, const PatternCells<Rows, Columns>& cells) {
    return TilePattern(name, Columns, Rows, cells.codes.data());
}

// Each row is labelled with its y.

// A 9 x 9 floor ringed on all four sides by goal cells; the start is its centre.
constexpr PatternCells<11, 11> PATTERN_9X9 = Draw<11, 11>({
    "GGGGGGGGGGG",  // y10
    "GoooooooooG",  // y9
    "GoooooooooG",  // y8
    "GoooooooooG",  // y7
    "GoooooooooG",  // y6
    "GooooSooooG",  // y5
    "GoooooooooG",  // y4
    "GoooooooooG",  // y3
    "GoooooooooG",  // y2
    "GoooooooooG",  // y1
    "GGGGGGGGGGG",  // y0
});

// A 9-wide, 19-deep floor in a blank border; the goals fill the row under it.
constexpr PatternCells<21, 11> PATTERN_9X17_TOPTOBOTTOM = Draw<21, 11>({
    "...........",  // y20
    ".ooooSoooo.",  // y19
    ".ooooooooo.",  // y18
    ".ooooooooo.",  // y17
    ".ooooooooo.",  // y16
    ".ooooooooo.",  // y15
    ".ooooooooo.",  // y14
    ".ooooooooo.",  // y13
    ".ooooooooo.",  // y12
    ".ooooooooo.",  // y11
    ".ooooooooo.",  // y10
    ".ooooooooo.",  // y9
    ".ooooooooo.",  // y8
    ".ooooooooo.",  // y7
    ".ooooooooo.",  // y6
    ".ooooooooo.",  // y5
    ".ooooooooo.",  // y4
    ".ooooooooo.",  // y3
    ".ooooooooo.",  // y2
    ".ooooooooo.",  // y1
    ".GGGGGGGGG.",  // y0
});

// A funnel: 17 wide at the top, narrowing one cell a side every two rows to the 9-wide goal row.
constexpr PatternCells<20, 23> PATTERN_17X17_TOPTOBOTTOM = Draw<20, 23>({
    "...ooooooooSoooooooo...",  // y19
    "...ooooooooooooooooo...",  // y18
    "...ooooooooooooooooo...",  // y17
    "...ooooooooooooooooo...",  // y16
    "...ooooooooooooooooo...",  // y15
    "...ooooooooooooooooo...",  // y14
    "...ooooooooooooooooo...",  // y13
    "...ooooooooooooooooo...",  // y12
    "....ooooooooooooooo....",  // y11
    "....ooooooooooooooo....",  // y10
    ".....ooooooooooooo.....",  // y9
    ".....ooooooooooooo.....",  // y8
    "......ooooooooooo......",  // y7
    "......ooooooooooo......",  // y6
    ".......ooooooooo.......",  // y5
    ".......ooooooooo.......",  // y4
    ".......ooooooooo.......",  // y3
    ".......ooooooooo.......",  // y2
    ".......ooooooooo.......",  // y1
    ".......GGGGGGGGG.......",  // y0
});

// The funnel with 17 pole cells scattered inside, none touching another, so the floor stays
// one piece.
constexpr PatternCells<20, 23> PATTERN_17X17_TOPTOBOTTOM_FIXEDHOLE = Draw<20, 23>({
    "...ooooooooSoooooooo...",  // y19
    "...ooooooooooooooooo...",  // y18
    "...oooPooooPooooPooo...",  // y17
    "...ooooooooooooooooo...",  // y16
    "...oPoooPoooooPoooPo...",  // y15
    "...ooooooooooooooooo...",  // y14
    "...oooPooooPooooPooo...",  // y13
    "...ooooooooooooooooo...",  // y12
    "....ooooPoooooPoooo....",  // y11
    "....ooooooooooooooo....",  // y10
    ".....ooPoooPoooPoo.....",  // y9
    ".....ooooooooooooo.....",  // y8
    "......ooooooooooo......",  // y7
    "......oooPoooPooo......",  // y6
    ".......ooooooooo.......",  // y5
    ".......ooooooooo.......",  // y4
    ".......ooooooooo.......",  // y3
    ".......ooooooooo.......",  // y2
    ".......ooooooooo.......",  // y1
    ".......GGGGGGGGG.......",  // y0
});

// A 13-wide floor with goal columns down both sides and a goal row under it.
constexpr PatternCells<13, 15> PATTERN_15X13_3DIRECTION = Draw<13, 15>({
    "GoooooooooooooG",  // y12
    "GoooooooooooooG",  // y11
    "GoooooooooooooG",  // y10
    "GoooooooooooooG",  // y9
    "GoooooooooooooG",  // y8
    "GooooooSooooooG",  // y7
    "GoooooooooooooG",  // y6
    "GoooooooooooooG",  // y5
    "GoooooooooooooG",  // y4
    "GoooooooooooooG",  // y3
    "GoooooooooooooG",  // y2
    "GoooooooooooooG",  // y1
    ".GGGGGGGGGGGGG.",  // y0
});

// A 15-wide floor with goal columns down both sides and a goal row under it; two blank rows
// above and below.
constexpr PatternCells<19, 23> PATTERN_17X17_3DIRECTION = Draw<19, 23>({
    ".......................",  // y18
    ".......................",  // y17
    "...GoooooooooooooooG...",  // y16
    "...GoooooooooooooooG...",  // y15
    "...GoooooooooooooooG...",  // y14
    "...GoooooooooooooooG...",  // y13
    "...GoooooooooooooooG...",  // y12
    "...GoooooooooooooooG...",  // y11
    "...GoooooooSoooooooG...",  // y10
    "...GoooooooooooooooG...",  // y9
    "...GoooooooooooooooG...",  // y8
    "...GoooooooooooooooG...",  // y7
    "...GoooooooooooooooG...",  // y6
    "...GoooooooooooooooG...",  // y5
    "...GoooooooooooooooG...",  // y4
    "...GoooooooooooooooG...",  // y3
    "....GGGGGGGGGGGGGGG....",  // y2
    ".......................",  // y1
    ".......................",  // y0
});

// A two-wide frame down both sides, a full top row and bottom row, and a two-wide central
// spine with two wider blocks on it.
constexpr PatternCells<20, 24> PATTERN_17X17_EASY = Draw<20, 24>({
    "...oooooooSooooooooo....",  // y19
    "...oo.....oo......oo....",  // y18
    "...oo.....oo......oo....",  // y17
    "...oo.....oo......oo....",  // y16
    "...oo..oooooooo...oo....",  // y15
    "...oo..oooooooo...oo....",  // y14
    "...oo..oooooooo...oo....",  // y13
    "...oo..oooooooo...oo....",  // y12
    "...oo.....oo......oo....",  // y11
    "...oo.....oo......oo....",  // y10
    "...oo.....oo......oo....",  // y9
    "...oo.....oo......oo....",  // y8
    "...oo..oooooooo...oo....",  // y7
    "...oo..oooooooo...oo....",  // y6
    "...oo..oooooooo...oo....",  // y5
    "...oo..oooooooo...oo....",  // y4
    "...oo.....oo......oo....",  // y3
    "...oo.....oo......oo....",  // y2
    "...ooooooooooooooooo....",  // y1
    "......GGGGGGGGGG........",  // y0
});

// A top block, two two-wide corridors to an 11-wide middle block, two corridors to the goals.
constexpr PatternCells<20, 24> PATTERN_17X17_EASY2 = Draw<20, 24>({
    "......oooSoooooo........",  // y19
    "......oooooooooo........",  // y18
    "......oooooooooo........",  // y17
    "......oooooooooo........",  // y16
    ".......oo....oo.........",  // y15
    ".......oo....oo.........",  // y14
    ".......oo....oo.........",  // y13
    ".....ooooooooooo........",  // y12
    ".....ooooooooooo........",  // y11
    ".....ooooooooooo........",  // y10
    ".....ooooooooooo........",  // y9
    ".....ooooooooooo........",  // y8
    ".........oo..oo.........",  // y7
    ".........oo..oo.........",  // y6
    ".........oo..oo.........",  // y5
    ".........oo..oo.........",  // y4
    ".........oo..oo.........",  // y3
    "......GGGGGGGGGG........",  // y2
    "........................",  // y1
    "........................",  // y0
});

// Played on odd stages.
constexpr PatternCells<21, 24> PATTERN_17X17_EASY3 = Draw<21, 24>({
    "..............ooooo.....",  // y20
    "..............ooooo.....",  // y19
    "........Soooooooooo.....",  // y18
    "........ooooooooooo.....",  // y17
    ".......ooo....oooo......",  // y16
    ".......oo......oo.......",  // y15
    ".......oo......oo.......",  // y14
    ".......oo......oo.......",  // y13
    ".......oo......oo.......",  // y12
    ".....ooooooooooooo......",  // y11
    ".....ooooooooooooo......",  // y10
    ".....ooooooooooooo......",  // y9
    ".....ooooooooooooo......",  // y8
    ".....ooooooooooooo......",  // y7
    ".........oo..oo.........",  // y6
    ".........oo..oo.........",  // y5
    ".........oo..oo.........",  // y4
    ".........oo..oo.........",  // y3
    "......GGGGGGGGGG........",  // y2
    "........................",  // y1
    "........................",  // y0
});

// Played on even stages: Pattern_17x17_Easy3 with two start cells in row y 17.
constexpr PatternCells<21, 24> PATTERN_17X17_EASY4 = Draw<21, 24>({
    "..............ooooo.....",  // y20
    "..............ooooo.....",  // y19
    "........ooooooooooo.....",  // y18
    "........SooooooSooo.....",  // y17
    ".......ooo....oooo......",  // y16
    ".......oo......oo.......",  // y15
    ".......oo......oo.......",  // y14
    ".......oo......oo.......",  // y13
    ".......oo......oo.......",  // y12
    ".....ooooooooooooo......",  // y11
    ".....ooooooooooooo......",  // y10
    ".....ooooooooooooo......",  // y9
    ".....ooooooooooooo......",  // y8
    ".....ooooooooooooo......",  // y7
    ".........oo..oo.........",  // y6
    ".........oo..oo.........",  // y5
    ".........oo..oo.........",  // y4
    ".........oo..oo.........",  // y3
    "......GGGGGGGGGG........",  // y2
    "........................",  // y1
    "........................",  // y0
});

// Pattern_17x17_Easy3 widened by a strip along the top left and a two-wide path down the left
// edge that turns into the goal row.
constexpr PatternCells<21, 24> PATTERN_17X17_EASY3_AD = Draw<21, 24>({
    "ooooooooooooooooooo.....",  // y20
    "ooooooooSoooooooooo.....",  // y19
    "oo......ooooooooooo.....",  // y18
    "oo......ooooooooooo.....",  // y17
    "oo.....ooo....oooo......",  // y16
    "oo.....oo......oo.......",  // y15
    "oo.....oo......oo.......",  // y14
    "oo.....oo......oo.......",  // y13
    "oo.....oo......oo.......",  // y12
    "oo...ooooooooooooo......",  // y11
    "oo...ooooooooooooo......",  // y10
    "oo...ooooooooooooo......",  // y9
    "oo...ooooooooooooo......",  // y8
    "oo...ooooooooooooo......",  // y7
    "oo.......oo..oo.........",  // y6
    "oo.......oo..oo.........",  // y5
    "oo.......oo..oo.........",  // y4
    "oooooo...oo..oo.........",  // y3
    "ooooooGGGGGGGGGG........",  // y2
    "........................",  // y1
    "........................",  // y0
});

// A 39-wide floor in a blank border; its bottom row is floor beside the 15 goal cells.
constexpr PatternCells<40, 41> PATTERN_32X32_TOPTOBOTTOM = Draw<40, 41>({
    ".........................................",  // y39
    ".ooooooooooooooooooSoooooooooooooooooooo.",  // y38
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y37
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y36
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y35
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y34
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y33
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y32
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y31
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y30
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y29
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y28
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y27
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y26
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y25
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y24
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y23
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y22
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y21
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y20
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y19
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y18
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y17
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y16
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y15
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y14
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y13
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y12
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y11
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y10
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y9
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y8
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y7
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y6
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y5
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y4
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y3
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y2
    ".ooooooooooooooooooooooooooooooooooooooo.",  // y1
    ".oooooooooooGGGGGGGGGGGGGGGooooooooooooo.",  // y0
});

// A 9-wide, 19-deep floor entered from its left edge; goals down its right edge and along the
// rows above and below it.
constexpr PatternCells<21, 11> PATTERN_9X17_LEFTTORIGHT = Draw<21, 11>({
    ".GGGGGGGGG.",  // y20
    ".oooooooooG",  // y19
    ".oooooooooG",  // y18
    ".oooooooooG",  // y17
    ".oooooooooG",  // y16
    ".oooooooooG",  // y15
    ".oooooooooG",  // y14
    ".oooooooooG",  // y13
    ".oooooooooG",  // y12
    ".oooooooooG",  // y11
    ".SooooooooG",  // y10
    ".oooooooooG",  // y9
    ".oooooooooG",  // y8
    ".oooooooooG",  // y7
    ".oooooooooG",  // y6
    ".oooooooooG",  // y5
    ".oooooooooG",  // y4
    ".oooooooooG",  // y3
    ".oooooooooG",  // y2
    ".oooooooooG",  // y1
    ".GGGGGGGGG.",  // y0
});
}  // namespace

constinit const TilePattern TilePatternData::Pattern_9x9 = MakePattern("Pattern_9x9", PATTERN_9X9);
constinit const TilePattern TilePatternData::Pattern_9x17_TopToBottom =
    MakePattern("Pattern_9x17_TopToBottom", PATTERN_9X17_TOPTOBOTTOM);
constinit const TilePattern TilePatternData::Pattern_17x17_TopToBottom =
    MakePattern("Pattern_17x17_TopToBottom", PATTERN_17X17_TOPTOBOTTOM);
constinit const TilePattern TilePatternData::Pattern_17x17_TopToBottom_FixedHole =
    MakePattern("Pattern_17x17_TopToBottom_FixedHole", PATTERN_17X17_TOPTOBOTTOM_FIXEDHOLE);
constinit const TilePattern TilePatternData::Pattern_15x13_3Direction =
    MakePattern("Pattern_15x13_3Direction", PATTERN_15X13_3DIRECTION);
constinit const TilePattern TilePatternData::Pattern_17x17_3Direction =
    MakePattern("Pattern_17x17_3Direction", PATTERN_17X17_3DIRECTION);
constinit const TilePattern TilePatternData::Pattern_17x17_Easy =
    MakePattern("Pattern_17x17_Easy", PATTERN_17X17_EASY);
constinit const TilePattern TilePatternData::Pattern_17x17_Easy2 =
    MakePattern("Pattern_17x17_Easy2", PATTERN_17X17_EASY2);
constinit const TilePattern TilePatternData::Pattern_17x17_Easy3 =
    MakePattern("Pattern_17x17_Easy3", PATTERN_17X17_EASY3);
constinit const TilePattern TilePatternData::Pattern_17x17_Easy4 =
    MakePattern("Pattern_17x17_Easy4", PATTERN_17X17_EASY4);
constinit const TilePattern TilePatternData::Pattern_17x17_Easy3_ad =
    MakePattern("Pattern_17x17_Easy3_ad", PATTERN_17X17_EASY3_AD);
constinit const TilePattern TilePatternData::Pattern_32x32_TopToBottom =
    MakePattern("Pattern_32x32_TopToBottom", PATTERN_32X32_TOPTOBOTTOM);
constinit const TilePattern TilePatternData::Pattern_9x17_LeftToRight =
    MakePattern("Pattern_9x17_LeftToRight", PATTERN_9X17_LEFTTORIGHT);

namespace {

constexpr std::array<const TilePattern*, TilePatternData::PATTERN_COUNT> ALL_PATTERNS{
    &TilePatternData::Pattern_9x9,
    &TilePatternData::Pattern_9x17_TopToBottom,
    &TilePatternData::Pattern_17x17_TopToBottom,
    &TilePatternData::Pattern_17x17_TopToBottom_FixedHole,
    &TilePatternData::Pattern_15x13_3Direction,
    &TilePatternData::Pattern_17x17_3Direction,
    &TilePatternData::Pattern_17x17_Easy,
    &TilePatternData::Pattern_17x17_Easy2,
    &TilePatternData::Pattern_17x17_Easy3,
    &TilePatternData::Pattern_17x17_Easy4,
    &TilePatternData::Pattern_17x17_Easy3_ad,
    &TilePatternData::Pattern_32x32_TopToBottom,
    &TilePatternData::Pattern_9x17_LeftToRight,
};

}  // namespace

std::span<const TilePattern* const> TilePatternData::All() {
    return ALL_PATTERNS;
}

const TilePattern* TilePatternData::Find(std::string_view name) {
    for (const TilePattern* pattern : ALL_PATTERNS) {
        if (pattern->Name() == name) {
            return pattern;
        }
    }
    return nullptr;
}

}  // namespace Project
