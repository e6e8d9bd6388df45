#include "game/save_manager.h"

#include <algorithm>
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

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Save documents are three levels deep; anything far deeper is damage, and the
// recursive copy and dump of such a tree could exhaust the stack.
constexpr int MAX_DEPTH = 256;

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

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::string> read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

// The file a write to p really changes: symbolic links followed (a dangling one too), so
// a save kept elsewhere through a link goes on being updated there.
fs::path resolve_links(fs::path p) {
    std::error_code ec;
    for (int hop = 0; hop < 40 && fs::is_symlink(p, ec); ++hop) {
        fs::path next = fs::read_symlink(p, ec);
        if (ec) break;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return p;
}

// "." + name + ".tmp-": how every temporary file of a write to name begins.
std::string temporary_prefix(const fs::path& target) { return "." + target.filename().string() + ".tmp-"; }

#ifdef _WIN32

bool write_file_safely(const fs::path& link, std::string_view text) {
    const fs::path target = resolve_links(link);
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    static unsigned long counter = 0;
    for (int attempt = 0; attempt < 64; ++attempt) {
        fs::path tmp = dir / (L"." + target.filename().wstring() + L".tmp-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter));
        HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return false;
        }
        bool ok = true;
        std::size_t done = 0;
        while (ok && done < text.size()) {
            DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 30));
            DWORD written = 0;
            ok = WriteFile(h, text.data() + done, chunk, &written, nullptr) && written > 0;
            done += written;
        }
        ok = ok && FlushFileBuffers(h);
        if (!CloseHandle(h)) ok = false;
        ok = ok && MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!ok) DeleteFileW(tmp.c_str());
        return ok;
    }
    return false;
}

#else

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The rename itself lives in the folder's entry; without this a power cut may undo it.
void sync_dir(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems refuse to sync a folder; the file itself is safe
    ::close(fd);
}

// A crash at any moment leaves either the old file or the new one, never half of it:
// the text goes to a fresh file beside the target, reaches the disk, then replaces it.
bool write_file_safely(const fs::path& link, std::string_view text) {
    const fs::path target = resolve_links(link);
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::string tmp = (dir / (temporary_prefix(target) + "XXXXXX")).string();
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    struct stat old_stat {};
    if (::stat(target.c_str(), &old_stat) == 0 && S_ISREG(old_stat.st_mode)) {
        ::fchmod(fd, old_stat.st_mode & 07777);  // mkstemp made it 0600; keep the player's choice
    }
    bool ok = write_all(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    sync_dir(dir);
    return true;
}

#endif

// Builds the document like nlohmann's own parser, but keeps the parser's position on
// every error, number overflow included, so the message can name the line.
class DocumentBuilder final : public nlohmann::json_sax<Record> {
public:
    Record root;
    bool failed = false;
    std::size_t error_position = 0;  // 1-based position of the last character read
    std::string error_message;

    bool null() override { return _put(nullptr); }
    bool boolean(bool v) override { return _put(v); }
    bool number_integer(number_integer_t v) override { return _put(v); }
    bool number_unsigned(number_unsigned_t v) override { return _put(v); }
    bool number_float(number_float_t v, const string_t&) override { return _put(v); }
    bool string(string_t& v) override { return _put(std::move(v)); }
    bool binary(binary_t& v) override { return _put(Record::binary(std::move(v))); }
    bool start_object(std::size_t) override { return _open(Record::object()); }
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return _close(); }
    bool start_array(std::size_t) override { return _open(Record::array()); }
    bool end_array() override { return _close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& ex) override {
        failed = true;
        error_position = position;
        error_message = _plain_message(ex.what());
        return false;
    }

private:
    // The slot the next value goes into: the root, the current key, or a new element.
    Record& _slot() {
        if (open_.empty()) return root;
        Record& parent = *open_.back();
        if (parent.is_object()) return parent[key_];
        parent.push_back(nullptr);
        return parent.back();
    }
    bool _put(Record v) {
        _slot() = std::move(v);
        return true;
    }
    // Only the innermost container grows while it is open, so the pointers stay valid.
    bool _open(Record v) {
        Record& slot = _slot();
        slot = std::move(v);
        open_.push_back(&slot);
        return true;
    }
    bool _close() {
        if (!open_.empty()) open_.pop_back();
        return true;
    }
    // "[json.exception.parse_error.101] parse error at line 3, column 1: syntax error …"
    // loses its id and position, which the save message gives in its own form.
    static std::string _plain_message(std::string_view what) {
        if (what.starts_with("[json.exception.")) {
            auto end = what.find("] ");
            if (end != std::string_view::npos) what.remove_prefix(end + 2);
        }
        if (what.starts_with("parse error")) {
            auto colon = what.find(": ");
            if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
        }
        return std::string(what);
    }

    std::vector<Record*> open_;
    std::string key_;
};

