#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "game/board/TileId.h"
#include "game/board/TilePoint.h"

namespace Project {

// A read-only view of one built-in board pattern: rows x columns cell codes stored row by row,
// first array row first. The first array row is the top of the board (y = height - 1), so the
// code of tile point (x, y) sits at array row height - 1 - y, column x.
//
// Patterns are compared by identity (the scene keeps a reference to the one it plays), so the
// type cannot be copied.
class TilePattern {
public:
    constexpr TilePattern(std::string_view name, int width, int height, const std::uint8_t* cells)
        : _name(name), _width(width), _height(height), _cells(cells) {}
    TilePattern(const TilePattern&) = delete;
    TilePattern& operator=(const TilePattern&) = delete;

    // The name of the pattern's field in TilePatternData, e.g. "Pattern_17x17_Easy3".
    constexpr std::string_view Name() const { return _name; }
    // Columns.
    constexpr int Width() const { return _width; }
    // Rows.
    constexpr int Height() const { return _height; }

    constexpr bool Contains(int x, int y) const {
        return x >= 0 && y >= 0 && x < _width && y < _height;
    }
    constexpr bool Contains(TilePoint point) const { return Contains(point.x, point.y); }

    // The raw code of tile point (x, y); a point off the pattern reads as Blank, so a stray
    // neighbour query finds no floor instead of reading outside the array.
    constexpr std::uint8_t CodeAt(int x, int y) const {
        if (!Contains(x, y)) {
            return static_cast<std::uint8_t>(TileId::Blank);
        }
        return _cells[static_cast<std::size_t>((_height - 1 - y) * _width + x)];
    }
    constexpr TileId GetTileId(int x, int y) const { return static_cast<TileId>(CodeAt(x, y)); }
    constexpr TileId GetTileId(TilePoint point) const { return GetTileId(point.x, point.y); }

    // All codes in array order (first array row first).
    constexpr std::span<const std::uint8_t> Cells() const {
        return {_cells, static_cast<std::size_t>(_width * _height)};
    }

private:
    std::string_view _name;
    int _width;
    int _height;
    const std::uint8_t* _cells;
};

}  // namespace Project
