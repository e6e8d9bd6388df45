// The save file: whether it exists, writing a document (backing up the old text
// first), reading it or its backup back, deleting it, and, when the service is
// created, the one-time copy from the older "灼语食堂 Demo" directory and the removal
// of temporary files that killed writes left behind.
#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "game/records.h"

class SaveManager final {
public:
    // user_dir is the per-user data directory; the older directory is its sibling.
    // The copy reports on out; write failures go to err.
    explicit SaveManager(std::filesystem::path user_dir);
    SaveManager(std::filesystem::path user_dir, std::ostream& out, std::ostream& err);
    SaveManager(const SaveManager&) = delete;
    SaveManager& operator=(const SaveManager&) = delete;
    ~SaveManager();  // a write still running is finished first

    static constexpr const char* SAVE_FILE_NAME = "zhuoyu_save.json";
    static constexpr const char* BACKUP_SUFFIX = ".bak";
    static constexpr const char* OLD_DIR_NAME = "灼语食堂 Demo";
    static constexpr const char* BROKEN_INFIX = ".broken-";
    static constexpr const char* READ_ONLY_ERROR = "游戏数据不完整，存档保持原样，没有写入";

    const std::filesystem::path DEFAULT_PATH;  // user_dir / SAVE_FILE_NAME
    std::filesystem::path save_path;           // the file in use; starts as DEFAULT_PATH
    std::string last_error;                    // "" when the last operation went well
    // While set, the save on disk is kept as it is: writes are refused and a delete does
    // nothing (the game runs on content the save does not belong to).
    bool read_only = false;
    std::string last_cause;                    // why a write failed, in the player's words ("磁盘已满")

    bool has_save() const;
    // Writes doc crash-safely; false (old save untouched) when it cannot be written.
    // Old text that is no save document never replaces the backup: it is moved aside
    // under a ".broken-<time>" name and the move is logged.
    bool save_dict(const Record& doc);
    // The same write on a thread of its own (the text is made here), so that the frame
    // asking for it does not wait for the disk; `then` runs on that thread after it.
    // Every other operation here waits for it first: writes never overtake each other.
    void save_dict_in_background(const Record& doc, std::function<void()> then = {});
    // The background write's outcome, told like save_dict's (last_error, files_changed),
    // once it is done (waited for when `wait`); nothing while it runs or none is pending.
    std::optional<bool> finish_background(bool wait);
    // Waits for the background write to end and leaves its outcome to finish_background.
    void wait_for_background() const;
    // The stored object, or an empty object when there is none or it is unreadable.
    Record load_dict();
    // The same for the backup beside the save in use.
    Record load_backup();
    void delete_save();

    // Called after the save file was written or deleted; the browser build copies the
    // folder to lasting storage there. Empty unless set.
    std::function<void()> files_changed;
    // A write that failed after the fact (lasting storage refused it): told like a save
    // that could not be written, with the reason when one is given, and kept for
    // take_late_failure, since the save itself had already answered true.
    void report_write_failure(std::string_view reason = {});
    // Whether a failure was reported since the last call; clears it.
    bool take_late_failure();
    // The failed write for the player: the cause first, then the file.
    std::string failure_text() const;
    // Before a new game replaces a game that could not be loaded: the backup is kept
    // under "<backup>-<time>", so the coming rotations cannot push it out.
    bool keep_backup_aside();

    const std::filesystem::path& user_dir() const { return user_dir_; }
    std::string save_path_text() const;  // UTF-8, for messages and the debug panel
    static std::filesystem::path backup_path(const std::filesystem::path& save);
    // The file's text for a document: one member a line, tab-indented; nullopt when it
    // cannot be made.
    static std::optional<std::string> document_text(const Record& doc);

private:
    void _copy_from_old_dir();
    void _remove_stale_temporaries();
    Record _load(const std::filesystem::path& path);
    bool _set_aside_broken(const std::filesystem::path& path, const std::string& text);
    bool _move_aside(const std::filesystem::path& path);
    void _clear_way(const std::filesystem::path& file);
    int _write(const std::filesystem::path& path, const std::optional<std::string>& text);
    bool _told(int error);
    void _note_failure(int error);

    std::future<int> pending_;
    bool late_failure_ = false;

    std::filesystem::path user_dir_;
    std::ostream* out_;
    std::ostream* err_;
};
