/*
 * Turns the JSON board list into entries and answers lookups over them. Parse takes the whole list
 * or nothing: the first bad board ends it with a reason in `error`. The numbering it enforces lets
 * Find use a number as a position, and IsOpen builds on Find. It also gives each entry a non-null
 * pattern, which FindPattern dereferences unchecked.
 */
#include "game/board/BoardCatalogue.h"

#include <nlohmann/json.hpp>

#include "game/board/TilePattern.h"
#include "game/board/TilePatternData.h"

namespace Project {

std::optional<BoardCatalogue> BoardCatalogue::Parse(const std::string& text, std::string& error) {
    // With exceptions off, malformed text yields a discarded value, which is not an object, so the
    // next test rejects it too.
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("boards") || !json["boards"].is_array()) {
        error = "it is not a JSON object with a list of boards";
        return std::nullopt;
    }
    BoardCatalogue catalogue;
    for (const auto& board : json["boards"]) {
        // Each contains() must come before its [], because reading a missing key of a const object
        // is undefined.
        const bool wellFormed = board.is_object() && board.contains("number") &&
                                board["number"].is_number_integer() && board.contains("pattern") &&
                                board["pattern"].is_string() && board.contains("par") &&
                                board["par"].is_number_integer() && board["par"].get<int>() > 0;
        if (!wellFormed) {
            error = "a board is not {\"number\": N, \"pattern\": name, \"par\": shots, ...}";
            return std::nullopt;
        }
        BoardEntry entry;
        entry.number = board["number"].get<int>();
        // The size is taken before the push, so with two entries stored only number 3 passes; a
        // gap or a repeat fails.
        if (entry.number != static_cast<int>(catalogue._entries.size()) + 1) {
            error = "the boards are not numbered 1, 2, 3, ... in order";
            return std::nullopt;
        }
        const std::string name = board["pattern"].get<std::string>();
        entry.pattern = TilePatternData::Find(name);
        if (entry.pattern == nullptr) {
            error = "no built-in board is called " + name;
            return std::nullopt;
        }
        entry.par = board["par"].get<int>();
        entry.lowerBound = board.value("lowerBound", 0);
        entry.planSeconds = board.value("planSeconds", 0.0);
        entry.windowSeconds = board.value("windowSeconds", 0.0);
        catalogue._entries.push_back(entry);
    }
    return catalogue;
}

const BoardEntry* BoardCatalogue::Find(int number) const {
    if (number < 1 || number > static_cast<int>(_entries.size())) {
        return nullptr;
    }
    return &_entries[static_cast<std::size_t>(number - 1)];
}

const BoardEntry* BoardCatalogue::FindPattern(std::string_view patternName) const {
    for (const BoardEntry& entry : _entries) {
        if (entry.pattern->Name() == patternName) {
            return &entry;
        }
    }
    return nullptr;
}

bool BoardCatalogue::IsOpen(int number, const std::function<bool(const BoardEntry&)>& isWon) const {
    if (Find(number) == nullptr) {
        return false;
    }
    if (number <= OPEN_FROM_START) {
        return true;
    }
    // Board 3 asks about board 2. The number is above OPEN_FROM_START here, so the earlier entry
    // exists.
    return isWon(*Find(number - 1));
}

}  // namespace Project
