/*
 * Drives SaveManager over real files: saving with a backup, loading, setting damaged or foreign
 * files aside, background writes, and the copy from an older folder. A test lays out files in a
 * TempDir, builds Saves over it with both output streams captured, and then compares bytes, folder
 * listings and last_error. Constructing the manager already does work, since it removes leftover
 * temporary files and copies an older save, so tests of those steps must prepare their files
 * first. Cases that need process limits, another user or a private mount run in a child process,
 * which reports back a text that is empty on success.
 */
#include "game/save_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "support/child_process.h"
#include "support/file_size_limit.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards (permissions restored first).
class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "zhuoyu_save_test_XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path = tmpl;
    }
    // Tests take permissions away from files and folders, and a folder without write permission
    // would keep its entries from being removed, so they are given back before remove_all.
    ~TempDir() {
        std::error_code ec;
        // A folder is opened when the iterator moves on from it, so restoring its permissions in
        // the loop body comes in time. increment then overwrites ec, which keeps one entry that
        // could not be changed from ending the walk.
        for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    fs::path path;
};

// Creates the parents too, so tests can name deep paths directly. The stream closes with the
// statement, so the bytes are on disk on return.
void write_file(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Answers nullopt when the file cannot be opened and an empty text when it is empty; the tests
// depend on the difference.
std::optional<std::string> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lists hidden names as well, so an exact comparison also proves that no temporary file, whose
// name begins with a dot, was left. A missing folder gives an empty set.
std::set<std::string> entries(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.insert(e.path().filename().string());
    return names;
}

// Every entry under dir with its bytes ("<dir>" for folders).
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    // Comparing two of these maps finds changed bytes as well as added and removed entries,
    // anywhere below the folder.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::string rel = fs::relative(e.path(), dir).string();
        files[rel] = e.is_directory() ? "<dir>" : read_file(e.path()).value_or("<unreadable>");
    }
    return files;
}

fs::path bak(const fs::path& p) { return SaveManager::backup_path(p); }

// A SaveManager over a user dir, with its output captured.
struct Saves {
    explicit Saves(const fs::path& user_dir) : manager(user_dir, out, err) {}
    // Members are built in this order and destroyed in reverse, so the streams exist before the
    // manager receives them and outlive its destructor, which still finishes a pending write.
    std::ostringstream out;
    std::ostringstream err;
    SaveManager manager;
};

// Both documents hold known keys with usable values, so they pass as real saves; a file without
// such keys would be set aside instead of backed up.
const Record DOC_A = {{"version", 2}, {"coins", 10}, {"day", 1}};
const Record DOC_B = {{"version", 2}, {"coins", 99}, {"day", 2}, {"unlocked", {"egg_rice"}}};

// The exact bytes a save should have: one tab per level and no newline at the end.
std::string dumped(const Record& doc) { return doc.dump(1, '\t'); }

TEST(SaveManagerSave, FirstSaveWritesNoBackupAndTheSecondBacksUpTheFirst) {
    TempDir tmp;
    Saves s(tmp.path);
    const fs::path save = tmp.path / "zhuoyu_save.json";
    EXPECT_EQ(s.manager.DEFAULT_PATH, save);
    EXPECT_EQ(s.manager.save_path, save);
    EXPECT_FALSE(s.manager.has_save());

    ASSERT_TRUE(s.manager.save_dict(DOC_A));
    EXPECT_TRUE(s.manager.has_save());
    // With no earlier file there is nothing to back up, and an empty backup would only look like a
    // usable one.
    EXPECT_FALSE(fs::exists(bak(save)));
    EXPECT_EQ(read_file(save), dumped(DOC_A));

    ASSERT_TRUE(s.manager.save_dict(DOC_B));
    // The backup is the save as it stood before this write, one step behind the current file.
    EXPECT_EQ(read_file(bak(save)), dumped(DOC_A));
    EXPECT_EQ(read_file(save), dumped(DOC_B));
    EXPECT_EQ(s.manager.load_dict(), DOC_B);
    EXPECT_EQ(s.manager.last_error, "");
    EXPECT_EQ(entries(tmp.path), (std::set<std::string>{"zhuoyu_save.json", "zhuoyu_save.json.bak"}));
    EXPECT_EQ(s.err.str(), "");
}

TEST(SaveManagerSave, AnEmptySaveFileIsNotBackedUp) {
    TempDir tmp;
    Saves s(tmp.path);
    write_file(s.manager.save_path, "");
    // Copying the empty file over this text would destroy the one copy that may still hold a game.
    write_file(bak(s.manager.save_path), "older");
    ASSERT_TRUE(s.manager.save_dict(DOC_A));
    EXPECT_EQ(read_file(bak(s.manager.save_path)), "older");
}

TEST(SaveManagerSave, DeleteRemovesTheSaveAndKeepsTheBackup) {
    TempDir tmp;
    Saves s(tmp.path);
    ASSERT_TRUE(s.manager.save_dict(DOC_A));
    ASSERT_TRUE(s.manager.save_dict(DOC_B));
    // A leftover message shows that a successful delete clears last_error.
    s.manager.last_error = "stale";
    s.manager.delete_save();
    EXPECT_FALSE(s.manager.has_save());
    EXPECT_EQ(s.manager.last_error, "");
    EXPECT_EQ(read_file(bak(s.manager.save_path)), dumped(DOC_A));

    s.manager.delete_save();  // nothing left to delete is no error
    EXPECT_EQ(s.manager.last_error, "");
    // After a delete the load answers an empty object and does not fall back to the backup, which
    // would bring a deleted game back.
    EXPECT_EQ(s.manager.load_dict(), Record::object());
}

