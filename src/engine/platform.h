// Where the game's files live, the command line, and how the program ends.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The per-user data directory (save file and backup). ZHUOYU_USER_DIR wins when set,
// and is created when missing; otherwise SDL's preference path for "灼语食堂" with no
// organisation, so the older "灼语食堂 Demo" directory sits beside it. The answer has no
// trailing separator, so its parent_path() is the directory that holds both.
std::filesystem::path user_data_dir();

// The folder that holds data/ and assets/. ZHUOYU_GAME_DIR wins when set; otherwise
// find_game_dir_from(the executable's folder); otherwise the current directory.
std::filesystem::path game_dir();

// The first of exe_dir, exe_dir/../share/zhuoyu and exe_dir/../share/games/zhuoyu (an
// installed copy; Debian puts games in /usr/games) and the parents of
// exe_dir (a few levels, so build/zhuoyu finds the repository) that holds a data/
// folder; an empty path when none does.
std::filesystem::path find_game_dir_from(const std::filesystem::path& exe_dir);

// Creates a directory with its parents; true when it exists afterwards.
bool make_dirs(const std::filesystem::path& dir);

// The command-line arguments after the program name, as given to set_user_args; the
// first lone "--" is only a separator and is dropped.
void set_user_args(int argc, char** argv);
const std::vector<std::string>& user_args();

// Copies the per-user data directory to lasting storage where files do not last by
// themselves (the browser's, in the background); failed() is called when that copy
// fails (an empty one keeps the handler given before). Nothing to do on the desktop.
void persist_user_files(std::function<void()> failed);

// Hands the free pages the allocator keeps back to the system (glibc keeps what a day's
// freed pictures and texts leave between live blocks); nothing elsewhere. Called when a
// day closes.
void release_free_memory();

// Windows starts the game without a console window; this shows its standard output and
// errors in the console it was started from (or a new one). Nothing elsewhere.
void attach_console();

// Android or iOS.
bool is_mobile();

// Ending the program is a request the main loop honours after the current frame, so
// the services are destroyed in order and SDL shuts down cleanly; main() returns
// quit_status(). A second request keeps the first status.
void request_quit(int status);
bool quit_requested();
int quit_status();
void clear_quit_request();  // for tests that run several loops in one process
