// The player's files on disk, for the save and the settings alike: a write that a crash
// or a full disk never leaves half done (a temporary file beside the target, synced,
// renamed over it), a whole-file read that never blocks on a FIFO and reads a folder or
// a device as nothing, and the clean-up of temporaries a killed write left behind.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace safe_file {

// Stands in for an errno: something other than a regular file is in the way.
constexpr int NOT_A_FILE = -1;

struct ReadResult {
    std::optional<std::string> text;
    int error = 0;   // errno or NOT_A_FILE when there is no text
};

// The whole file, or why not.
ReadResult read_checked(const std::filesystem::path& p);
// The file a write to p really changes: symbolic links followed (a dangling one too), so
// a file kept elsewhere through a link goes on being updated there.
std::filesystem::path resolve_links(std::filesystem::path p);
// Replaces the file whole or not at all; only a regular file (or nothing) is ever
// replaced. Answers 0 or why it failed (an errno, or NOT_A_FILE).
int write_file_safely(const std::filesystem::path& link, std::string_view text);

}  // namespace safe_file

bool write_text_safely(const std::filesystem::path& target, std::string_view text);
// Nothing when the file cannot be opened or read.
std::optional<std::string> read_whole_file(const std::filesystem::path& file);
// Removes the temporary files that killed writes to file left beside it (or beside the
// file a link at it points to).
void remove_stale_temporaries(const std::filesystem::path& file);
