#include "game/app/StageDataLoader.h"

#include "engine/Log.h"

namespace Project {

void StageDataLoader::Load() {
    LoadCsvResource(RESOURCE_PATH, ',');
    if (_dataList.empty()) {
        // A header alone is an empty table, not a broken one: the match picks its board from
        // the stage number, never from a row, so every stage still plays.
        Engine::LogWarning("Data table {} holds no stage; the stages play by their numbers alone",
                           RESOURCE_PATH);
    }
}

void StageDataLoader::LoadText(std::string_view text, std::string_view sourceName) {
    LoadCsv(text, ',', sourceName);
}

const StageData* StageDataLoader::Get(int id) const {
    const int count = static_cast<int>(_dataList.size());
    // `id > count` rather than `id - 1 >= count`, which overflows for the lowest int.
    if (count > 0 && id > count) {
        // Wraps by the number of rows, not by the largest id. With five rows, 10 becomes (9 % 5) +
        // 1 = 5 and 11 becomes 1.
        id = ((id - 1) % count) + 1;
    }
    for (const StageData& row : _dataList) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

void StageDataLoader::OnLoadRowData(int index, const std::vector<std::string>& valueStrs) {
    (void)index;
    _dataList.push_back(StageData{ParseInt(valueStrs.at(0))});
}

}  // namespace Project
