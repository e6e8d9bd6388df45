// Content mutation run: every key of every data file given each value of the wrong
// kind (in every record at once), and every file damaged whole (missing, empty, cut
// off, garbage, the wrong root); for each such mutant a new game's first day is played
// through the real main screen (tests/support/content_day.h), in a child process of its
// own so a crash or a hang is counted as well. Prints a line for every mutant that could
// not be settled and a summary; exits 1 when there was any.
//
//   build/tools/content_mutants [--jobs N] [--only data/dishes.json] [--limit N] [--seconds S] [--verbose]
// A run that tries no mutant (no data files found, nothing matched) fails.
// The game files come from $ZHUOYU_GAME_DIR, else from the source tree.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/data_manager.h"
#include "support/content_day.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned SECONDS_PER_DAY = 120;   // a child that plays longer is taken as hung

fs::path game_files() {
    if (const char* env = std::getenv("ZHUOYU_GAME_DIR"); env && *env) return env;
    return ZHUOYU_DEFAULT_GAME_DIR;
}

struct Mutant {
    std::string file;                  // "data/dishes.json"
    std::string what;                  // "[*].price = \"x\"" or "whole file: missing"
    std::optional<std::string> text;   // nullopt: the file is missing
};

std::optional<std::string> read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A key path: object keys, with "*" for "every element of an array".
using Path = std::vector<std::string>;

std::string shown(const Path& path) {
    std::string out;
    for (const std::string& part : path) out += part == "*" ? "[*]" : "." + part;
    return out.empty() ? "(root)" : out;
}

// Every key path that ends in an object key, each with the kinds of value it holds.
void collect(const Record& value, Path& at, std::map<Path, std::set<Record::value_t>>& keys) {
    if (value.is_array()) {
        at.push_back("*");
        for (const Record& element : value) collect(element, at, keys);
        at.pop_back();
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            at.push_back(it.key());
            Record::value_t kind = it.value().type();
            if (kind == Record::value_t::number_unsigned || kind == Record::value_t::number_float)
                kind = Record::value_t::number_integer;   // one kind of number
            keys[at].insert(kind);
            collect(it.value(), at, keys);
            at.pop_back();
        }
    }
}

// Sets every value at path (from index i on) to v.
void replace_all(Record& value, const Path& path, std::size_t i, const Record& v) {
    if (i == path.size()) return;
    if (path[i] == "*") {
        if (!value.is_array()) return;
        for (Record& element : value) replace_all(element, path, i + 1, v);
        return;
    }
    if (!value.is_object()) return;
    auto it = value.find(path[i]);
    if (it == value.end()) return;
    if (i + 1 == path.size()) *it = v;
    else replace_all(*it, path, i + 1, v);
}

struct WrongValue {
    Record::value_t kind;
    Record value;
};

const std::vector<WrongValue>& wrong_values() {
    static const std::vector<WrongValue> values = {
        {Record::value_t::null, nullptr},
        {Record::value_t::boolean, true},
        {Record::value_t::number_integer, -7.5},
        {Record::value_t::string, "错"},
        {Record::value_t::array, Record::array({1, "x"})},
        {Record::value_t::object, Record::object({{"x", 1}})},
    };
    return values;
}

std::vector<Mutant> mutants_of(const fs::path& game_dir, const std::string& file) {
    std::vector<Mutant> out;
    const std::optional<std::string> shipped = read_all(game_dir / file);
    if (!shipped) return out;
    const std::string& text = *shipped;
    const Record root = Record::parse(text, nullptr, false);

    // the whole file damaged
    out.push_back({file, "whole file: missing", std::nullopt});
    out.push_back({file, "whole file: empty", ""});
    out.push_back({file, "whole file: cut in half", text.substr(0, text.size() / 2)});
    out.push_back({file, "whole file: garbage", std::string("\x89PNG\r\n\x1a\n\xff\xfe\x00\x01", 12)});
    out.push_back({file, "whole file: only a BOM", "\xEF\xBB\xBF"});
    out.push_back({file, "whole file: root null", "null"});
    out.push_back({file, "whole file: root text", "\"dishes\""});
    out.push_back({file, "whole file: root number", "42"});
    out.push_back({file, "whole file: empty array", "[]"});
    out.push_back({file, "whole file: empty object", "{}"});
    out.push_back({file, "whole file: nested too deep", std::string(100000, '[') + std::string(100000, ']')});
    if (root.is_array()) out.push_back({file, "whole file: list of nulls", "[null, null, null]"});
    if (root.is_discarded()) return out;

    std::map<Path, std::set<Record::value_t>> keys;
    Path at;
    collect(root, at, keys);
    for (const auto& [path, kinds] : keys) {
        for (const WrongValue& w : wrong_values()) {
            if (kinds.count(w.kind) && kinds.size() == 1) continue;   // not a wrong kind here
            Record mutated = root;
            replace_all(mutated, path, 0, w.value);
            out.push_back({file, shown(path) + " = " + w.value.dump(), mutated.dump(1, '\t')});
        }
    }
    return out;
}