TEST(SaveManagerSave, ReadOnlyKeepsTheSaveAndBackupAsTheyAre) {
    TempDir tmp;
    Saves s(tmp.path);
    ASSERT_TRUE(s.manager.save_dict(DOC_A));
    ASSERT_TRUE(s.manager.save_dict(DOC_B));
    // Stops saves, background saves and deletes alike, which the unchanged bytes at the end
    // confirm.
    s.manager.read_only = true;
    EXPECT_FALSE(s.manager.save_dict(DOC_A));
    EXPECT_EQ(s.manager.last_error, SaveManager::READ_ONLY_ERROR);
    bool then = false;
    // Nothing is written, yet the callback must still run, since a caller may have tied its next
    // step to it.
    s.manager.save_dict_in_background(DOC_A, [&] { then = true; });
    s.manager.finish_background(true);
    EXPECT_TRUE(then) << "a caller waiting on the write goes on";
    s.manager.delete_save();
    EXPECT_EQ(read_file(s.manager.save_path), dumped(DOC_B));
    EXPECT_EQ(read_file(bak(s.manager.save_path)), dumped(DOC_A));
}

TEST(SaveManagerSave, OperationsFollowTheSavePathInUse) {
    TempDir tmp;
    Saves s(tmp.path);
    // save_path may be changed at any time between operations; DEFAULT_PATH stays, so the normal
    // save can be returned to afterwards.
    s.manager.save_path = tmp.path / "capture_tmp_save.json";
    ASSERT_TRUE(s.manager.save_dict(DOC_A));
    EXPECT_TRUE(fs::exists(tmp.path / "capture_tmp_save.json"));
    EXPECT_FALSE(fs::exists(s.manager.DEFAULT_PATH));
    EXPECT_EQ(s.manager.load_dict(), DOC_A);
    s.manager.delete_save();
    EXPECT_FALSE(fs::exists(tmp.path / "capture_tmp_save.json"));

    s.manager.save_path = s.manager.DEFAULT_PATH;
    EXPECT_FALSE(s.manager.has_save());
}

TEST(SaveManagerSave, WritesOneMemberPerLineWithTabs) {
    TempDir tmp;
    Saves s(tmp.path);
    // Any object can be written, known keys or not; those matter when an existing file is judged
    // for the backup.
    ASSERT_TRUE(s.manager.save_dict(Record{{"a", 1}, {"b", {{"c", {true, "x"}}}}}));
    EXPECT_EQ(read_file(s.manager.save_path),
              "{\n\t\"a\": 1,\n\t\"b\": {\n\t\t\"c\": [\n\t\t\ttrue,\n\t\t\t\"x\"\n\t\t]\n\t}\n}");
}

TEST(SaveManagerSave, InvalidUtf8InATextIsReplacedNotFatal) {
    TempDir tmp;
    Saves s(tmp.path);
    // The literal is split because a hex escape takes as many digits as follow, so "\xfe3" would
    // be read as one value. Neither byte can occur in valid UTF-8, and by default the JSON library
    // throws on such text when dumping.
    Record doc = {{"pending_story", std::string("ch\xff\xfe" "3")}, {"coins", 5}};
    ASSERT_TRUE(s.manager.save_dict(doc));
    Record back = s.manager.load_dict();
    EXPECT_EQ(s.manager.last_error, "");
    // Each bad byte becomes one replacement character of three bytes, and the text around them
    // stays.
    EXPECT_EQ(back["pending_story"], "ch\xEF\xBF\xBD\xEF\xBF\xBD" "3");
    EXPECT_EQ(back["coins"], 5);
}

