#include "pathfinding/AgentGrid.h"

#include <array>
#include <cstddef>

#include "engine/BitCast.h"

namespace Pathfinding {

namespace {

constexpr float MIN_CELL_SIZE = 1.0e-3f;
// Fine cells across the usual query range: about one or two points to a fine cell in a crowd
// that keeps its discs apart, so a query reads little beyond its nearest neighbours.
constexpr float FINE_CELLS_PER_CELL = 4.0f;
// The widening of a fine cell: a fixed share of the cell, and a share that grows with the number of
// cells for the rounding of offsets and their products with the inverse cell size, which grows
// with the offset.
constexpr float FINE_MARGIN = 1.0e-3f;
constexpr float FINE_MARGIN_PER_INDEX = 1.0e-6f;

// The cell size for `wanted` cells of `size` when at most `maxCells` may be used.
float Coarsened(float size, const glm::vec2& extent, float maxCells) {
    const float wanted = (extent.x / size + 1.0f) * (extent.y / size + 1.0f);
    if (wanted > maxCells) {
        size *= std::sqrt(wanted / maxCells) * 1.01f;
    }
    return size;
}

constexpr std::uint64_t EMPTY_KEY = std::numeric_limits<std::uint64_t>::max();

std::uint64_t KeyOf(float distanceSquared, std::uint32_t rank) {
    // Squared distances are never negative, so their bits sort as the values do (NaN above all).
    return (static_cast<std::uint64_t>(Engine::BitCast<std::uint32_t>(distanceSquared)) << 32) |
           rank;
}

// A sorted list of keys of any length, kept in the grid's buffer. A key below the last one kept
// (or an empty slot's) displaces it; a long list is not worth passing over for the others.
class KeyList {
public:
    KeyList(std::vector<std::uint64_t>& keys, std::size_t length) : _keys(keys) {
        _keys.assign(length, EMPTY_KEY);
    }
    void Offer(std::uint64_t key) {
        if (key >= _keys.back()) {
            return;
        }
        // Each slot takes the key before it, the new key or its own, whichever belongs there:
        // the same steps wherever the key goes, so nothing hangs on a guessed branch.
        std::uint64_t* keys = _keys.data();
        for (std::size_t i = _keys.size() - 1; i > 0; --i) {
            const std::uint64_t before = keys[i - 1];
            const std::uint64_t own = keys[i] > key ? key : keys[i];
            keys[i] = before > key ? before : own;
        }
        keys[0] = keys[0] > key ? key : keys[0];
    }
    std::uint64_t Last() const { return _keys.back(); }
    std::span<const std::uint64_t> Keys() { return _keys; }

private:
    std::vector<std::uint64_t>& _keys;
};

// The list of ten, the neighbour count the avoidance asks for unless told otherwise, written
// out slot by slot with no loop to count and no buffer behind a pointer. The first ten keys
// offered are taken as they come and sorted once, which costs a third of placing each in turn.
class TenKeyList {
public:
    static constexpr std::size_t SIZE = 10;

