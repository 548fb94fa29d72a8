#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/board/TilePattern.h"

namespace Project {

// A board made by the generator: its cells, owned, and a pattern over them. It stays where it
// was made (the pattern points into it), so it is handed around by pointer.
class GeneratedBoard {
public:
    GeneratedBoard(std::string name, int width, int height, std::vector<std::uint8_t> cells);
    GeneratedBoard(const GeneratedBoard&) = delete;
    GeneratedBoard& operator=(const GeneratedBoard&) = delete;

    const TilePattern& Pattern() const { return _pattern; }
    // One text per array row, first row first, in the drawn patterns' legend ('.' blank,
    // 'o' walkable, 'S' start, 'G' goal, 'P' pole).
    std::vector<std::string> Rows() const;
    // The reverse of Rows; none when a row has another length or an unknown character.
    static std::unique_ptr<GeneratedBoard> FromRows(std::string name,
                                                    const std::vector<std::string>& rows);

private:
    std::string _name;
    std::vector<std::uint8_t> _cells;
    TilePattern _pattern;
};

// Makes boards of the shapes the built-in ones have, from a seed alone (plain integer
// arithmetic, so every build makes the same board): a block at the top holding one or two start
// cells, then blocks and two-wide corridors down to two-wide legs that stand on a goal row, with
// a few holes punched where the floor stays whole. Every board it makes has a walk from each
// start to a goal.
class BoardGenerator {
public:
    // Rows x columns of every generated board, those of the played stage boards.
    static constexpr int WIDTH = 24;
    static constexpr int HEIGHT = 21;

    static std::unique_ptr<GeneratedBoard> Generate(std::uint64_t seed, std::string name);
};

}  // namespace Project
