// The player's settings file: read with defaults whatever it holds, written so that a
// failed write keeps the previous file, and an older save's switches taken over once.
#include "ui/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "support/child_process.h"
#include "support/file_size_limit.h"
#include "support/services_fixture.h"

namespace fs = std::filesystem;
using test_support::TempDir;

namespace {

// Binary mode writes the bytes unchanged. The temporary stream closes at the end of the statement,
// so the text is on disk before the next line of a test reads the folder.
void write_file(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Reads raw bytes through the stream buffer, so spaces and newlines survive and two results can be
// compared byte for byte. A file that cannot be opened gives an empty string.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts the direct entries of the folder, names starting with a dot included. That matters here
// because the temporary files of a save start with one.
int files_in(const fs::path& dir) {
    return static_cast<int>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

}  // namespace

// The inner block destroys the first object before the second is built, so the values checked
// below come from the folder. They are chosen to differ from the defaults, and the negative
// window_x shows that a position left of the origin is kept.
TEST(Settings, EveryFieldComesBackFromTheFile) {
    TempDir dir;
    {
        Settings s(dir.path);
        EXPECT_FALSE(s.existed());
        EXPECT_EQ(s.music_volume, 100);
        EXPECT_TRUE(s.key_hints);
        EXPECT_FALSE(s.window_x.has_value());
        s.music_volume = 0;
        s.sfx_volume = 30;
        s.ambience_volume = 70;
        s.fullscreen = true;
        s.assist = true;
        s.key_hints = false;
        s.window_w = 1600;
        s.window_h = 900;
        s.window_x = -20;
        s.window_y = 40;
        ASSERT_TRUE(s.save()) << s.last_error;
    }
    Settings back(dir.path);
    EXPECT_TRUE(back.existed());
    // Compares the loaded object with the JSON on disk as a whole, so a key that is written but
    // not read back, or the reverse, fails even if no line below names it.
    EXPECT_EQ(back.to_record(), Record::parse(read_file(dir.path / Settings::FILE_NAME)));
    EXPECT_EQ(back.music_volume, 0);
    EXPECT_EQ(back.sfx_volume, 30);
    EXPECT_EQ(back.ambience_volume, 70);
    EXPECT_TRUE(back.fullscreen && back.assist);
    EXPECT_FALSE(back.key_hints);
    EXPECT_EQ(back.window_w, 1600);
    EXPECT_EQ(back.window_h, 900);
    EXPECT_EQ(back.window_x, -20);
    EXPECT_EQ(back.window_y, 40);
}

TEST(Settings, ADamagedFileReadsAsDefaultsAndNeverThrows) {
    // placed says whether window_x holds a value after loading; reported says whether the
    // constructor wrote anything to the error stream.
    struct Row {
        const char* name;
        std::string text;
        int music, sfx, w, h;
        bool placed, reported;
    };
    // Text that is not a JSON object is reported and gives the defaults; a bad field inside an
    // object is handled silently. Numbers out of range go to the nearest bound: 150 becomes 100,
    // -5 becomes 0, width 100 becomes 960 and height 1e9 becomes 16384. Reals lose their fraction,
    // 42.9 giving 42. A boolean is no number, so sfx_volume true leaves 100, and an x without a y
    // places nothing.
    const Row rows[] = {
        {"not JSON", "{\"music_volume\": 3", 100, 100, 1280, 720, false, true},
        {"a list", "[1, 2]", 100, 100, 1280, 720, false, true},
        {"empty", "", 100, 100, 1280, 720, false, true},
        {"wrong types", R"({"music_volume": "loud", "sfx_volume": true, "window": 5})", 100, 100, 1280, 720, false,
         false},
        {"out of range", R"({"music_volume": 150, "sfx_volume": -5, "window": {"w": 100, "h": 1e9}})", 100, 0, 960,
         16384, false, false},
        {"reals truncate", R"({"music_volume": 42.9, "window": {"w": 1000.7, "h": 600, "x": 10.5, "y": 3}})", 42,
         100, 1000, 600, true, false},
        {"a position needs both", R"({"window": {"x": 10}})", 100, 100, 1280, 720, false, false},
    };
    for (const Row& row : rows) {
        TempDir dir;
        write_file(dir.path / Settings::FILE_NAME, row.text);
        std::ostringstream err;
        Settings s(dir.path, err);
        EXPECT_EQ(s.music_volume, row.music) << row.name;
        EXPECT_EQ(s.sfx_volume, row.sfx) << row.name;
        EXPECT_EQ(s.window_w, row.w) << row.name;
        EXPECT_EQ(s.window_h, row.h) << row.name;
        EXPECT_EQ(s.window_x.has_value(), row.placed) << row.name;
        EXPECT_EQ(!err.str().empty(), row.reported) << row.name << ": " << err.str();
    }
}

// A write cut short (a full disk, or the process killed before the rename) leaves
// the previous settings exactly as they were, and no temporary file behind.
TEST(Settings, AFailedWriteKeepsThePreviousFile) {
    TempDir dir;
    {
        Settings s(dir.path);
        s.music_volume = 40;
        ASSERT_TRUE(s.save());
    }
    // The bytes of a good save, kept as the reference for the failed one.
    const std::string before = read_file(dir.path / Settings::FILE_NAME);
    std::ostringstream err;
    Settings s(dir.path, err);
    s.music_volume = 90;
    s.key_hints = false;
    bool saved;
    {
        // Half the length of the earlier file is too little for a record of about the same length,
        // so the write stops midway. The block ends the limit before the retry further down, which
        // has to succeed.
        test_support::FileSizeLimit limit(before.size() / 2);
        saved = s.save();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(s.last_error, "无法写入设置：" + (dir.path / Settings::FILE_NAME).string());
    // The stream holds the message and one newline, so the failure is reported exactly once.
    EXPECT_EQ(err.str(), s.last_error + "\n");
    EXPECT_EQ(read_file(dir.path / Settings::FILE_NAME), before);
    EXPECT_EQ(files_in(dir.path), 1) << "no temporary file is left";
    EXPECT_EQ(Settings(dir.path).music_volume, 40);

    // The same object still has 90 in memory after the failure. A second save writes it and clears
    // last_error.
    EXPECT_TRUE(s.save()) << "the failure left nothing stuck";
    EXPECT_EQ(s.last_error, "");
    EXPECT_EQ(Settings(dir.path).music_volume, 90);
}

TEST(Settings, AnOlderSavesSwitchesAreTakenOverOnce) {
    // The record has no ambience key, yet ambience also drops to 0 when music and effects are off.
    const Record old_save = {{"day", 4}, {"music_on", false}, {"sfx_on", false}, {"assist", true}};
    {
        TempDir dir;
        Settings s(dir.path);
        s.import_save_switches(old_save);
        EXPECT_EQ(s.music_volume, 0);
        EXPECT_EQ(s.sfx_volume, 0);
        EXPECT_EQ(s.ambience_volume, 0);
        EXPECT_TRUE(s.assist);
        Settings back(dir.path);
        EXPECT_EQ(back.music_volume, 0) << "the import is written at once";
        // once the file exists it is the player's: a save only mirrors it
        back.music_volume = 80;
        back.import_save_switches(old_save);
        EXPECT_EQ(back.music_volume, 80);
    }
    {
        TempDir dir;
        Settings s(dir.path);
        s.import_save_switches({{"music_on", true}, {"sfx_on", true}, {"assist", false}});
        EXPECT_EQ(s.music_volume, 100);
        EXPECT_EQ(s.sfx_volume, 100);
        EXPECT_FALSE(s.assist);
        s.import_save_switches(Record::object());   // no save: nothing to take over
        s.import_save_switches(Record::array());
        EXPECT_EQ(s.music_volume, 100);
    }
}

// A step is ten points and the result stays within 0 to 100: 5 - 10 gives 0, and 0 + 3 * 10 gives
// 30. The decibel figures fit 40 * log10(v / 100), so 50 gives about -12.04 and 10 gives -40.
TEST(Settings, VolumesStepInTensAndMapOntoDecibels) {
    EXPECT_EQ(Settings::stepped(100, 1), 100);
    EXPECT_EQ(Settings::stepped(100, -1), 90);
    EXPECT_EQ(Settings::stepped(5, -1), 0);
    EXPECT_EQ(Settings::stepped(0, 3), 30);
    EXPECT_DOUBLE_EQ(Settings::volume_db(100), 0.0);
    EXPECT_NEAR(Settings::volume_db(50), -12.04, 0.01);
    EXPECT_NEAR(Settings::volume_db(10), -40.0, 1e-9);
    EXPECT_LT(Settings::volume_db(1), Settings::volume_db(10));
}

// Something other than a file at the settings path is read as the defaults at once:
// a folder never throws, a FIFO never waits for a writer that will not come.
TEST(Settings, ANodeThatIsNoFileReadsAsDefaults) {
    for (const char* kind : {"folder", "fifo"}) {
        SCOPED_TRACE(kind);
        TempDir dir;
        const fs::path at = dir.path / Settings::FILE_NAME;
        if (std::string(kind) == "folder") fs::create_directory(at);
        else ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
        // Opening a FIFO for reading blocks until a writer appears, so the work runs in a child
        // with a limit of 5. The checks return text, because a failed EXPECT in the child would
        // not reach this process; an empty string means success.
        const auto outcome = test_support::run_in_child([&]() -> std::string {
            std::ostringstream err;
            try {
                Settings s(dir.path, err);
                if (s.existed()) return "read as an existing file";
                if (s.music_volume != Settings::VOLUME_MAX || s.fullscreen) return "not the defaults";
                // A rename onto a FIFO would succeed and replace it, so the refusal to save cannot
                // be left to the rename.
                if (s.save()) return "saved over it";
            } catch (const std::exception& ex) {
                return std::string("threw: ") + ex.what();
            }
            return "";
        }, 5);
        EXPECT_TRUE(outcome.exited) << "ended by signal " << outcome.signal << " (SIGALRM: it hung)";
        EXPECT_EQ(outcome.message, "");
        EXPECT_EQ(fs::symlink_status(at).type(), std::string(kind) == "folder" ? fs::file_type::directory : fs::file_type::fifo);
    }
}

// No save is called: building the object is enough to clear the leftovers. notes.txt shows that
// the clearing goes by name and spares other files.
TEST(Settings, TemporaryFilesOfKilledWritesAreRemoved) {
    TempDir dir;
    const char* stale[] = {".zhuoyu_settings.json.tmp-aB3dE5", ".zhuoyu_settings.json.tmp-zz9911"};
    for (const char* name : stale) write_file(dir.path / name, "{\"music_vol");
    write_file(dir.path / "notes.txt", "mine");
    Settings s(dir.path);
    for (const char* name : stale) EXPECT_FALSE(fs::exists(dir.path / name)) << name;
    EXPECT_EQ(read_file(dir.path / "notes.txt"), "mine");
}
