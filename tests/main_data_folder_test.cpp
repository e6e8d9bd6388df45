// A game folder whose data is missing or unusable: the title says which folder was
// searched and what is missing there, continuing is refused, and a day played on the
// built-in fallback content leaves the player's save and its backup byte for byte.
#include "main_screen/main_screen.h"

#include <gtest/gtest.h>

#include "main_screen_rig.h"
#include "screens/title_screen.h"
#include "ui/game_folder_notice.h"

using namespace main_rig;

namespace {

// The player's real game, day 7 at level 4, and the day before it in the backup.
Record real_game(int day) {
    Record seen = Record::object();
    for (int i = 1; i <= 4; ++i) seen["ch" + std::to_string(i)] = true;
    return {{"version", 2}, {"day", day}, {"level", 4}, {"coins", 3210}, {"rep", 60}, {"served_total", 80},
            {"story_seen", seen}};
}

struct Folder {
    const char* name;
    std::function<void(const fs::path&)> make;   // fills the empty game folder
    std::vector<std::string> told;                 // parts the notice must hold, beside the folder
};

// The shipped game with its dish table damaged, the rest of data/ and the assets as built.
void shipped_with_broken_dishes(const fs::path& root) {
    fs::create_directories(root / "data");
    for (const auto& entry : fs::directory_iterator(built_game_dir() / "data"))
        if (entry.path().filename() != "dishes.json") fs::create_symlink(entry.path(), root / "data" / entry.path().filename());
    write_file(root / "data" / "dishes.json", "[{\"id\": \"egg_rice\",");
    fs::create_directory_symlink(built_game_dir() / "assets", root / "assets");
}

const Folder FOLDERS[] = {
    {"an empty folder", [](const fs::path&) {}, {"缺少 data/ 文件夹", "缺少 assets/ 文件夹"}},
    {"data/ is a file", [](const fs::path& root) { write_file(root / "data", "not a folder"); }, {"缺少 data/ 文件夹"}},
    {"the dish table is damaged", shipped_with_broken_dishes, {"data/dishes.json 解析失败"}},
};

std::vector<std::string> user_files(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(MainDataFolder, TheTitleNamesTheFolderAndWhatIsMissingAndRefusesToContinue) {
    for (const Folder& f : FOLDERS) {
        SCOPED_TRACE(f.name);
        test_support::TempDir game;
        f.make(game.path);
        Rig r({}, game.path, [](Rig& rig) { ASSERT_TRUE(rig.fx.saves.save_dict(real_game(7))); });
        ASSERT_EQ(r.m().mode(), Mode::TITLE);
        TitleScreen* title = r.overlay_screen<TitleScreen>();
        ASSERT_NE(title, nullptr);
        auto* notice = dynamic_cast<Label*>(title->find_child("data_notice"));
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(title->find_child("tips"), nullptr);
        const std::string text = notice->text();
        const auto u8 = fs::absolute(game.path).lexically_normal().u8string();
        EXPECT_NE(text.find("查找的文件夹：" + std::string(u8.begin(), u8.end())), std::string::npos) << text;
        for (const std::string& part : f.told) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;

        EXPECT_TRUE(title->continue_btn->disabled());
        r.m()._on_continue();
        EXPECT_EQ(r.m().mode(), Mode::TITLE);
    }
}

TEST(MainDataFolder, ADayOnTheFallbackContentLeavesTheSaveByteForByte) {
    for (const Folder& f : FOLDERS) {
        SCOPED_TRACE(f.name);
        test_support::TempDir game;
        f.make(game.path);
        std::string save_text, backup_text;
        std::vector<std::string> files;
        Rig r({}, game.path, [&](Rig& rig) {
            // a save with a backup beside it: the second write moved the first aside
            ASSERT_TRUE(rig.fx.saves.save_dict(real_game(6)));
            ASSERT_TRUE(rig.fx.saves.save_dict(real_game(7)));
            save_text = read_file(rig.fx.saves.save_path);
            backup_text = read_file(SaveManager::backup_path(rig.fx.saves.save_path));
            files = user_files(rig.fx.saves.user_dir());
        });
        ASSERT_FALSE(save_text.empty());
        ASSERT_FALSE(backup_text.empty());

        r.new_game_to_play();
        EXPECT_EQ(r.dialog("confirm_dialog"), nullptr) << "nothing to overwrite, so nothing to ask";
        ASSERT_EQ(r.m().mode(), Mode::PLAY);
        r.serve_day();
        ASSERT_EQ(r.m().mode(), Mode::SETTLE);
        EXPECT_GT(r.st().served_total, 0);
        r.m()._on_next_day();
        r.skip_stories();
        r.open_day();
        r.m()._on_reset_and_title();   // the pause's reset deletes the save elsewhere
        r.h.tree.close_requested.emit();

        EXPECT_TRUE(read_file(r.fx.saves.save_path) == save_text);
        EXPECT_TRUE(read_file(SaveManager::backup_path(r.fx.saves.save_path)) == backup_text);
        EXPECT_EQ(user_files(r.fx.saves.user_dir()), files) << "no temporary or set-aside copies";
        EXPECT_EQ(r.dialog("save_failed_dialog"), nullptr);
    }
}

// The same rig over the shipped game: no notice, the save offered and written.
TEST(MainDataFolder, TheShippedGameShowsTheTipsAndContinues) {
    Rig r({}, built_game_dir(), [](Rig& rig) { ASSERT_TRUE(rig.fx.saves.save_dict(real_game(7))); });
    EXPECT_EQ(game_folder_notice(r.fx.data), "");
    TitleScreen* title = r.overlay_screen<TitleScreen>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->find_child("data_notice"), nullptr);
    EXPECT_NE(title->find_child("tips"), nullptr);
    EXPECT_FALSE(title->continue_btn->disabled());
    EXPECT_FALSE(r.fx.saves.read_only);
}
