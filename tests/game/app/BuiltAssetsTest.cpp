#include <filesystem>

#include <gtest/gtest.h>

#include "game/app/AppTestFixture.h"

namespace {

using std::filesystem::perms;

// An install is shared by the users of a machine: each of them loads every built asset, the
// synthesized sounds as much as the copied files.
TEST(BuiltAssetsTest, EveryBuiltAssetIsReadableByEveryone) {
    const std::filesystem::path sound = Testing::BuiltAssets() / "Common/SE/SE001.wav";
    ASSERT_TRUE(std::filesystem::is_regular_file(sound));
    EXPECT_EQ(std::filesystem::status(sound).permissions(),
              perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    int files = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(Testing::BuiltAssets())) {
        const perms mode = entry.status().permissions();
        if (entry.is_directory()) {
            EXPECT_NE(mode & perms::others_exec, perms::none) << entry.path();
        }
        if (entry.is_regular_file()) {
            ++files;
            EXPECT_NE(mode & perms::others_read, perms::none) << entry.path();
        }
    }
    EXPECT_GT(files, 1);
}

}  // namespace
