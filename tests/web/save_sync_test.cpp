// The browser copies the save folder to IndexedDB after each change SaveManager makes
// (files_changed), and a copy that fails is told like a save that could not be written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "game/save_manager.h"

namespace fs = std::filesystem;

namespace {

struct Folder {
    Folder() {
        std::string tmpl = (fs::temp_directory_path() / "zhuoyu_sync_test_XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path = tmpl;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

struct Rig {
    Folder folder;
    std::ostringstream out, err;
    SaveManager saves{folder.path / "灼语食堂", out, err};
    int changes = 0;
    Rig() {
        fs::create_directories(folder.path / "灼语食堂");
        saves.files_changed = [this] { ++changes; };
    }
};

}  // namespace

TEST(SaveSync, EachWriteAndDeleteIsAnnouncedOnce) {
    Rig rig;
    ASSERT_TRUE(rig.saves.save_dict(Record{{"day", 1}}));
    EXPECT_EQ(rig.changes, 1);
    ASSERT_TRUE(rig.saves.save_dict(Record{{"day", 2}}));  // the backup is written too, one announcement
    EXPECT_EQ(rig.changes, 2);
    rig.saves.delete_save();
    EXPECT_EQ(rig.changes, 3);
    rig.saves.delete_save();  // nothing left to delete
    EXPECT_EQ(rig.changes, 3);
}

TEST(SaveSync, AWriteThatFailsIsNotAnnounced) {
    Rig rig;
    fs::create_directories(rig.saves.save_path);  // a folder where the file should go
    EXPECT_FALSE(rig.saves.save_dict(Record{{"day", 1}}));
    EXPECT_EQ(rig.changes, 0);
}

// The save had already answered true when the browser refuses the copy: the failure
// must be kept until the screen asks, once, with the reason after the path.
TEST(SaveSync, ALaterFailureReadsLikeAFailedSaveAndWaitsToBeTold) {
    Rig rig;
    ASSERT_TRUE(rig.saves.save_dict(Record{{"day", 1}}));
    EXPECT_TRUE(rig.saves.last_error.empty());
    EXPECT_FALSE(rig.saves.take_late_failure());
    rig.saves.report_write_failure("存储拒绝");
    const std::string expected = "无法写入存档：" + rig.saves.save_path_text() + "（存储拒绝）";
    EXPECT_EQ(rig.saves.last_error, expected);
    EXPECT_EQ(rig.err.str(), expected + "\n");
    EXPECT_TRUE(rig.saves.take_late_failure());
    EXPECT_FALSE(rig.saves.take_late_failure());
}

// A write that fails at once is answered by its false; it must not be told twice.
TEST(SaveSync, AFailedWriteIsNoLateFailure) {
    Rig rig;
    fs::create_directories(rig.saves.save_path);
    EXPECT_FALSE(rig.saves.save_dict(Record{{"day", 1}}));
    EXPECT_FALSE(rig.saves.last_error.empty());
    EXPECT_FALSE(rig.saves.take_late_failure());
}
