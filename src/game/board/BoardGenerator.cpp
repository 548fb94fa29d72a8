/*
 * Builds boards from a seed and converts cells to and from rows of text. Generate carves floor
 * into a blank Grid from the goal row upward, drawing each choice from one SeededRandom, then
 * moves the cells into a GeneratedBoard. Adding, dropping or reordering a draw therefore changes
 * the boards that existing seeds give. A flood over the finished grid decides whether the punched
 * holes may stay.
 */
#include "game/board/BoardGenerator.h"

#include <algorithm>
#include <utility>

#include "game/board/HexGrid.h"
#include "game/board/TileId.h"

namespace Project {

namespace {

// SplitMix64: small, fast and the same on every platform.
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : _state(seed) {}
    std::uint64_t Next() {
        // The state advances before it is mixed, and the unsigned arithmetic wraps by definition,
        // which keeps the sequence identical everywhere.
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // From `low` to `high`, both included.
    int Range(int low, int high) {
        // Range(3, 5) has a span of 3 and gives 3, 4 or 5. `high` must not be below `low`: one
        // below would make the span 0 and the modulo undefined.
        const auto span = static_cast<std::uint64_t>(high - low + 1);
        return low + static_cast<int>(Next() % span);
    }

private:
    std::uint64_t _state;
};

constexpr std::uint8_t BLANK = static_cast<std::uint8_t>(TileId::Blank);
constexpr std::uint8_t WALKABLE = static_cast<std::uint8_t>(TileId::Walkable);
constexpr std::uint8_t START = static_cast<std::uint8_t>(TileId::Start);
constexpr std::uint8_t GOAL = static_cast<std::uint8_t>(TileId::Goal);

// FromRows reads the same letters back, so a new tile kind needs a case in both. The '?' for an
// unlisted code is a character FromRows refuses.
char SymbolOf(std::uint8_t code) {
    switch (static_cast<TileId>(code)) {
        case TileId::Blank:
            return '.';
        case TileId::Walkable:
            return 'o';
        case TileId::Start:
            return 'S';
        case TileId::Goal:
            return 'G';
        case TileId::Pole:
            return 'P';
    }
    return '?';
}

// Cells addressed by tile point, y counted up from the last array row.
class Grid {
public:
    Grid()
        : _cells(static_cast<std::size_t>(BoardGenerator::WIDTH * BoardGenerator::HEIGHT), BLANK) {}
    std::uint8_t& At(int x, int y) {
        // Flips y into the array row: y 2 lies in row 21 - 1 - 2 = 18, so its cells start at index
        // 432. Nothing checks the range, so callers must stay inside the board.
        return _cells[static_cast<std::size_t>(
            (BoardGenerator::HEIGHT - 1 - y) * BoardGenerator::WIDTH + x)];
    }
    // Both ends are included, and whatever the cells held is overwritten, so starts have to be
    // placed after the last Fill around them.
    void Fill(int x0, int x1, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                At(x, y) = WALKABLE;
            }
        }
    }
    std::vector<std::uint8_t>& Cells() { return _cells; }

private:
    std::vector<std::uint8_t> _cells;
};

