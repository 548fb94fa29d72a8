#pragma once

#include <string_view>
#include <vector>

#include "game/app/StageData.h"
#include "kiln/data/SimpleCsvDataLoader.h"

namespace Project {

// The stage table: one row per stage, the stage's integer id in the first column; further
// columns are ignored.
class StageDataLoader : public Kiln::SimpleCsvDataLoader {
public:
    static constexpr const char* RESOURCE_PATH = "Common/Data/StageData/StageData";

    // Reads the table resource. The table is authored with the game, so a missing resource or an
    // id that is not an integer throws Kiln::CsvDataError (logged as an error naming the table).
    // A header alone gives an empty table with a warning: no part of play reads the rows.
    void Load();
    // Parses a table text by the same rules; a header alone gives an empty table. Throws
    // Kiln::CsvDataError when an id is not an integer.
    void LoadText(std::string_view text, std::string_view sourceName = "stage table text");

    // The stage of `id`; ids past the last row wrap around to the start (with five rows, 7 is 2),
    // ids from 1 to the row count and below 1 are taken as they are. The first row wins among
    // duplicates. None when no row has the id, or the table is empty.
    const StageData* Get(int id) const;

    const std::vector<StageData>& Rows() const { return _dataList; }

protected:
    void OnLoadRowData(int index, const std::vector<std::string>& valueStrs) override;

private:
    std::vector<StageData> _dataList;
};

}  // namespace Project