TEST(SaveManagerSave, KeepsThePermissionsOfTheFileItReplaces) {
    TempDir tmp;
    Saves s(tmp.path);
    ASSERT_TRUE(s.manager.save_dict(DOC_A));
    // A write that replaces the file with a new one loses its mode unless it is carried over. 0640
    // is neither the 0600 of a fresh private temporary file nor the usual 0644, so it cannot come
    // out by chance.
    ASSERT_EQ(::chmod(s.manager.save_path.c_str(), 0640), 0);
    ASSERT_TRUE(s.manager.save_dict(DOC_B));
    struct stat st {};
    ASSERT_EQ(::stat(s.manager.save_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// ---- loading ----

struct LoadCase {
    const char* name;
    std::optional<std::string> file;  // nullopt: no file at all
    std::string error;                // the exact error, or the head of a parse error
    bool parse_error;                 // parse errors are logged and carry the parser's message
};

TEST(SaveManagerLoad, FailuresAnswerAnEmptyMapWithTheirMessage) {
    const std::string deep = "{\n\"a\": " + std::string(300, '[') + std::string(300, ']') + "}";
    // A missing or empty file is no error, as there is simply no game yet. Valid JSON with another
    // root gives a fixed message without a log line; faults in the text name their line and are
    // logged.
    const LoadCase cases[] = {
        {"no file", std::nullopt, "", false},
        {"empty file", "", "", false},
        {"array root", "[1, 2]", "存档格式不对", false},
        {"text root", "\"coins\"", "存档格式不对", false},
        {"number root", "7", "存档格式不对", false},
        {"value missing", "{\n\t\"coins\": 5,\n\t\"day\": \n}", "存档解析失败：行4 ", true},
        {"cut off", "{\n\t\"a\": [1,\n", "存档解析失败：行3 ", true},
        {"garbage first", "x{}", "存档解析失败：行1 ", true},
        {"trailing text", "{}\n}", "存档解析失败：行2 ", true},
        {"number overflow", "{\n\t\"coins\": 1e400\n}", "存档解析失败：行2 ", true},
        {"nested too deep", deep, "存档解析失败：行2 ", true},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        Saves s(tmp.path);
        if (c.file) write_file(s.manager.save_path, *c.file);
        // Each load must replace the earlier message, also when the file is missing and there is
        // nothing to report.
        s.manager.last_error = "stale";

        Record got = s.manager.load_dict();
        EXPECT_TRUE(got.is_object());
        EXPECT_TRUE(got.empty());
        if (c.parse_error) {
            EXPECT_TRUE(s.manager.last_error.starts_with(c.error)) << s.manager.last_error;
            // The min keeps substr within the text: if last_error is shorter than the expected
            // head, the test fails on its expectations instead of throwing.
            std::string message = s.manager.last_error.substr(std::min(c.error.size(), s.manager.last_error.size()));
            EXPECT_FALSE(message.empty());
            // Searched anywhere in the text, not just at its start, since the line number now
            // comes before the parser's words.
            EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
            EXPECT_EQ(s.err.str(), s.manager.last_error + "\n");
        } else {
            EXPECT_EQ(s.manager.last_error, c.error);
            EXPECT_EQ(s.err.str(), "");
        }
    }
}

TEST(SaveManagerLoad, ReadsAnyObjectBackWhole) {
    TempDir tmp;
    Saves s(tmp.path);
    // The three leading bytes are the UTF-8 byte order mark some editors add, and it must be
    // skipped. "level" stands twice, and the later 5 wins.
    write_file(s.manager.save_path,
               "\xEF\xBB\xBF{\"level\": 4, \"level\": 5, \"records\": {\"best_days\": 12}, \"story_seen\": {\"ch1\": true}}");
    Record got = s.manager.load_dict();
    EXPECT_EQ(s.manager.last_error, "");
    EXPECT_EQ(got, (Record{{"level", 5}, {"records", {{"best_days", 12}}}, {"story_seen", {{"ch1", true}}}}));
}

TEST(SaveManagerLoad, AnUnreadableSaveIsLogged) {
    TempDir tmp;
    Saves s(tmp.path);
    write_file(s.manager.save_path, "{\"coins\": 1}");
    ASSERT_EQ(::chmod(s.manager.save_path.c_str(), 0), 0);
    // Root reads a file of mode 0, so the failure this test needs cannot be produced for that
    // user.
    if (read_file(s.manager.save_path)) GTEST_SKIP() << "file permissions do not bind for this user (root)";
    EXPECT_EQ(s.manager.load_dict(), Record::object());
    EXPECT_EQ(s.manager.last_error, "无法读取存档：" + s.manager.save_path.string());
    EXPECT_EQ(s.err.str(), s.manager.last_error + "\n");
}

// ---- damaged saves never push the last good copy out of the backup ----

TEST(SaveManagerSave, TextThatIsNoSaveDocumentIsSetAsideNotBackedUp) {
    // A file counts as a save when it is an object with at least one known key of the right kind.
    // {"foo": 1} lacks the key, and the last row has the keys but no usable value, so both are
    // handled like garbage.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"cut off", "{\n\t\"coins\": 12,\n\t\"day\": "},
        {"garbage", "\x01\x02 not json"},
        {"array root", "[1, 2]"},
        {"empty object", "{}"},
        {"other keys only", "{\"foo\": 1}"},
        {"newer version, other keys", "{\"version\": 99, \"profile\": {\"name\": \"x\"}}"},
        {"every value of the wrong kind",
         "{\"coins\": \"7\", \"level\": [4], \"day\": {}, \"unlocked\": \"egg_rice\", \"records\": 3}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        Saves s(tmp.path);
        const fs::path save = s.manager.save_path;
        // Stands for the player's last good game, which has to survive while the damaged file
        // beside it is replaced.
        const std::string good = dumped(Record{{"version", 2}, {"day", 7}, {"level", 4}, {"coins", 3210}});
        write_file(save, c.text);
        write_file(bak(save), good);

        EXPECT_EQ(s.manager.load_dict(), Record::object());
        EXPECT_EQ(s.manager.load_backup(), Record::parse(good));
        // Empties the messages of the two loads, so the name looked for in err below can come from
        // the save alone.
        s.err.str("");
        ASSERT_TRUE(s.manager.save_dict(DOC_A));
        EXPECT_EQ(read_file(save), dumped(DOC_A));
        EXPECT_EQ(read_file(bak(save)), good);

        std::vector<std::string> broken;
        for (const std::string& name : entries(tmp.path))
            if (name.starts_with("zhuoyu_save.json.broken-")) broken.push_back(name);
        // Exactly one file is set aside, holding the old bytes unchanged, and the log names it so
        // that the player can find it.
        ASSERT_EQ(broken.size(), 1u);
        EXPECT_EQ(read_file(tmp.path / broken[0]), c.text);
        EXPECT_NE(s.err.str().find(broken[0]), std::string::npos) << s.err.str();

        // the next save finds a good save in place and backs it up as always
        ASSERT_TRUE(s.manager.save_dict(DOC_B));
        EXPECT_EQ(read_file(bak(save)), dumped(DOC_A));
    }
}

TEST(SaveManagerLoad, TheBackupLoadsWithTheSameChecksAsTheSave) {
    TempDir tmp;
    Saves s(tmp.path);
    // A missing backup is treated like a missing save: an empty object and no message.
    EXPECT_EQ(s.manager.load_backup(), Record::object());
    EXPECT_EQ(s.manager.last_error, "");
    write_file(bak(s.manager.save_path), "{\n\t\"coins\": ");
    EXPECT_EQ(s.manager.load_backup(), Record::object());
    EXPECT_TRUE(s.manager.last_error.starts_with("存档解析失败：行2 ")) << s.manager.last_error;
    // The backup belongs to the save path in use, so switching the path switches which backup is
    // read.
    s.manager.save_path = tmp.path / "capture_tmp_save.json";
    write_file(bak(s.manager.save_path), dumped(DOC_B));
    EXPECT_EQ(s.manager.load_backup(), DOC_B);
    EXPECT_EQ(s.manager.last_error, "");
}

// ---- what killed writes leave behind, and saves kept elsewhere through a link ----

TEST(SaveManagerStart, RemovesTheTemporaryFilesOfKilledWrites) {
    TempDir tmp;
    const fs::path elsewhere = tmp.path / "elsewhere";
    const fs::path user = tmp.path / "user";
    write_file(elsewhere / "real.json", dumped(DOC_A));
    fs::create_directories(user);
    // The save is a link, so temporary files may lie both beside the link and beside its target
    // under the target's own name; the first load path and the real folder are both cleaned.
    fs::create_symlink(elsewhere / "real.json", user / "zhuoyu_save.json");
    // A leftover is recognised by a dot, the name of the save, its backup or the link's target,
    // and ".tmp-" with more letters.
    const char* stale[] = {"user/.zhuoyu_save.json.tmp-a1B2c3", "user/.zhuoyu_save.json.bak.tmp-x9Y8z7",
                           "elsewhere/.real.json.tmp-q1w2e3"};
    // Near misses: no dash after "tmp", another file's name, or no leading dot. Deleting by a
    // looser pattern would destroy files that are not the manager's.
    const char* kept[] = {"user/.zhuoyu_save.json.tmpfile", "user/.other.json.tmp-a1B2c3", "user/notes.txt",
                          "elsewhere/.unrelated.tmp-a1B2c3", "user/zhuoyu_save.json.bak"};
    for (const char* name : stale) write_file(tmp.path / name, "{\"half\": ");
    for (const char* name : kept) write_file(tmp.path / name, "mine");

    // The removal happens in the constructor, so the files have to be in place before this line.
    Saves s(user);
    for (const char* name : stale) EXPECT_FALSE(fs::exists(tmp.path / name)) << name;
    for (const char* name : kept) EXPECT_EQ(read_file(tmp.path / name), "mine") << name;
    EXPECT_EQ(s.manager.load_dict(), DOC_A);
}

TEST(SaveManagerSave, ASaveThatIsALinkIsWrittenThroughIt) {
    // With a dangling link the target's folder exists but the file does not, so the save has to
    // create the file at the far end.
    for (bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling link" : "link to a save");
        TempDir tmp;
        const fs::path real = tmp.path / "cloud" / "my_save.json";
        fs::create_directories(real.parent_path());
        if (!dangling) write_file(real, dumped(DOC_A));
        fs::create_directories(tmp.path / "user");
        const fs::path link = tmp.path / "user" / "zhuoyu_save.json";
        // A relative target is read from the folder that holds the link, here "user", and not from
        // the process's current folder.
        fs::create_symlink(fs::path("..") / "cloud" / "my_save.json", link);  // relative, as people make them
        Saves s(tmp.path / "user");

        ASSERT_TRUE(s.manager.save_dict(DOC_B));
        // Renaming a new file over the link's own path would replace the link and cut the tie to
        // the other folder.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(read_file(real), dumped(DOC_B));
        EXPECT_EQ(s.manager.load_dict(), DOC_B);
        // The backup is kept beside the link and not beside the target, as the listing of the
        // target's folder confirms. The dangling case has no earlier save to keep.
        if (dangling) EXPECT_FALSE(fs::exists(bak(link)));
        else EXPECT_EQ(read_file(bak(link)), dumped(DOC_A));
        EXPECT_EQ(entries(real.parent_path()), (std::set<std::string>{"my_save.json"}));
    }
}

// ---- crash safety: a write that fails leaves everything as it was ----

struct FailCase {
    const char* name;
    // Prepares the user dir and answers the save path to use, or nullopt to skip.
    std::function<fs::path(const fs::path& dir)> setup;
    std::string cause;   // what the player is told
};

// GoogleTest finds this by argument lookup and prints the case's name; otherwise it would print
// the object's raw bytes.
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class SaveManagerFailedWrite : public ::testing::TestWithParam<FailCase> {};

TEST_P(SaveManagerFailedWrite, AnswersFalseAndTouchesNothing) {
    TempDir tmp;
    const fs::path save = tmp.path / "zhuoyu_save.json";
    write_file(save, dumped(DOC_A));
    write_file(bak(save), "backup text");
    Saves s(tmp.path);
    // Runs after the manager was built, so its start-up work meets an ordinary folder and just the
    // save meets the obstacle.
    s.manager.save_path = GetParam().setup(tmp.path);
    // An empty path is the setup's sign that it could not produce the failure for this user.
    if (s.manager.save_path.empty()) GTEST_SKIP() << "folder permissions do not bind for this user (root)";

    // Taken after the setup, so the obstacle itself is part of what has to stay the same.
    const auto before = snapshot(tmp.path);
    EXPECT_FALSE(s.manager.save_dict(DOC_B));
    EXPECT_EQ(s.manager.last_error, "无法写入存档：" + s.manager.save_path.string());
    EXPECT_EQ(s.manager.last_cause, GetParam().cause);
    // The log line carries the cause in full-width brackets after the message, while last_error
    // and last_cause hold the two parts separately.
    EXPECT_EQ(s.err.str(), s.manager.last_error + "（" + GetParam().cause + "）\n");
    // old save, backup and whatever stood in the way are byte-identical; no temporary file
    EXPECT_EQ(snapshot(tmp.path), before);
    // Confirms that the snapshot really contained the old save, so that the equality above says
    // something.
    EXPECT_EQ(before.at("zhuoyu_save.json"), dumped(DOC_A));

    // The read-only case closed the folder; without this the second save would fail for that old
    // reason.
    fs::permissions(tmp.path, fs::perms::owner_all, fs::perm_options::add);
    s.manager.save_path = s.manager.DEFAULT_PATH;
    EXPECT_TRUE(s.manager.save_dict(DOC_B));  // the failure left nothing stuck
    EXPECT_EQ(s.manager.last_error, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveManagerFailedWrite,
    ::testing::Values(
        FailCase{"save_path_is_a_directory",
                 [](const fs::path& dir) {
                     fs::path p = dir / "as_dir.json";
                     // A file inside makes the folder impossible to replace by a rename, and shows
                     // afterwards that nothing in it was touched.
                     write_file(p / "inside.txt", "kept");
                     write_file(bak(p), "backup text");
                     return p;
                 },
                 "存档位置上不是普通文件"},
        FailCase{"parent_is_a_regular_file",
                 [](const fs::path& dir) {
                     write_file(dir / "blocker", "a file, not a folder");
                     return dir / "blocker" / "zhuoyu_save.json";
                 },
                 "存档目录不存在"},
        FailCase{"parent_missing", [](const fs::path& dir) { return dir / "missing" / "zhuoyu_save.json"; },
                 "存档目录不存在"},
        FailCase{"read_only_folder",
                 [](const fs::path& dir) {
                     // Read and execute are left so that the snapshot can still list the folder
                     // and open its files; without write permission no entry can be created.
                     fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
                     // Asks the file system itself whether the permission binds, instead of
                     // testing for a user id.
                     std::ofstream probe(dir / "probe");
                     if (probe) {  // root writes anyway: permissions cannot make this fail
                         probe.close();
                         fs::remove(dir / "probe");
                         return fs::path();
                     }
                     return dir / "zhuoyu_save.json";
                 },
                 "没有权限"}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

using test_support::FileSizeLimit;   // write() fails part-way, as on a full disk

TEST(SaveManagerSave, AWriteCutShortKeepsTheOldSave) {
    TempDir tmp;
    Saves s(tmp.path);
    ASSERT_TRUE(s.manager.save_dict(DOC_A));
    Record big = DOC_B;
    big["story_seen"] = Record::object();
    // Two hundred scenes make the text far larger than the limit set below.
    for (int i = 0; i < 200; ++i) big["story_seen"]["scene_" + std::to_string(i)] = true;
    bool saved;
    {
        // The old save's size plus 16 bytes lets the backup copy through and stops the new save
        // part-way. The limit holds for the whole process, so it is lifted at the end of this
        // block, before other files are written.
        FileSizeLimit limit(dumped(DOC_A).size() + 16);
        saved = s.manager.save_dict(big);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(s.manager.last_error, "无法写入存档：" + s.manager.save_path.string());
    EXPECT_EQ(s.manager.last_cause, "文件大小超出了系统限制");
    EXPECT_EQ(read_file(s.manager.save_path), dumped(DOC_A));
    EXPECT_EQ(read_file(bak(s.manager.save_path)), dumped(DOC_A));  // refreshed before the write, as always
    // The half-written temporary file has to be removed as well.
    EXPECT_EQ(entries(tmp.path), (std::set<std::string>{"zhuoyu_save.json", "zhuoyu_save.json.bak"}));
}

// ---- the one-time copy from the older directory ----

struct CopyCase {
    const char* name;
    std::optional<std::string> old_save, old_bak, current_save;
    // nullopt means the file must not exist after the start.
    std::optional<std::string> want_save, want_bak;
    bool want_line;
};

TEST(SaveManagerOldDir, CopiesOnceWhenThereIsNoSave) {
    // The old save decides: if it is missing or empty, its backup is not taken either. A current
    // save stops the whole copy, so no foreign backup lands beside it.
    const CopyCase cases[] = {
        {"both files copied", "{\"coins\": 3}", "{\"coins\": 2}", std::nullopt, "{\"coins\": 3}", "{\"coins\": 2}", true},
        {"no old backup", "{\"coins\": 3}", std::nullopt, std::nullopt, "{\"coins\": 3}", std::nullopt, true},
        {"empty old backup skipped", "{\"coins\": 3}", "", std::nullopt, "{\"coins\": 3}", std::nullopt, true},
        {"empty old save", "", "{\"coins\": 2}", std::nullopt, std::nullopt, std::nullopt, false},
        {"no old save", std::nullopt, "{\"coins\": 2}", std::nullopt, std::nullopt, std::nullopt, false},
        {"current save wins", "{\"coins\": 3}", "{\"coins\": 2}", "{\"coins\": 9}", "{\"coins\": 9}", std::nullopt,
         false},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const fs::path user = tmp.path / u8"灼语食堂";
        // The older folder is a sibling of the user folder, with the same name plus " Demo".
        const fs::path old = tmp.path / u8"灼语食堂 Demo" / "zhuoyu_save.json";
        fs::create_directories(user);
        if (c.old_save) write_file(old, *c.old_save);
        if (c.old_bak) write_file(bak(old), *c.old_bak);
        if (c.current_save) write_file(user / "zhuoyu_save.json", *c.current_save);

        // The copy is made in the constructor, so the results can be read from disk without
        // calling the manager.
        Saves s(user);
        EXPECT_EQ(read_file(user / "zhuoyu_save.json"), c.want_save);
        EXPECT_EQ(read_file(bak(user / "zhuoyu_save.json")), c.want_bak);
        EXPECT_EQ(s.out.str(), c.want_line ? "[SaveManager] 已从旧目录迁移存档：" + old.string() + "\n" : "");
        EXPECT_EQ(s.err.str(), "");
        EXPECT_EQ(read_file(old), c.old_save);  // copied, never moved
        EXPECT_EQ(read_file(bak(old)), c.old_bak);
    }
}

TEST(SaveManagerOldDir, FindsTheSiblingWhenTheUserDirEndsWithASeparator) {
    TempDir tmp;
    const fs::path old = tmp.path / u8"灼语食堂 Demo" / "zhuoyu_save.json";
    write_file(old, "{\"day\": 4}");
    fs::create_directories(tmp.path / u8"灼语食堂");
    // The parent of "x/" is "x" itself, so without dropping the slash the sibling would be
    // searched inside the user folder.
    Saves s((tmp.path / u8"灼语食堂").string() + "/");
    EXPECT_EQ(s.manager.load_dict(), (Record{{"day", 4}}));
    EXPECT_EQ(s.manager.DEFAULT_PATH, tmp.path / u8"灼语食堂" / "zhuoyu_save.json");
}

TEST(SaveManagerOldDir, AnUnwritableUserDirEndsTheCopySilently) {
    TempDir tmp;
    write_file(tmp.path / u8"灼语食堂 Demo" / "zhuoyu_save.json", "{\"day\": 4}");
    Saves s(tmp.path / u8"灼语食堂");  // never created
    EXPECT_EQ(s.out.str(), "");
    EXPECT_EQ(s.err.str(), "");
    // With no user folder the copy has nowhere to go, and the start must not create the folder or
    // complain.
    EXPECT_FALSE(s.manager.has_save());
    EXPECT_FALSE(fs::exists(tmp.path / u8"灼语食堂"));
}

}  // namespace

// ---------------------------------------------------------------- writes in the background

// Whatever comes after a background write (another write, a read, a delete, the end of
// the manager) finds it done: nothing overtakes it and nothing is lost.
TEST(SaveManagerBackground, WhatComesAfterFindsTheWriteDone) {
    // The follow-up actions start while the write may still be running. A delete that did not
    // wait, for example, would be undone when the late write put the file back, so that row
    // expects no file at all.
    const struct {
        const char* name;
        std::function<void(SaveManager&)> after;
        std::optional<std::string> on_disk;   // the save's bytes afterwards
        bool told;                            // files_changed heard of the write
    } cases[] = {
        {"a later save", [](SaveManager& s) { EXPECT_TRUE(s.save_dict(DOC_B)); }, dumped(DOC_B), true},
        {"a load", [](SaveManager& s) { EXPECT_EQ(s.load_dict(), DOC_A); }, dumped(DOC_A), true},
        {"a delete", [](SaveManager& s) { s.delete_save(); }, std::nullopt, true},
        // finished, but nobody is left to tell
        {"the end of the manager", [](SaveManager&) {}, dumped(DOC_A), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        int then_calls = 0;
        int changes = 0;
        {
            Saves s(dir.path);
            s.manager.files_changed = [&] { ++changes; };
            s.manager.save_dict_in_background(DOC_A, [&] { ++then_calls; });
            c.after(s.manager);
        }
        EXPECT_EQ(read_file(dir.path / SaveManager::SAVE_FILE_NAME), c.on_disk);
        EXPECT_EQ(then_calls, 1);
        // At least one and not exactly one, because a later save or delete may report a change of
        // its own. At the manager's end the write is completed, but files_changed is no longer
        // called.
        EXPECT_EQ(changes >= 1, c.told);
    }
}

TEST(SaveManagerBackground, TheOutcomeIsToldOnceLikeASaveDicts) {
    TempDir dir;
    Saves s(dir.path);
    int changes = 0;
    s.manager.files_changed = [&] { ++changes; };
    // The answer has three states: nullopt when no write is waiting, otherwise true or false for
    // its outcome. The argument true makes the call wait for a running write.
    EXPECT_EQ(s.manager.finish_background(true), std::nullopt);   // none pending

    s.manager.save_dict_in_background(DOC_A);
    EXPECT_EQ(s.manager.finish_background(true), std::optional<bool>(true));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(s.manager.finish_background(true), std::nullopt);   // told once

    s.manager.save_path = dir.path / "blocked";
    // The file cannot take the place of a folder, so the background write fails after it was
    // accepted, and the outcome arrives through finish_background.
    fs::create_directories(s.manager.save_path / "inside");   // a folder where the file should go
    s.manager.save_dict_in_background(DOC_B);
    EXPECT_EQ(s.manager.finish_background(true), std::optional<bool>(false));
    EXPECT_NE(s.manager.last_error.find("无法写入存档"), std::string::npos) << s.manager.last_error;
    EXPECT_NE(s.err.str().find("无法写入存档"), std::string::npos);
    // Still 1 from the first write: files_changed does not run for a failed one.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(read_file(dir.path / SaveManager::SAVE_FILE_NAME), dumped(DOC_A));
}

// ---------------------------------------------------------------- what is never destroyed

namespace {

using test_support::run_in_child;

// Names come out sorted, because entries() answers a set.
std::vector<std::string> names_starting(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& name : entries(dir))
        if (name.starts_with(prefix)) found.push_back(name);
    return found;
}

// A link to something that is no regular file is refused whole: the node stays what it
// was and nothing appears beside it or beside the link.
TEST(SaveManagerSave, ALinkToANodeThatIsNoFileIsRefused) {
    const struct {
        const char* name;
        std::function<bool(const fs::path&)> make;   // false: cannot be made here
    } nodes[] = {
        {"fifo", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
        {"character device", [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
        {"folder", [](const fs::path& p) { return fs::create_directory(p); }},
    };
    for (const auto& node : nodes) {
        SCOPED_TRACE(node.name);
        TempDir tmp;
        const fs::path elsewhere = tmp.path / "elsewhere";
        fs::create_directories(elsewhere);
        const fs::path real = elsewhere / "node";
        if (!node.make(real)) {
            // Skips this one row and goes on; GTEST_SKIP would leave the test and drop the folder
            // row that follows.
            std::cout << "not tried, cannot be made here: " << node.name << "\n";   // the device needs root
            continue;
        }
        fs::create_directories(tmp.path / "user");
        fs::create_symlink(real, tmp.path / "user" / "zhuoyu_save.json");
        Saves s(tmp.path / "user");
        // Read without following links, so the comparison afterwards also notices the node being
        // swapped for a link or a regular file.
        const fs::file_type type = fs::symlink_status(real).type();

        EXPECT_FALSE(s.manager.save_dict(DOC_A));
        EXPECT_EQ(s.manager.last_cause, "存档位置上不是普通文件");
        EXPECT_EQ(fs::symlink_status(real).type(), type);
        EXPECT_EQ(entries(elsewhere), (std::set<std::string>{"node"}));
        // Neither a backup nor a temporary file was put beside the link, so the refusal came
        // before the first write.
        EXPECT_EQ(entries(tmp.path / "user"), (std::set<std::string>{"zhuoyu_save.json"}));
        // The type has to be looked at before opening, since opening a fifo for reading waits
        // until some writer appears.
        EXPECT_EQ(s.manager.load_dict(), Record::object());
        EXPECT_EQ(s.manager.last_error, "存档位置上不是普通文件：" + (tmp.path / "user" / "zhuoyu_save.json").string());
    }
}

// A save and backup of another user's (mode 0600, as after a run under sudo): the load
// says why, and the first write renames them aside instead of replacing them.
TEST(SaveManagerSave, FilesThePlayerCannotReadAreMovedAsideNotReplaced) {
    TempDir tmp;
    const fs::path save = tmp.path / "zhuoyu_save.json";
    const std::string good_save = dumped(Record{{"version", 2}, {"day", 9}});
    const std::string good_bak = dumped(Record{{"version", 2}, {"day", 8}});
    write_file(save, good_save);
    write_file(bak(save), good_bak);
    // Root can read any file, so a root run leaves the files to root with mode 0600 and lets the
    // child become user 65534. For an ordinary user, mode 0 on its own files has the same effect.
    const bool root = ::geteuid() == 0;
    if (root) {
        // the player is nobody; the files stay root's
        ASSERT_EQ(::chown(tmp.path.c_str(), 65534, 65534), 0);
    }
    ::chmod(save.c_str(), root ? 0600 : 0);
    ::chmod(bak(save).c_str(), root ? 0600 : 0);

    // A process that has given up root cannot take it back, so the change happens in a child and
    // the parent keeps the rights to read and remove the files.
    const auto outcome = run_in_child([&]() -> std::string {
        // The group goes first: once the user id is no longer root's, setgid would be refused.
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return "setuid failed";
        Saves s(tmp.path);
        // A save that cannot be read still counts as present; otherwise the game would offer a
        // fresh start over an existing one.
        if (!s.manager.has_save()) return "has_save is false";
        if (!s.manager.load_dict().empty()) return "load answered a document";
        if (s.manager.last_error != "没有权限读取存档：" + save.string()) return "load said: " + s.manager.last_error;
        if (!s.manager.load_backup().empty() || !s.manager.last_error.starts_with("没有权限读取存档：")) return "backup said: " + s.manager.last_error;
        // Renaming needs write permission on the folder and none on the file, so the player can
        // move both files aside without being able to read them.
        if (!s.manager.save_dict(DOC_A)) return "first save failed: " + s.manager.failure_text();
        // The first save is readable and becomes the backup here, which shows that the normal
        // order has returned.
        if (!s.manager.save_dict(DOC_B)) return "second save failed: " + s.manager.failure_text();
        return "";
    });
    ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
    ASSERT_EQ(outcome.message, "");
    ::chmod(save.c_str(), 0644);
    EXPECT_EQ(read_file(save), dumped(DOC_B));
    EXPECT_EQ(read_file(bak(save)), dumped(DOC_A));
    // The contents are compared, as the names given to the moved files are chosen at run time.
    std::set<std::string> kept;
    // The dot at the end of the prefix leaves out the save itself; the new backup is skipped in
    // the loop.
    for (const std::string& name : names_starting(tmp.path, "zhuoyu_save.json.")) {
        if (name == "zhuoyu_save.json.bak") continue;
        ::chmod((tmp.path / name).c_str(), 0644);
        kept.insert(read_file(tmp.path / name).value_or("?"));
    }
    EXPECT_EQ(kept, (std::set<std::string>{good_save, good_bak}));
}

// No room for a copy of the damaged save: it is kept all the same (a second name needs
// no room), and the good backup stays.
TEST(SaveManagerSave, ABrokenSaveIsKeptWhenThereIsNoRoomToCopyIt) {
    TempDir tmp;
    Saves s(tmp.path);
    const fs::path save = s.manager.save_path;
    // More than 4000 bytes, well over the limit set below, so copying this file would fail where
    // linking or renaming it does not.
    const std::string broken = "{\"coins\": 12, \"day\": " + std::string(4000, ' ');
    const std::string good = dumped(Record{{"version", 2}, {"day", 7}});
    write_file(save, broken);
    write_file(bak(save), good);
    bool saved;
    {
        test_support::FileSizeLimit limit(dumped(DOC_A).size() + 64);   // room for the new save only
        saved = s.manager.save_dict(DOC_A);
    }
    // Not being able to copy the damaged file must not stop the new save.
    EXPECT_TRUE(saved) << s.manager.failure_text();
    const auto aside = names_starting(tmp.path, "zhuoyu_save.json.broken-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(read_file(tmp.path / aside[0]), broken);
    EXPECT_EQ(read_file(bak(save)), good);
}

// A save from a later version is kept as it was before this version first rewrites it.
TEST(SaveManagerSave, ASaveFromANewerVersionIsKeptAsideBeforeTheFirstWrite) {
    TempDir tmp;
    Saves s(tmp.path);
    // The level and day are readable, so this is a valid save; "pets" is a key that is not among
    // the saved ones, so a rewrite would lose it.
    const std::string newer = dumped(Record{{"version", 99}, {"day", 30}, {"level", 6}, {"pets", {"cat"}}});
    write_file(s.manager.save_path, newer);
    EXPECT_EQ(rec::whole(s.manager.load_dict(), "version", 0), 99);

    // The first save sets the newer file aside, and the next two find version 2 in place and must
    // not add another copy.
    ASSERT_TRUE(s.manager.save_dict(DOC_A));
    ASSERT_TRUE(s.manager.save_dict(DOC_B));
    ASSERT_TRUE(s.manager.save_dict(DOC_A));
    const auto aside = names_starting(tmp.path, "zhuoyu_save.json.v99-");
    ASSERT_EQ(aside.size(), 1u);   // once: the rewritten save is this version's
    EXPECT_EQ(read_file(tmp.path / aside[0]), newer);
}

// The parser quotes what it read last; of a huge damaged file only the start is kept.
TEST(SaveManagerLoad, TheMessageOfAHugeDamagedSaveStaysShort) {
    TempDir tmp;
    Saves s(tmp.path);
    // The text is never closed, so the last thing the parser read is a token of 400000 characters,
    // which an uncut message would quote in full.
    write_file(s.manager.save_path, "{\"note\": \"" + std::string(400000, 'x'));
    EXPECT_EQ(s.manager.load_dict(), Record::object());
    EXPECT_TRUE(s.manager.last_error.starts_with("存档解析失败：行1 ")) << s.manager.last_error.substr(0, 80);
    // Counted in bytes, and checked for the log as well, since the same message goes there.
    EXPECT_LT(s.manager.last_error.size(), 300u);
    EXPECT_LT(s.err.str().size(), 300u);
}

// A file-size limit makes the kernel send SIGXFSZ, whose default ends the process: the
// save must come back as a failed write instead.
TEST(SaveManagerSave, AFileSizeLimitIsAFailedSaveNotADeath) {
    TempDir tmp;
    const auto outcome = run_in_child([&]() -> std::string {
        // The default action is set explicitly, because an ignored signal may be inherited from
        // the parent and would hide the difference. Signal action and limit belong to the process,
        // so both are changed in a child.
        std::signal(SIGXFSZ, SIG_DFL);
        Saves s(tmp.path);
        rlimit lim{};
        ::getrlimit(RLIMIT_FSIZE, &lim);
        // Less than DOC_B needs. Just the soft limit is lowered, which is the one the kernel
        // applies.
        lim.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &lim);
        if (s.manager.save_dict(DOC_B)) return "the save was written";
        if (s.manager.last_cause != "文件大小超出了系统限制") return "cause: " + s.manager.last_cause;
        return "";
    });
    EXPECT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
    EXPECT_EQ(outcome.message, "");
    // There was no earlier save, so after the failure the folder must be empty, without even a
    // temporary file.
    EXPECT_EQ(entries(tmp.path), std::set<std::string>{});
}

// The player is told what stopped the write, on a disk of the test's own.
TEST(SaveManagerSave, AFailedWriteNamesItsCause) {
    const struct {
        const char* name;
        bool read_only;
        std::string cause;
    } cases[] = {{"full disk", false, "磁盘已满"}, {"read-only file system", true, "只读文件系统"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const auto outcome = run_in_child([&]() -> std::string {
            // A skip inside the child would not reach the parent's test, so it travels as a
            // message and is turned into GTEST_SKIP there.
            if (!test_support::mount_own_tmpfs(tmp.path, "size=16k")) return "SKIP";
            Saves s(tmp.path);
            // Written while the disk still works, so there is an old save whose bytes can be
            // compared after the failure.
            if (!s.manager.save_dict(DOC_A)) return "the first save failed";
            if (c.read_only) {
                if (!test_support::remount_read_only(tmp.path)) return "SKIP";
            } else {
                // 64 KiB cannot fit into 16 KiB: the stream takes what is left and its own error
                // is ignored, as a full disk is the aim.
                std::ofstream(tmp.path / "filler", std::ios::binary) << std::string(64 * 1024, 'x');
            }
            Record big = DOC_B;
            big["story_seen"] = Record::object();
            // Two thousand entries make the new document larger than the whole small disk, so it
            // cannot fit into a leftover corner.
            for (int i = 0; i < 2000; ++i) big["story_seen"]["scene_" + std::to_string(i)] = true;
            if (s.manager.save_dict(big)) return "the save was written";
            if (s.manager.last_cause != c.cause) return "cause: " + s.manager.last_cause;
            // failure_text puts the cause first and the message with the path in brackets, the
            // reverse of the log line.
            if (s.manager.failure_text() != c.cause + "（" + s.manager.last_error + "）") return "text: " + s.manager.failure_text();
            if (read_file(s.manager.save_path) != dumped(DOC_A)) return "the old save changed";
            return "";
        });
        ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
        if (outcome.message == "SKIP") GTEST_SKIP() << "no mount namespace here";
        EXPECT_EQ(outcome.message, "");
    }
}

}  // namespace
