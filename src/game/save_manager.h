// The save file: whether it exists, writing a document (backing up the old text
// first), reading it back, deleting it, and the one-time copy from the older
// "灼语食堂 Demo" directory when the service is created.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

#include "game/records.h"

class SaveManager final {
public:
    // user_dir is the per-user data directory; the older directory is its sibling.
    // The copy reports on out; write failures go to err.
    explicit SaveManager(std::filesystem::path user_dir);
    SaveManager(std::filesystem::path user_dir, std::ostream& out, std::ostream& err);
    SaveManager(const SaveManager&) = delete;
    SaveManager& operator=(const SaveManager&) = delete;

    static constexpr const char* SAVE_FILE_NAME = "zhuoyu_save.json";
    static constexpr const char* BACKUP_SUFFIX = ".bak";
    static constexpr const char* OLD_DIR_NAME = "灼语食堂 Demo";

    const std::filesystem::path DEFAULT_PATH;  // user_dir / SAVE_FILE_NAME
    std::filesystem::path save_path;           // the file in use; starts as DEFAULT_PATH
    std::string last_error;                    // "" when the last operation went well

    bool has_save() const;
    // Writes doc crash-safely; false (old save untouched) when it cannot be written.
    bool save_dict(const Record& doc);
    // The stored object, or an empty object when there is none or it is unreadable.
    Record load_dict();
    void delete_save();

    // Called after the save file was written or deleted; the browser build copies the
    // folder to lasting storage there. Empty unless set.
    std::function<void()> files_changed;
    // A write that failed after the fact (lasting storage refused it): told like a save
    // that could not be written.
    void report_write_failure();

    const std::filesystem::path& user_dir() const { return user_dir_; }
    std::string save_path_text() const;  // UTF-8, for messages and the debug panel
    static std::filesystem::path backup_path(const std::filesystem::path& save);

private:
    void _copy_from_old_dir();

    std::filesystem::path user_dir_;
    std::ostream* out_;
    std::ostream* err_;
};
