/*
 * Checks the platform helpers for the user folder, the game folder, program arguments, folder
 * creation and the quit request against real folders and environment variables. Tests that touch
 * the disk work inside a TempDir, and those that depend on the environment pin it with EnvVar;
 * both undo their work in the destructor, so a failed expectation leaves nothing behind for the
 * next test. The environment, the stored user arguments and the quit request belong to the whole
 * process, so these tests must not run at the same time in one process.
 */
#include "engine/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

class TempDir {
public:
    TempDir() {
        // mkdtemp writes the chosen letters over the six X characters in place, so the template
        // has to be a mutable string, and tmpl holds the real name afterwards.
        std::string tmpl = (fs::temp_directory_path() / "zhuoyu_platform_test_XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path = tmpl;
    }
    ~TempDir() {
        // The error_code form keeps a failed removal from throwing out of a destructor, which
        // would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // A copy would remove the same folder when it died, while the first object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    fs::path path;
};

// Sets (or with nullopt unsets) an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string first, because setenv may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    // Held as a bare pointer and read again in the destructor, so the name must outlive the
    // object; the tests pass string literals.
    const char* name_;
    // Empty means the variable did not exist, which is different from existing with an empty
    // value: the destructor unsets it in the first case and writes "" back in the second.
    std::optional<std::string> old_;
};

TEST(PlatformUserDir, TheOverrideIsCreatedAndHasNoTrailingSeparator) {
    TempDir tmp;
    const fs::path wanted = tmp.path / "a" / "user";
    EnvVar env("ZHUOYU_USER_DIR", wanted.string() + "/");
    const fs::path got = user_data_dir();
    // Paths compare element by element, and "a/user/" has an extra empty last element. With the
    // slash kept, this would fail and parent_path() below would answer "a/user" instead of "a".
    EXPECT_EQ(got, wanted);
    EXPECT_TRUE(fs::is_directory(got));
    EXPECT_EQ(got.parent_path(), tmp.path / "a");  // where the older directory is looked for
}

#ifdef __linux__
TEST(PlatformUserDir, WithoutOverrideItIsTheGameFolderWithNoOrganisation) {
    TempDir tmp;
    EnvVar user("ZHUOYU_USER_DIR", std::nullopt);
    EnvVar xdg("XDG_DATA_HOME", tmp.path.string());
    const fs::path got = user_data_dir();
    EXPECT_EQ(got, tmp.path / u8"灼语食堂");
    EXPECT_TRUE(fs::is_directory(got));
}

TEST(PlatformUserDir, AnEmptyOverrideCountsAsUnset) {
    TempDir tmp;
    // The variable exists here with an empty value, so getenv answers a non-null pointer; a check
    // for null alone would take "" as the folder.
    EnvVar user("ZHUOYU_USER_DIR", "");
    EnvVar xdg("XDG_DATA_HOME", tmp.path.string());
    EXPECT_EQ(user_data_dir(), tmp.path / u8"灼语食堂");
}
#endif

TEST(PlatformGameDir, TheOverrideWins) {
    TempDir tmp;
    EnvVar env("ZHUOYU_GAME_DIR", tmp.path.string());
    EXPECT_EQ(game_dir(), tmp.path);
}

TEST(PlatformGameDir, FromTheBuildTreeItFindsTheBuildsGameFolder) {
    EnvVar env("ZHUOYU_GAME_DIR", std::nullopt);
    std::error_code ec;
    // Equivalent compares the folders themselves, so a link or another spelling still matches.
    // With ec given, a missing folder makes it answer false instead of throwing.
    EXPECT_TRUE(fs::equivalent(game_dir(), ZHUOYU_BUILD_GAME_DIR, ec)) << game_dir();
    EXPECT_TRUE(fs::equivalent(game_dir() / "data", fs::path(ZHUOYU_SOURCE_DIR) / "data", ec))
        << "the build's data/ is the repository's, so an edit shows without a rebuild";
}

TEST(PlatformGameDir, SearchesTheExecutableFolderTheInstalledCopyAndParents) {
    struct Case {
        const char* name;
        std::vector<const char*> data_dirs;  // folders holding data/, relative to the root
        const char* exe;                     // the executable's folder
        const char* want;                    // nullptr: nothing found
    };
    // From "build/out/bin" the data is three parents up and is found; from "a/b/c/d" it is four up
    // and is not. Where a share folder and the root both hold data/, the share folder wins.
    const Case cases[] = {
        {"next to the executable", {"bin", "."}, "bin", "bin"},
        {"build tree", {"."}, "build", "."},
        {"nested build tree", {"."}, "build/out/bin", "."},
        {"installed copy", {"share/zhuoyu", "."}, "bin", "share/zhuoyu"},
        {"installed the Debian way", {"share/games/zhuoyu", "."}, "games", "share/games/zhuoyu"},
        {"too far up", {"."}, "a/b/c/d", nullptr},
        {"nowhere", {}, "bin", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const fs::path root = tmp.path / "root";
        fs::create_directories(root / c.exe);
        for (const char* d : c.data_dirs) fs::create_directories(root / d / "data");
        const fs::path got = find_game_dir_from(root / c.exe);
        if (!c.want) {
            EXPECT_EQ(got, fs::path()) << got;
        } else {
            std::error_code ec;
            EXPECT_TRUE(fs::equivalent(got, root / c.want, ec)) << got;
        }
    }
}

TEST(PlatformGameDir, AFileNamedDataDoesNotCount) {
    TempDir tmp;
    fs::create_directories(tmp.path / "bin");
    // The unnamed stream closes at the end of this statement, so the file is on disk before the
    // search runs.
    std::ofstream(tmp.path / "bin" / "data") << "x";
    EXPECT_EQ(find_game_dir_from(tmp.path / "bin"), fs::path());
}

TEST(PlatformArgs, UserArgsAreEverythingAfterTheProgramWithoutTheSeparator) {
    struct Case {
        std::vector<std::string> argv;
        std::vector<std::string> want;
    };
    // An argument must equal "--" exactly to be dropped, so "---" and "-" stay, and the separator
    // is removed wherever it first stands: "a", "--", "b" gives "a", "b".
    const Case cases[] = {
        {{"zhuoyu"}, {}},
        {{"zhuoyu", "--capture-all"}, {"--capture-all"}},
        {{"zhuoyu", "--", "--capture-all"}, {"--capture-all"}},
        {{"zhuoyu", "a", "--", "b"}, {"a", "b"}},
        {{"zhuoyu", "--", "--"}, {"--"}},  // only the first one separates
        {{"zhuoyu", "---", "-"}, {"---", "-"}},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        // argv needs writable characters, so it points into this copy, which must not grow or
        // shrink once the pointers are taken.
        std::vector<std::string> storage = c.argv;
        for (std::string& s : storage) argv.push_back(s.data());
        // As for main, argv[argc] is null and argc does not count it.
        argv.push_back(nullptr);
        set_user_args(static_cast<int>(storage.size()), argv.data());
        EXPECT_EQ(user_args(), c.want) << ::testing::PrintToString(c.argv);
    }
}

TEST(PlatformDirs, MakeDirsCreatesParentsAndFailsUnderAFile) {
    TempDir tmp;
    EXPECT_TRUE(make_dirs(tmp.path / "a" / "b" / "c"));
    EXPECT_TRUE(fs::is_directory(tmp.path / "a" / "b" / "c"));
    EXPECT_TRUE(make_dirs(tmp.path / "a"));  // already there
    std::ofstream(tmp.path / "file") << "x";
    EXPECT_FALSE(make_dirs(tmp.path / "file" / "sub"));
    // A path that exists is not enough for success; it has to be a folder.
    EXPECT_FALSE(make_dirs(tmp.path / "file"));
}

TEST(PlatformQuit, TheFirstRequestDecidesTheStatus) {
    // An earlier test in the same process may have left a request, so the state is cleared at the
    // start, and again below so that none is left for later tests.
    clear_quit_request();
    EXPECT_FALSE(quit_requested());
    request_quit(1);
    request_quit(0);
    EXPECT_TRUE(quit_requested());
    EXPECT_EQ(quit_status(), 1);
    clear_quit_request();
    EXPECT_FALSE(quit_requested());
    EXPECT_EQ(quit_status(), 0);
}

}  // namespace