    TenKeyList() { _keys.fill(EMPTY_KEY); }
    // Any key: one at or above the last leaves every slot as it was, and the empty key, taken
    // among the first, sorts last and is displaced like an empty slot. About every other point
    // read after the list fills gets in, a coin toss that a branch would guess wrong half the
    // time; the ten steps cost less.
    void Offer(std::uint64_t key) {
        if (_taken < SIZE) {
            _keys[_taken++] = key;
            if (_taken == SIZE) {
                Sort();
            }
            return;
        }
        Place(key, std::make_index_sequence<SIZE - 1>());
    }
    std::uint64_t Last() const { return _taken < SIZE ? EMPTY_KEY : _keys[SIZE - 1]; }
    std::span<const std::uint64_t> Keys() {
        if (_taken < SIZE) {
            Sort();  // the empty slots go last
        }
        return _keys;
    }

private:
    // Each slot takes the key before it, the new key or its own, whichever belongs there, from
    // the last slot down so that each reads the slot before it unchanged.
    template <std::size_t... I>
    void Place(std::uint64_t key, std::index_sequence<I...>) {
        (Shift<SIZE - 1 - I>(key), ...);
        _keys[0] = _keys[0] > key ? key : _keys[0];
    }
    template <std::size_t Slot>
    void Shift(std::uint64_t key) {
        const std::uint64_t before = _keys[Slot - 1];
        const std::uint64_t own = _keys[Slot] > key ? key : _keys[Slot];
        _keys[Slot] = before > key ? before : own;
    }
    template <std::size_t A, std::size_t B>
    void Order() {
        const std::uint64_t a = _keys[A];
        const std::uint64_t b = _keys[B];
        _keys[A] = a < b ? a : b;
        _keys[B] = a < b ? b : a;
    }
    // A sorting network for ten (29 comparisons, each pair put in order).
    void Sort() {
        Order<4, 9>(), Order<3, 8>(), Order<2, 7>(), Order<1, 6>(), Order<0, 5>();
        Order<1, 4>(), Order<6, 9>(), Order<0, 3>(), Order<5, 8>(), Order<0, 2>();
        Order<3, 6>(), Order<7, 9>(), Order<0, 1>(), Order<2, 4>(), Order<5, 7>();
        Order<8, 9>(), Order<1, 2>(), Order<4, 6>(), Order<7, 8>(), Order<3, 5>();
        Order<2, 5>(), Order<6, 8>(), Order<1, 3>(), Order<4, 7>(), Order<2, 3>();
        Order<6, 7>(), Order<3, 4>(), Order<5, 6>(), Order<4, 5>();
    }

    std::array<std::uint64_t, SIZE> _keys;
    std::size_t _taken = 0;
};

}  // namespace

void AgentGrid::Build(std::span<const glm::vec2> positions, float cellSize) {
    const std::size_t count = positions.size();
    if (count == 0) {
        _columns = 0;
        _rows = 0;
        _fineColumns = 0;
        _fineRows = 0;
        return;
    }
    glm::vec2 low(0.0f);
    glm::vec2 high(0.0f);
    bool first = true;
    for (const glm::vec2& p : positions) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            continue;  // lands in cell 0 below; it cannot be anybody's neighbour anyway
        }
        low = first ? p : glm::min(low, p);
        high = first ? p : glm::max(high, p);
        first = false;
    }
    const float requested = std::max(cellSize, MIN_CELL_SIZE);
    const glm::vec2 extent = high - low;
    // Keep the cell count in proportion to the points, so a few scattered far apart cost little.
    const float maxCells = static_cast<float>(std::max<std::size_t>(4 * count, 64));
    const float size = Coarsened(requested, extent, maxCells);
    _origin = low;
    _inverseCellSize = 1.0f / size;
    _columns = static_cast<int>(extent.x * _inverseCellSize) + 1;
    _rows = static_cast<int>(extent.y * _inverseCellSize) + 1;

    const auto cells = static_cast<std::size_t>(_columns) * static_cast<std::size_t>(_rows);
    _cellStart.assign(cells + 1, 0);
    _cellOf.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec2 offset = positions[i] - _origin;
        const int cell = CellIndex(offset.x, _columns) + CellIndex(offset.y, _rows) * _columns;
        _cellOf[i] = cell;
        ++_cellStart[static_cast<std::size_t>(cell) + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) {
        _cellStart[c + 1] += _cellStart[c];
    }
    _items.resize(count);
    _sorted.resize(count);
    _rankOf.resize(count);
    // Filling from each cell's start in index order keeps the sort stable; the starts are
    // restored afterwards by walking the cells back.
    for (std::size_t i = 0; i < count; ++i) {
        const auto cell = static_cast<std::size_t>(_cellOf[i]);
        const auto slot = static_cast<std::size_t>(_cellStart[cell]++);
        _items[slot] = static_cast<int>(i);
        _sorted[slot] = positions[i];
        _rankOf[i] = static_cast<std::uint32_t>(slot);
    }
    for (std::size_t c = cells; c > 0; --c) {
        _cellStart[c] = _cellStart[c - 1];
    }
    _cellStart[0] = 0;

    // The fine layout: the same origin and smaller cells, but no more than one for every two
    // points, so a crowd spread thin reads a few rows of a few points rather than many empty ones.
    const float maxFineCells = static_cast<float>(std::max<std::size_t>(count / 2, 64));
    _fineCellSize =
        Coarsened(std::max(requested / FINE_CELLS_PER_CELL, MIN_CELL_SIZE), extent, maxFineCells);
    _fineInverseCellSize = 1.0f / _fineCellSize;
    _fineColumns = static_cast<int>(extent.x * _fineInverseCellSize) + 1;
    _fineRows = static_cast<int>(extent.y * _fineInverseCellSize) + 1;
    _fineMargin =
        _fineCellSize * (FINE_MARGIN + FINE_MARGIN_PER_INDEX *
                                           static_cast<float>(std::max(_fineColumns, _fineRows)));
    const auto fineCells =
        static_cast<std::size_t>(_fineColumns) * static_cast<std::size_t>(_fineRows);
    _fineCellStart.assign(fineCells + 1, 0);
    _fineCellOf.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec2 offset = positions[i] - _origin;
        const int cell =
            FineIndex(offset.x, _fineColumns) + FineIndex(offset.y, _fineRows) * _fineColumns;
        _fineCellOf[i] = cell;
        ++_fineCellStart[static_cast<std::size_t>(cell) + 1];
    }
    for (std::size_t c = 0; c < fineCells; ++c) {
        _fineCellStart[c + 1] += _fineCellStart[c];
    }
    _finePoints.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto cell = static_cast<std::size_t>(_fineCellOf[i]);
        const auto slot = static_cast<std::size_t>(_fineCellStart[cell]++);
        _finePoints[slot] = {positions[i], _rankOf[i]};
    }
    for (std::size_t c = fineCells; c > 0; --c) {
        _fineCellStart[c] = _fineCellStart[c - 1];
    }
    _fineCellStart[0] = 0;
}

