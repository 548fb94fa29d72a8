#include "game/app/CommonData.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string_view>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "persistence/PlayerPrefs.h"

namespace Project {

namespace {

// A save file is outside our control; a key that holds a text where a number belongs costs the
// player that one setting, not the start of the game.
std::int32_t ReadInt(const char* key, std::int32_t defaultValue) {
    try {
        return PlayerPrefs::GetInt(key, defaultValue);
    } catch (const std::exception& error) {
        Engine::LogWarning("Saved value of '{}' is not a number ({}); using {}", key, error.what(),
                           defaultValue);
        return defaultValue;
    }
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Accepts one decimal integer with an optional sign and blanks around it, and nothing else: " +12
// " gives 12, while "12a", "1 2" and a number too large for int give nothing.
std::optional<int> ParsePiece(std::string_view piece) {
    while (!piece.empty() && IsSpace(piece.front())) {
        piece.remove_prefix(1);
    }
    while (!piece.empty() && IsSpace(piece.back())) {
        piece.remove_suffix(1);
    }
    if (piece.starts_with('+')) {
        piece.remove_prefix(1);  // from_chars takes '-' but not '+'
        // Without this test "+-5" would lose its plus and parse as -5.
        if (piece.starts_with('-')) {
            return std::nullopt;
        }
    }
    int value = 0;
    const char* last = piece.data() + piece.size();
    const auto [ptr, error] = std::from_chars(piece.data(), last, value);
    if (piece.empty() || error != std::errc() || ptr != last) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

CommonData::CommonData(Engine::Runtime& runtime) : _runtime(runtime) {
    stageDataLoader.Load();
    _savedListener = PlayerPrefs::AddSavedListener([this] { TraceSave(); });
}

CommonData::~CommonData() {
    PlayerPrefs::RemoveSavedListener(_savedListener);
}

void CommonData::TraceSave() {
    // What the file now holds, which is what the last SavePlayData set.
    _runtime.GetTrace().Emit(
        "save", {{"stageId", ReadInt(PLAYER_PREFS_KEY_STAGE_ID, 1)},
                 {"isSoundOn", ReadInt(PLAYER_PREFS_KEY_IS_SOUND_ON, 1) != 0},
                 {"isVibrationOn", ReadInt(PLAYER_PREFS_KEY_IS_VIBRATION_ON, 1) != 0}});
}

void CommonData::LoadPlayData() {
    isSoundOn = ReadInt(PLAYER_PREFS_KEY_IS_SOUND_ON, 1) != 0;
    isVibrationOn = ReadInt(PLAYER_PREFS_KEY_IS_VIBRATION_ON, 1) != 0;
    stageId = ReadInt(PLAYER_PREFS_KEY_STAGE_ID, 1);
    isLessonSeen = ReadInt(PLAYER_PREFS_KEY_IS_LESSON_SEEN, 0) != 0;
}

bool CommonData::SavePlayData() {
    PlayerPrefs::SetInt(PLAYER_PREFS_KEY_IS_SOUND_ON, isSoundOn ? 1 : 0);
    PlayerPrefs::SetInt(PLAYER_PREFS_KEY_IS_VIBRATION_ON, isVibrationOn ? 1 : 0);
    PlayerPrefs::SetInt(PLAYER_PREFS_KEY_STAGE_ID, stageId);
    // Written once it is true only: until then a save holds the same keys as ever.
    if (isLessonSeen) {
        PlayerPrefs::SetInt(PLAYER_PREFS_KEY_IS_LESSON_SEEN, 1);
    }
    return PlayerPrefs::Save();  // traced by TraceSave; a failure is logged by the store
}

void CommonData::AdvanceStage() {
    // The last int stays the last stage: a wrap would send the player to a negative stage.
    if (stageId < std::numeric_limits<int>::max()) {
        ++stageId;
    }
}

const BoardCatalogue* CommonData::Boards() {
    if (!_boardsLoaded) {
        _boardsLoaded = true;
        const auto text =
            _runtime.GetResources().Load<Engine::TextAsset>(BoardCatalogue::RESOURCE_PATH);
        if (text == nullptr) {
            Engine::LogWarning("No board catalogue in the assets ({}.json); no board select",
                               BoardCatalogue::RESOURCE_PATH);
        } else {
            std::string error;
            _boards = BoardCatalogue::Parse(text->text, error);
            if (!_boards) {
                Engine::LogWarning(
                    "The board catalogue ({}.json) cannot be read: {}; no board "
                    "select",
                    BoardCatalogue::RESOURCE_PATH, error);
            }
        }
    }
    return _boards ? &*_boards : nullptr;
}

const TilePattern* CommonData::MatchBoard() {
    if (boardOverride != nullptr) {
        return boardOverride;
    }
    if (playDaily) {
        if (daily) {
            return &daily->board->Pattern();
        }
        playDaily = false;
    }
    if (selectedBoard > 0) {
        if (const BoardCatalogue* boards = Boards()) {
            if (const BoardEntry* entry = boards->Find(selectedBoard)) {
                return entry->pattern;
            }
        }
        selectedBoard = 0;  // a board that is not there: back to the stage loop
    }
    return nullptr;
}

std::vector<int> CommonData::GetPlayerPrefsCsv(const std::string& key,
                                               std::vector<int> defaultValue) {
    const std::optional<std::string> text = PlayerPrefs::GetString(key);
    if (!text) {
        return defaultValue;
    }
    // For "4, 5" the first pass cuts at the comma and stores 4; the second finds no comma, stores
    // 5 and returns. "4," fails on its second pass, whose piece is empty, and an empty text fails
    // on its first.
    std::vector<int> list;
    std::string_view rest = *text;
    while (true) {
        const std::size_t comma = rest.find(',');
        // With no comma left, the count is npos and substr takes the whole rest.
        const std::optional<int> value = ParsePiece(rest.substr(0, comma));
        if (!value) {
            return defaultValue;
        }
        list.push_back(*value);
        if (comma == std::string_view::npos) {
            return list;
        }
        rest.remove_prefix(comma + 1);
    }
}

void CommonData::SetPlayerPrefsCsv(const std::string& key, const std::vector<int>& list) {
    PlayerPrefs::SetString(key, fmt::format("{}", fmt::join(list, ",")));
}

}  // namespace Project