struct Args {
    int jobs = 4;
    std::string only;
    long limit = 0;
    double seconds = 0;   // 0: every mutant; else no new one starts after this long
    bool verbose = false;
};

bool parse(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--jobs" && has_value) a.jobs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--only" && has_value) a.only = argv[++i];
        else if (arg == "--limit" && has_value) a.limit = std::atol(argv[++i]);
        else if (arg == "--seconds" && has_value) a.seconds = std::atof(argv[++i]);
        else if (arg == "--verbose") a.verbose = true;
        else return false;
    }
    return true;
}

// Exit codes of a child: 0 settled, 1 stuck; a signal or the alarm means it crashed or hung.
[[noreturn]] void run_child(const fs::path& shipped, const Mutant& m, const fs::path& scratch, bool verbose) {
    alarm(SECONDS_PER_DAY);
    content_day::TempFolder game(scratch / "game"), user(scratch / "user");
    int code = 1;
    try {
        content_day::make_game_folder(game.path, shipped, {{m.file, m.text}});
        const content_day::Outcome day = content_day::play_first_day(game.path, user.path);
        code = day.settled ? 0 : 1;
        if (!day.settled || verbose)
            std::fprintf(stderr, "  %s %s: %s after %d customers\n", m.file.c_str(), m.what.c_str(),
                         day.settled ? "settled" : day.where.c_str(), day.customers);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "  %s %s: exception %s\n", m.file.c_str(), m.what.c_str(), e.what());
        code = 3;
    }
    std::fflush(stderr);
    std::_Exit(code);
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!parse(argc, argv, args)) {
        std::fprintf(stderr, "usage: content_mutants [--jobs N] [--only data/<file>.json] [--limit N] [--seconds S] [--verbose]\n");
        return 2;
    }
    const fs::path shipped = game_files();
    std::vector<Mutant> all;
    for (std::string_view f : DataManager::data_files()) {
        if (!args.only.empty() && args.only != f) continue;
        for (Mutant& m : mutants_of(shipped, std::string(f))) all.push_back(std::move(m));
    }
    if (args.limit > 0 && static_cast<long>(all.size()) > args.limit) all.resize(static_cast<std::size_t>(args.limit));
    std::printf("%zu mutants of %s, %d at a time\n", all.size(), args.only.empty() ? "every data file" : args.only.c_str(),
                args.jobs);
    std::fflush(stdout);

    content_day::TempFolder scratch_root(fs::temp_directory_path() / ("zhuoyu_mutants_" + std::to_string(getpid())));
    std::map<pid_t, std::size_t> running;
    std::vector<std::string> faults;
    std::map<std::string, int> per_file;
    int settled = 0;
    const auto start = std::chrono::steady_clock::now();
    std::size_t next = 0;
    auto reap_one = [&] {
        int status = 0;
        const pid_t pid = ::wait(&status);
        if (pid <= 0) return;
        auto it = running.find(pid);
        if (it == running.end()) return;
        const Mutant& m = all[it->second];
        running.erase(it);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            ++settled;
            return;
        }
        std::string why = WIFSIGNALED(status) ? (WTERMSIG(status) == SIGALRM ? "hung" : "signal " + std::to_string(WTERMSIG(status)))
                          : WEXITSTATUS(status) == 1 ? "not settled"
                                                      : "exit " + std::to_string(WEXITSTATUS(status));
        faults.push_back(m.file + " " + m.what + ": " + why);
        ++per_file[m.file];
    };
    auto in_time = [&] {
        return args.seconds <= 0 ||
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < args.seconds;
    };
    while ((next < all.size() && in_time()) || !running.empty()) {
        while (next < all.size() && in_time() && static_cast<int>(running.size()) < args.jobs) {
            const fs::path scratch = scratch_root.path / std::to_string(next);
            std::fflush(nullptr);
            const pid_t pid = ::fork();
            if (pid == 0) run_child(shipped, all[next], scratch, args.verbose);
            if (pid < 0) {
                std::fprintf(stderr, "fork failed\n");
                return 2;
            }
            running[pid] = next++;
        }
        reap_one();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    for (const std::string& f : faults) std::printf("NOT SETTLED %s\n", f.c_str());
    std::printf("%zu mutants, %zu tried, %d settled, %zu not settled (crashed, hung or stuck), wall %.0f s\n", all.size(),
                next, settled, faults.size(), wall);
    if (next == 0) {
        // no data files where they were looked for, or nothing matched: nothing was tested
        std::printf("nothing tried: no mutants of %s\n", shipped.string().c_str());
        return 1;
    }
    return faults.empty() ? 0 : 1;
}