// The 1-based line of a 1-based character position.
std::size_t line_of(std::string_view text, std::size_t position) {
    std::size_t before = position > 0 ? std::min(position - 1, text.size()) : 0;
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + before, '\n'));
}

// The line of the first bracket that opens more than MAX_DEPTH levels, or 0.
std::size_t too_deep_line(std::string_view text) {
    std::size_t line = 1;
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        if (c == '\n') ++line;
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') in_string = true;
        else if (c == '[' || c == '{') {
            if (++depth > MAX_DEPTH) return line;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return 0;
}

struct Parsed {
    Record root;
    std::string error;            // "" when the root is an object
    bool not_an_object = false;   // parsed, but the root is no object
};

Parsed parse_document(std::string_view text) {
    Parsed result;
    DocumentBuilder builder;
    std::size_t line = too_deep_line(text);
    if (line > 0) {
        builder.failed = true;
        builder.error_message = "nesting deeper than " + std::to_string(MAX_DEPTH) + " levels";
    } else {
        try {
            Record::sax_parse(text, &builder);
        } catch (const std::exception& ex) {
            builder.failed = true;
            builder.error_message = ex.what();
        }
        line = line_of(text, builder.error_position);
    }
    if (builder.failed) {
        char head[64];
        std::snprintf(head, sizeof head, "存档解析失败：行%zu ", line);
        result.error = head + builder.error_message;
    } else if (!builder.root.is_object()) {
        result.error = "存档格式不对";
        result.not_an_object = true;
    } else {
        result.root = std::move(builder.root);
    }
    return result;
}

// Text worth keeping as the backup: an object that a game can be restored from.
bool is_save_document(std::string_view text) {
    Parsed parsed = parse_document(text);
    return parsed.error.empty() && !parsed.root.empty();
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

namespace {

std::optional<std::string> save_text(const Record& doc) {
    try {
        return doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

SaveManager::~SaveManager() {
    if (pending_.valid()) pending_.get();
}

bool SaveManager::save_dict(const Record& doc) {
    finish_background(true);
    // a copy refused since the last save is still to be told
    if (!late_failure_) last_error.clear();
    return _told(_write(save_path, save_text(doc)));
}

void SaveManager::save_dict_in_background(const Record& doc, std::function<void()> then) {
    finish_background(true);
    if (!late_failure_) last_error.clear();
#if defined(__EMSCRIPTEN__)
    const auto policy = std::launch::deferred;   // no threads there: written when asked for
#else
    const auto policy = std::launch::async;
#endif
    pending_ = std::async(policy, [this, path = save_path, text = save_text(doc), then = std::move(then)] {
        const bool written = _write(path, text);
        if (then) then();
        return written;
    });
}

std::optional<bool> SaveManager::finish_background(bool wait) {
    if (!pending_.valid()) return std::nullopt;
    if (!wait && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return std::nullopt;
    return _told(pending_.get());
}

bool SaveManager::_write(const fs::path& path, const std::optional<std::string>& text) {
    if (!text) return false;
    if (is_file(path)) {
        std::optional<std::string> old = read_text(path);
        // a backup that cannot be written is no reason to refuse the save itself
        if (old && !old->empty()) {
            if (is_save_document(*old)) write_file_safely(backup_path(path), *old);
            else _set_aside_broken(path, *old);
        }
    }
    return write_file_safely(path, *text);
}

bool SaveManager::_told(bool written) {
    if (!written) {
        _note_failure({});
        return false;
    }
    if (files_changed) files_changed();
    return true;
}

void SaveManager::_note_failure(std::string_view reason) {
    last_error = "无法写入存档：" + save_path_text();
    if (!reason.empty()) last_error += "（" + std::string(reason) + "）";
    *err_ << last_error << "\n";
}

void SaveManager::report_write_failure(std::string_view reason) {
    _note_failure(reason);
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
    if (!is_file(path)) return Record::object();
    std::optional<std::string> text = read_text(path);
    if (!text) {
        last_error = "无法读取存档：" + utf8_text(path);
        *err_ << last_error << "\n";
        return Record::object();
    }
    if (text->empty()) return Record::object();
    Parsed parsed = parse_document(*text);
    if (!parsed.error.empty()) {
        last_error = parsed.error;
        if (!parsed.not_an_object) *err_ << last_error << "\n";
        return Record::object();
    }
    return std::move(parsed.root);
}

// Damaged text would push the last good copy out of the backup; it is kept for a look
// instead, beside the save.
void SaveManager::_set_aside_broken(const fs::path& path, const std::string& text) {
    fs::path aside = path;
    aside += BROKEN_INFIX + time_stamp();
    std::error_code ec;
    for (int n = 2; fs::symlink_status(aside, ec).type() != fs::file_type::not_found && n < 100; ++n) {
        aside = path;
        aside += BROKEN_INFIX + time_stamp() + "-" + std::to_string(n);
    }
    if (write_file_safely(aside, text)) {
        *err_ << "存档无法解析，已另存为：" << utf8_text(aside) << "\n";
    } else {
        *err_ << "存档无法解析，也无法另存：" << utf8_text(aside) << "\n";
    }
}

// Temporary files are only ever open inside save_dict; at start-up any that remain
// belong to a write that was killed.
void SaveManager::_remove_stale_temporaries() {
    std::vector<fs::path> targets{DEFAULT_PATH, backup_path(DEFAULT_PATH)};
    for (std::size_t i = 0, n = targets.size(); i < n; ++i) {
        fs::path real = resolve_links(targets[i]);
        if (real != targets[i]) targets.push_back(real);
    }
    std::error_code ec;
    for (const fs::path& target : targets) {
        const std::string prefix = temporary_prefix(target);
        std::vector<fs::path> stale;
        for (auto it = fs::directory_iterator(target.parent_path(), ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            if (it->path().filename().string().starts_with(prefix) && it->is_regular_file(ec) && !it->is_symlink(ec))
                stale.push_back(it->path());
        }
        for (const fs::path& p : stale) fs::remove(p, ec);
        ec.clear();
    }
}

void SaveManager::delete_save() {
    finish_background(true);
    last_error.clear();
    if (!is_file(save_path)) return;
    std::error_code ec;
    fs::remove(save_path, ec);
    if (files_changed) files_changed();
}

void SaveManager::_copy_from_old_dir() {
    if (is_file(DEFAULT_PATH)) return;
    const fs::path old_save = user_dir_.parent_path() / utf8_path(OLD_DIR_NAME) / SAVE_FILE_NAME;
    if (!is_file(old_save)) return;
    std::optional<std::string> text = read_text(old_save);
    if (!text || text->empty()) return;
    if (!write_file_safely(DEFAULT_PATH, *text)) return;
    std::optional<std::string> backup = read_text(backup_path(old_save));
    if (backup && !backup->empty()) write_file_safely(backup_path(DEFAULT_PATH), *backup);
    *out_ << "[SaveManager] 已从旧目录迁移存档：" << utf8_text(old_save) << "\n";
}

bool write_text_safely(const fs::path& target, std::string_view text) { return write_file_safely(target, text); }

std::optional<std::string> read_whole_file(const fs::path& file) { return read_text(file); }