void AgentGrid::FindNearest(const glm::vec2& centre, float range, std::size_t count, int self,
                            std::vector<std::pair<float, int>>& nearest) const {
    nearest.clear();
    const float rangeSquared = range * range;
    // No squared distance lies below zero (or NaN), and none from a centre that is not finite is
    // a number below anything.
    if (count == 0 || _columns == 0 || !(rangeSquared > 0.0f) || !std::isfinite(centre.x) ||
        !std::isfinite(centre.y)) {
        return;
    }
    // The cells ForEachNear visits. Every point nearer than the range lies in them: rounding
    // keeps the order of values, so a point less than the range away along an axis never falls
    // outside the rounded ends of the square. A negative range turns the square inside out, and
    // the scan reads nothing unless both ends fall in one cell, which then holds the square.
    const int x0 = CellIndex(centre.x - range - _origin.x, _columns);
    const int x1 = CellIndex(centre.x + range - _origin.x, _columns);
    const int z0 = CellIndex(centre.y - range - _origin.y, _rows);
    const int z1 = CellIndex(centre.y + range - _origin.y, _rows);
    if (x0 > x1 || z0 > z1) {
        return;
    }
    const std::uint32_t selfRank = self >= 0 && static_cast<std::size_t>(self) < _rankOf.size()
                                       ? _rankOf[static_cast<std::size_t>(self)]
                                       : std::numeric_limits<std::uint32_t>::max();
    if (count == TenKeyList::SIZE) {
        TenKeyList list;
        Search(centre, range, selfRank, list, nearest);
    } else {
        KeyList list(_keys, std::min(count, _items.size()));
        Search(centre, range, selfRank, list, nearest);
    }
}

