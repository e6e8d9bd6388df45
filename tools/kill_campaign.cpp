// Kill campaign: a child process saves game documents in a loop through the real
// SaveManager and is killed with SIGKILL after a random few milliseconds, over and over,
// in one user directory. After every kill the main save and its backup are loaded by a
// fresh SaveManager; the temporary files the kill left are counted before that manager
// starts (and removes them) and after. Run by hand, not in CI:
//
//   build/tools/kill_campaign [--kills N] [--seed S] [--max-delay-us N] [--link]
// --link keeps the save behind a symbolic link into another folder. Exits 1 when any
// main save or backup that should be there was missing or did not load.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "game/records.h"
#include "game/save_manager.h"

namespace fs = std::filesystem;

namespace {

struct Args {
    long kills = 1000;
    unsigned seed = 1;
    long max_delay_us = 4000;
    bool link = false;
};

bool parse(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--kills" && has_value) a.kills = std::atol(argv[++i]);
        else if (arg == "--seed" && has_value) a.seed = static_cast<unsigned>(std::atol(argv[++i]));
        else if (arg == "--max-delay-us" && has_value) a.max_delay_us = std::atol(argv[++i]);
        else if (arg == "--link") a.link = true;
        else return false;
    }
    return a.kills > 0 && a.max_delay_us > 0;
}

// A document as a game writes it, a few kilobytes, told apart by its number.
Record document(long n) {
    Record doc = {{"version", 2}, {"coins", n * 10}, {"day", 1 + n % 300}, {"level", 1 + n % 10}, {"seq", n}};
    Record seen = Record::object();
    for (long i = 0; i < 40 + n % 80; ++i) seen["scene_" + std::to_string(i)] = true;
    doc["story_seen"] = seen;
    return doc;
}

[[noreturn]] void save_forever(const fs::path& user_dir, long first) {
    std::ostringstream out, err;
    SaveManager saves(user_dir, out, err);
    for (long n = first;; ++n) saves.save_dict(document(n));
}

std::size_t temporaries(const fs::path& dir) {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with(".") && name.find(".tmp-") != std::string::npos) ++n;
    }
    return n;
}

bool loadable(const Record& doc) { return doc.is_object() && doc.contains("seq") && doc.contains("story_seen"); }

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!parse(argc, argv, args)) {
        std::fprintf(stderr, "usage: kill_campaign [--kills N] [--seed S] [--max-delay-us N] [--link]\n");
        return 2;
    }
    std::string tmpl = (fs::temp_directory_path() / "zhuoyu_kills_XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 2;
    const fs::path root = tmpl;
    const fs::path user = root / "user";
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(user);
    fs::create_directories(elsewhere);
    if (args.link) fs::create_symlink(elsewhere / "save.json", user / SaveManager::SAVE_FILE_NAME);
    const fs::path temp_dir = args.link ? elsewhere : user;

    std::mt19937 rng(args.seed);
    std::uniform_int_distribution<long> delay(0, args.max_delay_us);
    long saved_before = 0;       // kills after which a save was already there
    long main_ok = 0, main_missing = 0, main_bad = 0;
    long bak_ok = 0, bak_missing = 0, bak_bad = 0;
    std::size_t temps_left = 0, temps_after_start = 0, most_temps = 0;
    bool ever_saved = false, ever_backed_up = false;
    long next_seq = 0;
    const auto start = std::chrono::steady_clock::now();

    for (long k = 0; k < args.kills; ++k) {
        const pid_t child = ::fork();
        if (child < 0) return 2;
        if (child == 0) save_forever(user, next_seq);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        const std::size_t left = temporaries(temp_dir) + (args.link ? temporaries(user) : 0);
        temps_left += left;
        most_temps = std::max(most_temps, left);
        std::ostringstream out, err;
        SaveManager check(user, out, err);   // removes what the kill left
        temps_after_start += temporaries(temp_dir) + (args.link ? temporaries(user) : 0);

        if (ever_saved) ++saved_before;
        if (!check.has_save()) {
            if (ever_saved) ++main_missing;
        } else {
            const Record doc = check.load_dict();
            if (loadable(doc)) {
                ++main_ok;
                ever_saved = true;
                next_seq = rec::whole(doc, "seq", 0) + 1;
            } else {
                ++main_bad;
                std::fprintf(stderr, "kill %ld: the save does not load: %s\n", k, check.last_error.c_str());
            }
        }
        if (!fs::exists(SaveManager::backup_path(check.save_path))) {
            if (ever_backed_up) ++bak_missing;
        } else if (loadable(check.load_backup())) {
            ++bak_ok;
            ever_backed_up = true;
        } else {
            ++bak_bad;
            std::fprintf(stderr, "kill %ld: the backup does not load: %s\n", k, check.last_error.c_str());
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("kills %ld (delay 0..%ld us, seed %u%s), wall %.1f s, last document #%ld\n", args.kills,
                args.max_delay_us, args.seed, args.link ? ", save behind a link" : "", wall, next_seq - 1);
    std::printf("main save: %ld loadable, %ld missing, %ld unreadable (of %ld kills after the first save)\n", main_ok,
                main_missing, main_bad, saved_before);
    std::printf("backup:    %ld loadable, %ld missing, %ld unreadable\n", bak_ok, bak_missing, bak_bad);
    std::printf("temporary files left by kills: %zu in all, at most %zu at once; after the next start: %zu\n",
                temps_left, most_temps, temps_after_start);
    std::error_code ec;
    fs::remove_all(root, ec);
    const bool good = main_missing == 0 && main_bad == 0 && bak_missing == 0 && bak_bad == 0 && temps_after_start == 0;
    return good ? 0 : 1;
}