// Whether every start reaches a goal over the inside floor, by hex neighbours.
bool EveryStartReachesAGoal(Grid& grid) {
    const int w = BoardGenerator::WIDTH;
    const int h = BoardGenerator::HEIGHT;
    std::vector<char> reached(static_cast<std::size_t>(w * h), 0);
    std::vector<TilePoint> stack;
    // The flood starts from all goals at once and runs backwards, so a single pass answers for
    // every start.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (grid.At(x, y) == GOAL) {
                stack.push_back({x, y});
                reached[static_cast<std::size_t>(y * w + x)] = 1;
            }
        }
    }
    while (!stack.empty()) {
        const TilePoint point = stack.back();
        stack.pop_back();
        for (const TilePoint next : HexGrid::GetNeighborTilePoints(point)) {
            // This has to come before At, since neighbours of edge cells can lie off the board.
            if (next.x < 0 || next.y < 0 || next.x >= w || next.y >= h) {
                continue;
            }
            const std::uint8_t code = grid.At(next.x, next.y);
            char& seen = reached[static_cast<std::size_t>(next.y * w + next.x)];
            // Blank and pole cells stop the flood, while starts let it through. Marking a cell
            // when it is pushed keeps it from being pushed twice.
            if (seen == 0 && (code == WALKABLE || code == START)) {
                seen = 1;
                stack.push_back(next);
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (grid.At(x, y) == START && reached[static_cast<std::size_t>(y * w + x)] == 0) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// The pattern is built from the members, not from the parameters, which have been moved from by
// then. This relies on _name and _cells being declared before _pattern. The cells must number
// width * height, which is not checked here.
GeneratedBoard::GeneratedBoard(std::string name, int width, int height,
                               std::vector<std::uint8_t> cells)
    : _name(std::move(name)),
      _cells(std::move(cells)),
      _pattern(_name, width, height, _cells.data()) {}

std::vector<std::string> GeneratedBoard::Rows() const {
    std::vector<std::string> rows;
    for (int row = 0; row < _pattern.Height(); ++row) {
        std::string text;
        for (int x = 0; x < _pattern.Width(); ++x) {
            text += SymbolOf(_cells[static_cast<std::size_t>(row * _pattern.Width() + x)]);
        }
        rows.push_back(std::move(text));
    }
    return rows;
}

std::unique_ptr<GeneratedBoard> GeneratedBoard::FromRows(std::string name,
                                                         const std::vector<std::string>& rows) {
    if (rows.empty() || rows.front().empty()) {
        return nullptr;
    }
    const std::size_t width = rows.front().size();
    std::vector<std::uint8_t> cells;
    for (const std::string& row : rows) {
        // Equal lengths are what make row * width + x find the right cell in the flat list.
        if (row.size() != width) {
            return nullptr;
        }
        for (const char c : row) {
            switch (c) {
                case '.':
                    cells.push_back(BLANK);
                    break;
                case 'o':
                    cells.push_back(WALKABLE);
                    break;
                case 'S':
                    cells.push_back(START);
                    break;
                case 'G':
                    cells.push_back(GOAL);
                    break;
                case 'P':
                    cells.push_back(static_cast<std::uint8_t>(TileId::Pole));
                    break;
                default:
                    return nullptr;
            }
        }
    }
    return std::make_unique<GeneratedBoard>(std::move(name), static_cast<int>(width),
                                            static_cast<int>(rows.size()), std::move(cells));
}

std::unique_ptr<GeneratedBoard> BoardGenerator::Generate(std::uint64_t seed, std::string name) {
    SeededRandom random(seed);
    Grid grid;
    // Columns 4 to 19 hold the floor; the rest is the blank border the built-in boards have.
    constexpr int LEFT = 4;
    constexpr int RIGHT = 19;
    constexpr int GOAL_Y = 2;

    // The legs: two two-wide columns from the goal row up, a gap between them.
    const int legHeight = random.Range(3, 5);
    // At least LEFT + 3, so that the goal row, which begins three cells left of this leg, starts
    // no further left than LEFT.
    const int leftLeg = random.Range(LEFT + 3, 10);
    // The legs are two wide, so an offset of 3 to 6 leaves a gap of 1 to 4 columns.
    const int rightLeg = leftLeg + random.Range(3, 6);
    const int legTop = GOAL_Y + legHeight;
    grid.Fill(leftLeg, leftLeg + 1, GOAL_Y + 1, legTop);
    grid.Fill(rightLeg, rightLeg + 1, GOAL_Y + 1, legTop);
    for (int x = leftLeg - 3; x <= rightLeg + 4; ++x) {
        grid.At(x, GOAL_Y) = GOAL;
    }

    // Sections upward: blocks spanning both legs, joined by two-wide corridors that stand over
    // the legs' span (so every block above reaches them). The top block, with the start cells,
    // keeps at least two rows.
    std::vector<TilePoint> holesPunched;
    constexpr int TOP = HEIGHT - 2;
    int y = legTop + 1;
    const int sections = random.Range(0, 2);
    for (int s = 0; s < sections; ++s) {
        const int blockHeight = random.Range(2, 4);
        const int corridorHeight = random.Range(2, 4);
        // Stops while the top block can still have two rows. TOP is 19, so from y 12 a block of 3
        // and a corridor of 3 end at 18 and fit, leaving rows 18 and 19; one row more would not.
        if (y + blockHeight + corridorHeight > TOP - 1) {
            break;
        }
        // The block reaches at least from leftLeg to rightLeg + 1, so it covers both legs below
        // and either kind of corridor above.
        const int x0 = random.Range(LEFT, leftLeg);
        const int x1 = random.Range(rightLeg + 1, RIGHT);
        grid.Fill(x0, x1, y, y + blockHeight - 1);
        // Holes inside the block, kept only where every start will still have its way.
        const int holes = random.Range(0, 3);
        for (int hole = 0; hole < holes; ++hole) {
            // The block's two side columns are never punched.
            const int hx = random.Range(x0 + 1, x1 - 1);
            const int hy = random.Range(y, y + blockHeight - 1);
            // False only when an earlier hole already took this cell, so each hole is recorded
            // once.
            if (grid.At(hx, hy) == WALKABLE) {
                grid.At(hx, hy) = BLANK;
                holesPunched.push_back({hx, hy});
            }
        }
        y += blockHeight;
        // Mostly two corridors, one over each leg; now and then a single one anywhere between.
        if (random.Range(0, 2) > 0) {
            grid.Fill(leftLeg, leftLeg + 1, y, y + corridorHeight - 1);
            grid.Fill(rightLeg, rightLeg + 1, y, y + corridorHeight - 1);
        } else {
            // The second column is at most rightLeg + 1, still within the narrowest block above.
            const int cx = random.Range(leftLeg, rightLeg);
            grid.Fill(cx, cx + 1, y, y + corridorHeight - 1);
        }
        y += corridorHeight;
    }
    const int t0 = random.Range(LEFT, leftLeg);
    const int t1 = random.Range(rightLeg + 1, RIGHT);
    grid.Fill(t0, t1, y, TOP);
    const int starts = random.Range(1, 2);
    const int startY = TOP - random.Range(0, 1);
    // Two starts share a row, so each gets its own half and they cannot coincide. With t0 7 and t1
    // 17 the middle is 12: the first falls in 7 to 12, the second in 13 to 17.
    const int middle = (t0 + t1) / 2;
    grid.At(random.Range(t0, middle), startY) = START;
    if (starts == 2) {
        grid.At(random.Range(middle + 1, t1), startY) = START;
    }
    if (!EveryStartReachesAGoal(grid)) {
        // A hole cut the way (the shape itself always joins up): the floor stays whole.
        for (const TilePoint hole : holesPunched) {
            grid.At(hole.x, hole.y) = WALKABLE;
        }
    }
    return std::make_unique<GeneratedBoard>(std::move(name), WIDTH, HEIGHT,
                                            std::move(grid.Cells()));
}

}  // namespace Project
