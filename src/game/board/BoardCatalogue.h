#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Project {

class TilePattern;

// The boards the board select offers, as the build wrote them into the assets
// (`glassfall solve --write-board-catalogue`): every built-in board the solver wins, easiest
// first, each with its par (the solver's plan length) and the figures it was ordered by.
struct BoardEntry {
    // 1 for the easiest; the select shows "Board N".
    int number = 0;
    const TilePattern* pattern = nullptr;
    int par = 0;
    int lowerBound = 0;
    double planSeconds = 0.0;
    double windowSeconds = 0.0;
};

class BoardCatalogue {
public:
    // The assets' copy, "Common/Data/Boards/BoardCatalogue.json".
    static constexpr const char* RESOURCE_PATH = "Common/Data/Boards/BoardCatalogue";
    // The boards open from the start; each later one opens when the one before it is won.
    static constexpr int OPEN_FROM_START = 2;

    // {"boards": [{"number", "pattern", "par", ...}, ...], ...}; none (with the reason) for any
    // other shape, for a board that is not built in, or for numbers not counting 1, 2, 3, ...
    static std::optional<BoardCatalogue> Parse(const std::string& text, std::string& error);

    const std::vector<BoardEntry>& Entries() const { return _entries; }
    // By number (from 1); none outside the catalogue.
    const BoardEntry* Find(int number) const;
    // The entry of a built-in board, by its name; none when the select does not offer it.
    const BoardEntry* FindPattern(std::string_view patternName) const;
    // Whether board `number` can be played, given which boards have been won.
    bool IsOpen(int number, const std::function<bool(const BoardEntry&)>& isWon) const;

private:
    std::vector<BoardEntry> _entries;
};

}  // namespace Project
