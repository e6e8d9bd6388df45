// The screenshot run end to end on the software screen: every shot once and in order,
// each picture written whole, "CAPTURE_DONE" last, the program asked to end with 0, and
// the player's save and its backup exactly as they were. The pictures are copied to
// the build folder's shots/capture/ for people to look at.
#include "main_screen/capture_run.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "main_screen/main_screen.h"
#include "main_screen_rig.h"

using namespace main_rig;

namespace {


// The player's files at the top of the user folder, with what they hold.
std::map<std::string, std::string> player_files(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = read_file(entry.path());
    return files;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(MainCapture, EveryScreenOnceInOrderAndThePlayersFilesUntouched) {
    std::string save_before, backup_before;
    std::map<std::string, std::string> files_before;
    testing::internal::CaptureStdout();
    Rig r({"--capture-all"}, built_game_dir(), [&](Rig& rig) {
        GameState& st = rig.st();
        st.new_game();
        st.day = 7;
        st.coins = 321;
        ASSERT_TRUE(rig.fx.saves.save_dict(st.to_save_dict()));
        st.day = 8;
        ASSERT_TRUE(rig.fx.saves.save_dict(st.to_save_dict()));   // the first one becomes the backup
        st.new_game();
        save_before = read_file(rig.fx.saves.save_path);
        backup_before = read_file(SaveManager::backup_path(rig.fx.saves.save_path));
        files_before = player_files(rig.fx.saves.user_dir());
    });
    SaveManager& saves = r.fx.saves;
    MainScreen& m = r.m();
    ASSERT_FALSE(backup_before.empty());
    EXPECT_TRUE(MainScreenProbe(m).no_save());
    EXPECT_EQ(saves.save_path, saves.user_dir() / CaptureRun::CAPTURE_SAVE_NAME);

    const auto* run = dynamic_cast<const CaptureRun*>(m.find_child("capture_run"));
    ASSERT_NE(run, nullptr);
    const std::vector<std::string> shots = run->shot_names();
    EXPECT_GE(shots.size(), 36u) << "every screen of the game";
    EXPECT_EQ(std::set<std::string>(shots.begin(), shots.end()).size(), shots.size()) << "no picture overwrites another";

    for (int i = 0; i < 3000 && !quit_requested(); ++i) r.frame(1.0 / 30);
    const std::vector<std::string> lines = lines_of(testing::internal::GetCapturedStdout());
    ASSERT_TRUE(quit_requested()) << "the run did not finish";
    EXPECT_EQ(quit_status(), 0);

    // the guide's own steps leave the player's guide setting as it was
    EXPECT_TRUE(r.fx.settings.guide_done);

    std::vector<std::string> expected;
    for (const std::string& shot : shots)
        expected.push_back("CAPTURE " + (CaptureRun::shots_dir(saves) / shot).string() + ".png err=0");
    expected.push_back("CAPTURE_DONE");
    std::vector<std::string> printed;
    for (const std::string& line : lines)
        if (line.rfind("CAPTURE", 0) == 0) printed.push_back(line);
    EXPECT_EQ(printed, expected);

    EXPECT_EQ(read_file(saves.DEFAULT_PATH), save_before);
    EXPECT_EQ(read_file(SaveManager::backup_path(saves.DEFAULT_PATH)), backup_before);
    EXPECT_FALSE(fs::exists(saves.user_dir() / CaptureRun::CAPTURE_SAVE_NAME));
    EXPECT_EQ(saves.save_path, saves.DEFAULT_PATH);
    r.fx.settings.save();   // as the program does on its way out
    EXPECT_EQ(player_files(saves.user_dir()), files_before) << "no settings file either";

    const fs::path keep = fs::path(ZHUOYU_BUILD_DIR) / "shots" / "capture";
    fs::create_directories(keep);
    for (const std::string& shot : shots) {
        const fs::path file = CaptureRun::shots_dir(saves) / (shot + ".png");
        SDL_Surface* s = IMG_Load(file.string().c_str());
        ASSERT_NE(s, nullptr) << shot;
        EXPECT_EQ(s->w, 1280) << shot;
        EXPECT_EQ(s->h, 720) << shot;
        SDL_FreeSurface(s);
        fs::copy_file(file, keep / (shot + ".png"), fs::copy_options::overwrite_existing);
    }
}

TEST(MainCapture, APictureThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
    testing::internal::CaptureStdout();
    // a file where the pictures' folder should be
    Rig r({"--capture-all"}, built_game_dir(), [](Rig& rig) {
        write_file(rig.fx.saves.user_dir() / CaptureRun::SHOTS_DIR, "not a folder");
    });
    const auto* run = dynamic_cast<const CaptureRun*>(r.m().find_child("capture_run"));
    ASSERT_NE(run, nullptr);
    const std::size_t shots = run->shot_names().size();
    for (int i = 0; i < 3000 && !quit_requested(); ++i) r.frame(1.0 / 30);
    const std::vector<std::string> lines = lines_of(testing::internal::GetCapturedStdout());
    ASSERT_TRUE(quit_requested());
    std::size_t failed = 0;
    for (const std::string& line : lines)
        if (line.rfind("CAPTURE ", 0) == 0 && line.find(" err=0") == std::string::npos) ++failed;
    EXPECT_EQ(failed, shots);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "CAPTURE_DONE");
}
