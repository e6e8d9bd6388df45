#include "game/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// "." + name + ".tmp-": how every temporary file of a write to name begins.
std::string temporary_prefix(const fs::path& target) {
    std::string prefix = ".";   // appended: g++ 12 warns falsely (-Wrestrict) on "." + std::string
    prefix += target.filename().string();
    prefix += ".tmp-";
    return prefix;
}

#if !defined(_WIN32)

// 0, or the errno of the write that fell short.
int write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// The rename itself lives in the folder's entry; without this a power cut may undo it.
void sync_dir(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems refuse to sync a folder; the file itself is safe
    ::close(fd);
}

#endif

}  // namespace

namespace safe_file {

#ifdef _WIN32

ReadResult read_checked(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return {std::nullopt, ec ? ENOENT : NOT_A_FILE};
    try {
        std::ifstream in(p, std::ios::binary);
        if (!in) return {std::nullopt, EACCES};
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return {std::nullopt, EIO};
        return {std::move(text), 0};
    } catch (const std::exception&) {
        return {std::nullopt, EIO};
    }
}

#else

// A folder, a FIFO or a device at a player's file is read as nothing: the type is
// checked before opening, and the open never waits for a FIFO's writer.
ReadResult read_checked(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return {std::nullopt, errno};
    if (!S_ISREG(st.st_mode)) return {std::nullopt, NOT_A_FILE};
    int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {std::nullopt, errno};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {std::nullopt, NOT_A_FILE};
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return {std::nullopt, err};
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return {std::move(text), 0};
}

#endif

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

#ifdef _WIN32

int write_file_safely(const fs::path& link, std::string_view text) {
    const fs::path target = resolve_links(link);
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(target, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) return NOT_A_FILE;
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    static unsigned long counter = 0;
    for (int attempt = 0; attempt < 64; ++attempt) {
        fs::path tmp = dir / (L"." + target.filename().wstring() + L".tmp-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter));
        HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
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
        if (!ok) {
            const DWORD why = GetLastError();
            DeleteFileW(tmp.c_str());
            if (why == ERROR_DISK_FULL || why == ERROR_HANDLE_DISK_FULL) return ENOSPC;
            if (why == ERROR_ACCESS_DENIED) return EACCES;
            if (why == ERROR_WRITE_PROTECT) return EROFS;
            return EIO;
        }
        return 0;
    }
    return EEXIST;
}

#else

// A crash at any moment leaves either the old file or the new one, never half of it:
// the text goes to a fresh file beside the target, reaches the disk, then replaces it.
// Only a regular file (or nothing) is ever replaced: a link to a device or a FIFO is
// refused before anything is created. Answers 0 or why it failed.
int write_file_safely(const fs::path& link, std::string_view text) {
    const fs::path target = resolve_links(link);
    struct stat old_stat {};
    const bool exists = ::lstat(target.c_str(), &old_stat) == 0;
    if (exists && !S_ISREG(old_stat.st_mode)) return NOT_A_FILE;
    if (!exists && errno != ENOENT) return errno;
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::string tmp = (dir / (temporary_prefix(target) + "XXXXXX")).string();
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return errno;
    if (exists) ::fchmod(fd, old_stat.st_mode & 07777);  // mkstemp made it 0600; keep the player's choice
    int err = write_all(fd, text);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        return err;
    }
    sync_dir(dir);
    return 0;
}

#endif

}  // namespace safe_file

bool write_text_safely(const fs::path& target, std::string_view text) {
    return safe_file::write_file_safely(target, text) == 0;
}

std::optional<std::string> read_whole_file(const fs::path& file) { return safe_file::read_checked(file).text; }

void remove_stale_temporaries(const fs::path& file) {
    std::vector<fs::path> targets{file};
    fs::path real = safe_file::resolve_links(file);
    if (real != file) targets.push_back(real);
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
