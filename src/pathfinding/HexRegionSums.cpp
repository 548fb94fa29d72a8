/*
 * Turns a graph's walkable flags into three summed tables, then answers region queries with four
 * reads from one of them. Build has to run first, and again after walkable flags change, because
 * queries read only the stored sums. Both sides map cells through Coordinates, so a query indexes
 * a table the way it was filled. With no table built, each query answers false.
 */
#include "pathfinding/HexRegionSums.h"

#include <algorithm>
#include <limits>

#include "pathfinding/HexAxial.h"
#include "pathfinding/HexGridGraph.h"

namespace Pathfinding {

namespace {

// Zero agrees with either sign, so a straight line along an axis still finds a pair.
bool SameWay(int a, int b) {
    return (a >= 0 && b >= 0) || (a <= 0 && b <= 0);
}

}  // namespace

glm::ivec2 HexRegionSums::Coordinates(const glm::ivec2& axial, Pair pair) {
    const int s = -axial.x - axial.y;
    switch (pair) {
        case QR:
            return axial;
        case QS:
            return {axial.x, s};
        default:
            return {axial.y, s};
    }
}

int HexRegionSums::Table::ClosedIn(int u0, int u1, int v0, int v1) const {
    const auto at = [this](int u, int v) {
        return sums[static_cast<std::size_t>(u * (vSize + 1) + v)];
    };
    // Inclusive ranges in table coordinates; the sums are one row and column ahead.
    return at(u1 + 1, v1 + 1) - at(u0, v1 + 1) - at(u1 + 1, v0) + at(u0, v0);
}

void HexRegionSums::Build(const HexGridGraph& graph) {
    for (int index = 0; index < PAIRS; ++index) {
        const auto pair = static_cast<Pair>(index);
        Table& table = _tables[static_cast<std::size_t>(pair)];
        glm::ivec2 low(std::numeric_limits<int>::max());
        glm::ivec2 high(std::numeric_limits<int>::min());
        for (int node = 0; node < graph.NodeCount(); ++node) {
            const glm::ivec2 uv = Coordinates(AxialOf(graph.CellOf(node)), pair);
            low = glm::min(low, uv);
            high = glm::max(high, uv);
        }
        if (graph.NodeCount() == 0) {
            // Drops sums from an earlier Build; the empty vector is what IsOpenBetween tests for.
            table = Table{};
            continue;
        }
        table.uLow = low.x;
        table.vLow = low.y;
        table.uSize = high.x - low.x + 1;
        table.vSize = high.y - low.y + 1;
        const std::size_t stride = static_cast<std::size_t>(table.vSize) + 1;
        // The box around the grid: every cell closed until a walkable grid cell opens it.
        table.sums.assign(static_cast<std::size_t>(table.uSize + 1) * stride, 1);
        for (std::size_t v = 0; v < stride; ++v) {
            table.sums[v] = 0;
        }
        for (int u = 0; u <= table.uSize; ++u) {
            table.sums[static_cast<std::size_t>(u) * stride] = 0;
        }
        for (int node = 0; node < graph.NodeCount(); ++node) {
            const glm::ivec2 uv = Coordinates(AxialOf(graph.CellOf(node)), pair);
            table.sums[static_cast<std::size_t>(uv.x - low.x + 1) * stride +
                       static_cast<std::size_t>(uv.y - low.y + 1)] = graph.IsWalkable(node) ? 0 : 1;
        }
        // Sums in place: ascending order means the left and upper entries are already totals while
        // this one still holds its own 0 or 1.
        for (int u = 1; u <= table.uSize; ++u) {
            for (int v = 1; v <= table.vSize; ++v) {
                const std::size_t here =
                    static_cast<std::size_t>(u) * stride + static_cast<std::size_t>(v);
                table.sums[here] += table.sums[here - 1] + table.sums[here - stride] -
                                    table.sums[here - stride - 1];
            }
        }
    }
}

bool HexRegionSums::IsOpenBetween(const glm::ivec2& a, const glm::ivec2& b) const {
    const int dq = b.x - a.x;
    const int dr = b.y - a.y;
    const int ds = -dq - dr;
    // The three differences add up to zero, so two of them always agree in sign. For (2, -1), ds
    // is -1, which leaves RS.
    const Pair pair = SameWay(dq, dr) ? QR : (SameWay(dq, ds) ? QS : RS);
    const Table& table = _tables[static_cast<std::size_t>(pair)];
    if (table.sums.empty()) {
        return false;
    }
    const glm::ivec2 ua = Coordinates(a, pair) - glm::ivec2(table.uLow, table.vLow);
    const glm::ivec2 ub = Coordinates(b, pair) - glm::ivec2(table.uLow, table.vLow);
    const glm::ivec2 low = glm::min(ua, ub);
    const glm::ivec2 high = glm::max(ua, ub);
    // Must precede ClosedIn, which checks no bounds: a v past the end would read from another row.
    if (low.x < 0 || low.y < 0 || high.x >= table.uSize || high.y >= table.vSize) {
        return false;  // part of it lies beyond every cell of the grid
    }
    return table.ClosedIn(low.x, high.x, low.y, high.y) == 0;
}

}  // namespace Pathfinding