template <class List>
void AgentGrid::Search(const glm::vec2& centre, float range, std::uint32_t selfRank, List& list,
                       std::vector<std::pair<float, int>>& nearest) const {
    // Empty slots hold a key above every other; a point must come before the last slot's key
    // and lie nearer than the range.
    const std::uint64_t rangeKey = KeyOf(range * range, 0);
    std::uint64_t bound = rangeKey;
    const auto boundDistance = [&bound] {
        return Engine::BitCast<float>(static_cast<std::uint32_t>(bound >> 32));
    };
    const glm::vec2 offset = centre - _origin;
    const int cx = FineIndex(offset.x, _fineColumns);
    const int cz = FineIndex(offset.y, _fineRows);
    // Reads the points of fine cells first..last of row z, which lie side by side.
    const auto scanCells = [&](int z, int first, int last) {
        const auto rowStart = static_cast<std::size_t>(z) * static_cast<std::size_t>(_fineColumns);
        const int end = _fineCellStart[rowStart + static_cast<std::size_t>(last) + 1];
        for (int k = _fineCellStart[rowStart + static_cast<std::size_t>(first)]; k < end; ++k) {
            const FinePoint& point = _finePoints[static_cast<std::size_t>(k)];
            const glm::vec2 toPoint = point.position - centre;
            const std::uint64_t key = KeyOf(glm::dot(toPoint, toPoint), point.rank);
            // Out of range, or the query's own: the empty key, which changes nothing.
            const std::uint64_t away =
                static_cast<std::uint64_t>(key >= rangeKey) | (point.rank == selfRank);
            list.Offer(key | (0 - away));
        }
        bound = std::min(list.Last(), rangeKey);
    };
    // The block of cells around the centre's first, so that the list fills with near points and
    // the bound shrinks before the rest is read.
    const int blockLeft = std::max(cx - 1, 0);
    const int blockRight = std::min(cx + 1, _fineColumns - 1);
    const int blockLow = std::max(cz - 1, 0);
    const int blockHigh = std::min(cz + 1, _fineRows - 1);
    for (int z = blockLow; z <= blockHigh; ++z) {
        scanCells(z, blockLeft, blockRight);
    }
    // Then rows outward from the centre's, each over the cells it has within the bound (less
    // the block); a side stops at its first row wholly beyond the bound.
    const auto scanRow = [&](int z) {
        const float gapZ = FineGap(offset.y, z, _fineRows);
        const float left = boundDistance() - gapZ * gapZ;
        if (!(left >= 0.0f)) {
            return false;
        }
        const auto within = [&](int x) {
            const float gapX = FineGap(offset.x, x, _fineColumns);
            return gapX * gapX + gapZ * gapZ <= boundDistance();
        };
        // The gaps grow with the distance from the centre's column, so the cells within the bound
        // lie side by side around it: step out from the block, or from the centre's cell, until
        // one lies beyond.
        const bool inBlock = z >= blockLow && z <= blockHigh;
        int first = inBlock ? blockLeft : cx;
        int last = inBlock ? blockRight : cx;
        while (first > 0 && within(first - 1)) {
            --first;
        }
        while (last < _fineColumns - 1 && within(last + 1)) {
            ++last;
        }
        if (!inBlock) {
            scanCells(z, first, last);
            return true;
        }
        if (first < blockLeft) {
            scanCells(z, first, blockLeft - 1);
        }
        if (last > blockRight) {
            scanCells(z, blockRight + 1, last);
        }
        return true;
    };
    scanRow(cz);
    bool below = true;
    bool above = true;
    for (int step = 1; below || above; ++step) {
        below = below && cz - step >= 0 && scanRow(cz - step);
        above = above && cz + step < _fineRows && scanRow(cz + step);
    }
    for (const std::uint64_t key : list.Keys()) {
        if (key == EMPTY_KEY) {
            break;
        }
        const auto rank = static_cast<std::size_t>(key & 0xffffffffu);
        nearest.emplace_back(Engine::BitCast<float>(static_cast<std::uint32_t>(key >> 32)),
                             _items[rank]);
    }
}

}  // namespace Pathfinding
