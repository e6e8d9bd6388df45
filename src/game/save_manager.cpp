#include "game/save_manager.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "game/game_state.h"
#include "game/record_json.h"
#include "game/safe_file.h"

#if !defined(_WIN32)
#include <csignal>
#endif

namespace fs = std::filesystem;
using safe_file::NOT_A_FILE;
using safe_file::read_checked;
using safe_file::ReadResult;
using safe_file::resolve_links;
using safe_file::write_file_safely;

namespace {

std::string utf8_text(const fs::path& p) {
    std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

fs::path utf8_path(std::string_view text) { return fs::path(std::u8string(text.begin(), text.end())); }

// "…/灼语食堂/" would have the wrong parent, and the older directory is found from it.
fs::path without_trailing_separator(fs::path p) {
    while (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p;
}

bool is_file(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The content could not be turned into text.
constexpr int NO_TEXT = -2;
// A damaged save could not be kept aside, so it was not replaced.
constexpr int NO_ROOM_ASIDE = -3;

// "parse error at line 3, column 1: syntax error …" loses its position, which the save
// message gives in its own form.
std::string plain_message(std::string_view what) {
    if (what.starts_with("parse error")) {
        auto colon = what.find(": ");
        if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
    }
    return std::string(what);
}

struct Parsed {
    Record root;
    std::string error;            // "" when the root is an object
    bool not_an_object = false;   // parsed, but the root is no object
};

Parsed parse_document(std::string_view text) {
    Parsed result;
    JsonRead read = read_json(text);
    if (!read.ok) {
        std::string message = plain_message(read.message);
        // the parser quotes what it last read, which can be the rest of a huge file
        constexpr std::size_t LONGEST_MESSAGE = 160;
        if (message.size() > LONGEST_MESSAGE) {
            std::size_t cut = LONGEST_MESSAGE;
            while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;
            message.resize(cut);
            message += "…";
        }
        result.error = "存档解析失败：行" + std::to_string(read.line) + " " + message;
    } else if (!read.value.is_object()) {
        result.error = "存档格式不对";
        result.not_an_object = true;
    } else {
        result.root = std::move(read.value);
    }
    return result;
}

// Text worth keeping as the backup: an object that a game can be restored from.
bool is_save_document(const Parsed& parsed) { return parsed.error.empty() && GameState::holds_game(parsed.root); }

// The document's version when it is a save from a later version of the game, else 0.
rec::Whole newer_version(const Parsed& parsed) {
    if (!parsed.error.empty()) return 0;
    const rec::Whole version = rec::whole(parsed.root, "version", 1);
    return version > GameState::SAVE_VERSION ? version : 0;
}

// The player-facing cause of a failed write.
std::string cause_of(int err) {
    switch (err) {
    case 0: return "";
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return "磁盘已满";
    case EROFS: return "只读文件系统";
    case EACCES:
    case EPERM: return "没有权限";
    case EFBIG: return "文件大小超出了系统限制";
    case NOT_A_FILE:
    case EISDIR: return "存档位置上不是普通文件";
    case ENOENT:
    case ENOTDIR: return "存档目录不存在";
    case NO_ROOM_ASIDE: return "损坏的存档无法另存，为了不丢掉它，暂不覆盖";
    case NO_TEXT: return "存档内容无法生成";
    default: return "写入出错（错误码 " + std::to_string(err) + "）";
    }
}

// "20261230-085412", local time, for the names of files set aside.
std::string time_stamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

SaveManager::SaveManager(fs::path user_dir) : SaveManager(std::move(user_dir), std::cout, std::cerr) {}

SaveManager::SaveManager(fs::path user_dir, std::ostream& out, std::ostream& err)
    : DEFAULT_PATH(without_trailing_separator(std::move(user_dir)) / SAVE_FILE_NAME),
      save_path(DEFAULT_PATH),
      user_dir_(DEFAULT_PATH.parent_path()),
      out_(&out),
      err_(&err) {
#if !defined(_WIN32)
    // a file-size limit would kill the game mid-write; the short write is told as a failed save
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    _remove_stale_temporaries();
    _copy_from_old_dir();
}

fs::path SaveManager::backup_path(const fs::path& save) {
    fs::path p = save;
    p += BACKUP_SUFFIX;
    return p;
}

std::string SaveManager::save_path_text() const { return utf8_text(save_path); }

bool SaveManager::has_save() const { return is_file(save_path); }

std::optional<std::string> SaveManager::document_text(const Record& doc) {
    try {
        return doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {

// A name beside target, not yet taken: target + infix + time (+ "-n").
fs::path aside_name(const fs::path& target, const std::string& infix) {
    fs::path aside = target;
    aside += infix + time_stamp();
    std::error_code ec;
    for (int n = 2; fs::symlink_status(aside, ec).type() != fs::file_type::not_found && n < 100; ++n) {
        aside = target;
        aside += infix + time_stamp() + "-" + std::to_string(n);
    }
    return aside;
}

// A second name for the file's bytes: a hard link takes no room on a full disk; a copy
// where links are not to be had.
bool keep_copy(const fs::path& file, const fs::path& aside, std::string_view text) {
    std::error_code ec;
    fs::create_hard_link(file, aside, ec);
    if (!ec) return true;
    return write_file_safely(aside, text) == 0;
}

}  // namespace

SaveManager::~SaveManager() {
    if (pending_.valid()) pending_.get();
}

bool SaveManager::save_dict(const Record& doc) {
    finish_background(true);
    // a copy refused since the last save is still to be told
    if (!late_failure_) {
        last_error.clear();
        last_cause.clear();
    }
    if (read_only) {
        last_error = READ_ONLY_ERROR;
        return false;
    }
    return _told(_write(save_path, document_text(doc)));
}

void SaveManager::save_dict_in_background(const Record& doc, std::function<void()> then) {
    finish_background(true);
    if (!late_failure_) {
        last_error.clear();
        last_cause.clear();
    }
    if (read_only) {
        last_error = READ_ONLY_ERROR;
        if (then) then();
        return;
    }
#if defined(__EMSCRIPTEN__)
    const auto policy = std::launch::deferred;   // no threads there: written when asked for
#else
    const auto policy = std::launch::async;
#endif
    pending_ = std::async(policy, [this, path = save_path, text = document_text(doc), then = std::move(then)] {
        const int error = _write(path, text);
        if (then) then();
        return error;
    });
}

std::optional<bool> SaveManager::finish_background(bool wait) {
    if (!pending_.valid()) return std::nullopt;
    if (!wait && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return std::nullopt;
    return _told(pending_.get());
}

void SaveManager::wait_for_background() const {
    if (pending_.valid()) pending_.wait();
}

int SaveManager::_write(const fs::path& path, const std::optional<std::string>& text) {
    if (!text) return NO_TEXT;
    const fs::path target = resolve_links(path);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(target, ec);
    // nothing is backed up, moved or created for a target the save may not replace
    if (fs::exists(status) && !fs::is_regular_file(status)) return NOT_A_FILE;
    if (fs::is_regular_file(status)) {
        ReadResult old = read_checked(target);
        if (!old.text) {
            // a file the player cannot read is no reason to lose it: a rename needs no
            // read permission
            if (!_move_aside(target)) return old.error;
        } else if (!old.text->empty()) {
            Parsed parsed = parse_document(*old.text);
            if (const rec::Whole version = newer_version(parsed)) {
                const fs::path aside = aside_name(target, ".v" + std::to_string(version) + "-");
                if (keep_copy(target, aside, *old.text))
                    *err_ << "存档来自更新的版本，原件已另存为：" << utf8_text(aside) << "\n";
            }
            if (is_save_document(parsed)) {
                // a backup that cannot be written is no reason to refuse the save itself
                const fs::path backup = backup_path(path);
                _clear_way(backup);
                write_file_safely(backup, *old.text);
            } else if (!_set_aside_broken(target, *old.text)) {
                return NO_ROOM_ASIDE;
            }
        }
    }
    return write_file_safely(path, *text);
}

bool SaveManager::_told(int error) {
    if (error != 0) {
        _note_failure(error);
        return false;
    }
    if (files_changed) files_changed();
    return true;
}

// A write of this process that failed: its cause is named apart from the file.
void SaveManager::_note_failure(int error) {
    last_error = "无法写入存档：" + save_path_text();
    last_cause = cause_of(error);
    *err_ << last_error;
    if (!last_cause.empty()) *err_ << "（" << last_cause << "）";
    *err_ << "\n";
}

std::string SaveManager::failure_text() const {
    if (last_cause.empty()) return last_error;
    return last_cause + "（" + last_error + "）";
}

// A copy refused after the save had answered (the browser's storage): its reason is the
// storage's own, after the file.
void SaveManager::report_write_failure(std::string_view reason) {
    last_error = "无法写入存档：" + save_path_text();
    if (!reason.empty()) last_error += "（" + std::string(reason) + "）";
    last_cause.clear();
    *err_ << last_error << "\n";
    late_failure_ = true;
}

bool SaveManager::take_late_failure() { return std::exchange(late_failure_, false); }

Record SaveManager::load_dict() {
    finish_background(true);
    return _load(save_path);
}

Record SaveManager::load_backup() {
    finish_background(true);
    return _load(backup_path(save_path));
}

Record SaveManager::_load(const fs::path& path) {
    last_error.clear();
    last_cause.clear();
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return Record::object();
    ReadResult read = read_checked(path);
    if (!read.text) {
        if (read.error == EACCES || read.error == EPERM) last_error = "没有权限读取存档：" + utf8_text(path);
        else if (read.error == NOT_A_FILE) last_error = "存档位置上不是普通文件：" + utf8_text(path);
        else last_error = "无法读取存档：" + utf8_text(path);
        *err_ << last_error << "\n";
        return Record::object();
    }
    if (read.text->empty()) return Record::object();
    Parsed parsed = parse_document(*read.text);
    if (!parsed.error.empty()) {
        last_error = parsed.error;
        if (!parsed.not_an_object) *err_ << last_error << "\n";
        return Record::object();
    }
    if (!GameState::holds_game(parsed.root)) {
        last_error = "存档里没有游戏进度";
        *err_ << last_error << "：" << utf8_text(path) << "\n";
        return Record::object();
    }
    return std::move(parsed.root);
}

// Damaged text would push the last good copy out of the backup; it is kept for a look
// instead, beside the save. False when it could not be kept: then it is not replaced.
bool SaveManager::_set_aside_broken(const fs::path& path, const std::string& text) {
    const fs::path aside = aside_name(path, BROKEN_INFIX);
    if (keep_copy(path, aside, text)) {
        *err_ << "存档无法解析，已另存为：" << utf8_text(aside) << "\n";
        return true;
    }
    *err_ << "存档无法解析，也无法另存，未覆盖：" << utf8_text(aside) << "\n";
    return false;
}

bool SaveManager::_move_aside(const fs::path& path) {
    const fs::path aside = aside_name(path, BROKEN_INFIX);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        *err_ << "存档无法读取，也无法移开：" << utf8_text(path) << "\n";
        return false;
    }
    *err_ << "存档无法读取，已移到：" << utf8_text(aside) << "\n";
    return true;
}

// A backup the player cannot read (left by a run as another user) is moved aside rather
// than replaced.
void SaveManager::_clear_way(const fs::path& file) {
    const fs::path target = resolve_links(file);
    if (!is_file(target)) return;
    ReadResult read = read_checked(target);
    if (!read.text && (read.error == EACCES || read.error == EPERM)) _move_aside(target);
}

bool SaveManager::keep_backup_aside() {
    finish_background(true);
    const fs::path backup = resolve_links(backup_path(save_path));
    ReadResult read = read_checked(backup);
    if (!read.text || read.text->empty()) return false;
    const fs::path aside = aside_name(backup, "-");
    if (!keep_copy(backup, aside, *read.text)) {
        *err_ << "备份无法另存：" << utf8_text(aside) << "\n";
        return false;
    }
    *err_ << "备份已另存为：" << utf8_text(aside) << "\n";
    if (files_changed) files_changed();
    return true;
}

// Temporary files are only ever open inside save_dict; at start-up any that remain
// belong to a write that was killed.
void SaveManager::_remove_stale_temporaries() {
    remove_stale_temporaries(DEFAULT_PATH);
    remove_stale_temporaries(backup_path(DEFAULT_PATH));
}

void SaveManager::delete_save() {
    finish_background(true);
    last_error.clear();
    last_cause.clear();
    if (read_only || !is_file(save_path)) return;
    std::error_code ec;
    fs::remove(save_path, ec);
    if (files_changed) files_changed();
}

void SaveManager::_copy_from_old_dir() {
    if (is_file(DEFAULT_PATH)) return;
    const fs::path old_save = user_dir_.parent_path() / utf8_path(OLD_DIR_NAME) / SAVE_FILE_NAME;
    if (!is_file(old_save)) return;
    std::optional<std::string> text = read_whole_file(old_save);
    if (!text || text->empty()) return;
    if (write_file_safely(DEFAULT_PATH, *text) != 0) return;
    std::optional<std::string> backup = read_whole_file(backup_path(old_save));
    if (backup && !backup->empty()) write_file_safely(backup_path(DEFAULT_PATH), *backup);
    *out_ << "[SaveManager] 已从旧目录迁移存档：" << utf8_text(old_save) << "\n";
}
