// Balance simulator. Plays many seeded games for several kinds of player through the
// real rules over the shipped data/, on past the last level into endless days, under
// every plan of hiring (none, each single person, each pair) and of buying the stove,
// and prints one table: the day Lv.10 is reached, the net of an endless day and the
// share of days that end at 0 coins; then whether the balance goals hold.
//
// The day is the game's own DayFlow; the dish is cooked through the kitchen's own
// judging (dish_judge: the window on today's stove, where the bar was stopped, what
// went in); chapters are rewarded by GameState. The player is a set of hands: how long
// a press takes, how far off the heat is stopped, how often an ingredient is missed,
// how often they look away, and how they pick a reply.
// Usage: balance_sim [--seeds N] [--days N] [--endless N] [--threads N] [--detail 0|1] [--game-dir DIR]
#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game/data_manager.h"
#include "game/day_flow.h"
#include "game/dish_judge.h"
#include "game/game_state.h"
#include "game/records.h"
#include "game/rng.h"
#include "game/staff_roles.h"

namespace {

constexpr int MAX_LEVEL = static_cast<int>(GameState::MAX_LEVEL);
constexpr int NEVER = INT_MAX;
constexpr int STOVE_TOP = 5;
// Hiring waits until the fee leaves this many days of rent and wages in the till.
constexpr rec::Whole HIRE_RESERVE_DAYS = 3;
// The waiter walks a plated dish out in about 0.94 s there and back: the customer
// has it after the first half, instead of after the player's press of 上菜.
constexpr double WAITER_WALK = 0.47;
// A refused 下锅 (the cuts not finished) costs a look at the status and the presses.
constexpr double MISSED_CUT_SECONDS = 2.0;

enum class Replies { READ, LONGEST };

struct PlayerKind {
    std::string_view name;
    Replies replies;
    double right_reply;     // lines read and answered right
    double press_seconds;   // one press of a button
    double heat_error;      // spread of the stop, in seconds, around the window's middle
    bool assist;            // the game stops the heat in the window
    double miss_ingredient; // each required ingredient forgotten
    double miss_cut;        // heating pressed before the cuts are done
    double distracted;      // the player looks away for a while during a dish
    double redo_share;      // a dish gone wrong that is thrown away and cooked again
};

constexpr std::array<PlayerKind, 5> KINDS = {{
    {"careful", Replies::READ, 0.90, 0.7, 0.17, false, 0.02, 0.05, 0.04, 0.5},
    {"average", Replies::READ, 0.65, 1.0, 0.33, false, 0.06, 0.15, 0.10, 0.25},
    {"careless", Replies::READ, 0.35, 1.4, 0.80, false, 0.12, 0.30, 0.20, 0.0},
    {"longest reply", Replies::LONGEST, 0.0, 1.0, 0.33, false, 0.06, 0.15, 0.10, 0.25},
    {"longest + assist", Replies::LONGEST, 0.0, 1.0, 0.33, true, 0.06, 0.15, 0.10, 0.0},
}};
constexpr std::size_t CAREFUL = 0, AVERAGE = 1, CARELESS = 2, LONGEST = 3;

// Who is hired, by role, as soon as each is unlocked and paid for; how far the stove goes.
struct Plan {
    std::string name;
    std::vector<std::string> roles;
    int stove_top = STOVE_TOP;
};

std::vector<Plan> make_plans(const DataManager& data) {
    std::vector<std::string> roles;
    for (const Record& p : data.staff_list) roles.push_back(rec::text(p, "role"));
    std::vector<Plan> plans{{"no staff", {}}};
    for (const auto& r : roles) plans.push_back({r, {r}});
    for (std::size_t i = 0; i < roles.size(); ++i)
        for (std::size_t j = i + 1; j < roles.size(); ++j) plans.push_back({roles[i] + "+" + roles[j], {roles[i], roles[j]}});
    for (int top = 1; top < STOVE_TOP; ++top)
        plans.push_back({"no staff, stove to Lv." + std::to_string(top), {}, top});
    return plans;
}

struct GameLog {
    int lv10_day = NEVER;
    int days = 0;
    int zero_days = 0;           // days whose settlement left no coins at all
    std::vector<rec::Whole> endless_net;
    int last_decor_day = NEVER;  // endless day on which the last thing for the room was bought
};

class Simulation final {
public:
    Simulation(const DataManager& data, const PlayerKind& kind, const Plan& plan, std::uint64_t seed)
        : data_(data), gs_(data), kind_(kind), plan_(plan), player_(seed ^ 0x9E3779B97F4A7C15ULL) {
        gs_.rng.seed(seed);
        gs_.assist = kind.assist;
    }
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    GameLog play(int max_days, int endless_days) {
        GameLog log;
        gs_.new_game();
        gs_.complete_chapter(GameState::chapter_for_level(1), false);
        int endless_played = 0;
        for (int day = 1; day <= max_days; ++day) {
            gs_.day = day;
            const bool endless = gs_.endless;
            _play_day();
            ++log.days;
            if (gs_.coins == 0) ++log.zero_days;
            if (endless) {
                ++endless_played;
                log.endless_net.push_back(last_net_);
            }
            if (gs_.can_upgrade() && rec::flag(gs_.do_upgrade(), "ok")) {
                if (gs_.level == MAX_LEVEL) log.lv10_day = day + 1;
                const std::string chapter = GameState::chapter_for_level(gs_.level);
                gs_.complete_chapter(chapter, gs_.is_ending_chapter(chapter));
            }
            _shop();
            if (endless && _buy_decor() && _all_decor_bought() && log.last_decor_day == NEVER)
                log.last_decor_day = endless_played;
            if (gs_.level >= MAX_LEVEL && endless_played >= endless_days) break;
        }
        return log;
    }

private:
    void _play_day() {
        gs_.reset_day_stats();
        gs_.combo = 0;
        gs_.perfect_streak = 0;
        // the first story day shows the rival's taunt instead of an event
        gs_.set_day_event(gs_.day == 1 && !gs_.endless ? rec::none() : gs_.pick_day_event());
        flow_.begin_day();
        while (!flow_.day_done()) _serve();
        last_net_ = rec::whole(flow_.close_day(), "net");
    }

    void _serve() {
        flow_.next_customer();
        flow_.dialogue_correct = flow_.dialogue_triggered && _reply_right();
        const Record& customer = flow_.current_customer;
        const Record& dish = data_.dish(rec::text(flow_.current_order, "dish_id"));
        double seconds = 0.0;
        Quality q = _cook(dish, customer, seconds);
        if (!q.perfect() && player_.randf() < kind_.redo_share) {
            gs_.charge_discard(dish, q.added);
            seconds += kind_.press_seconds;
            q = _cook(dish, customer, seconds);
        }
        seconds += gs_.dish_carrier() ? WAITER_WALK : kind_.press_seconds;
        if (player_.randf() < kind_.distracted) seconds += 15.0 + 45.0 * player_.randf();
        flow_.serve(q, seconds > gs_.customer_patience(customer) ? 0.0 : 1.0);
    }

    bool _reply_right() {
        if (kind_.replies == Replies::READ) return player_.randf() < kind_.right_reply;
        // the reply with the most characters, the first of equals
        const Record& options = rec::list(flow_.current_dialogue, "options");
        std::size_t best = 0, best_len = 0;
        for (std::size_t i = 0; i < options.size(); ++i) {
            const std::string text = rec::text(options[i], "text");
            const auto len = static_cast<std::size_t>(
                std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
            if (len > best_len) best = i, best_len = len;
        }
        return best < options.size() && rec::flag(options[best], "correct");
    }

    // One go at the dish, through the kitchen's own judge; adds the seconds it took.
    Quality _cook(const Record& dish, const Record& customer, double& seconds) {
        std::vector<std::string> added;
        for (const std::string& id : rec::text_list(rec::list(dish, "required")))
            if (player_.randf() >= kind_.miss_ingredient) added.push_back(id);
        const bool no_scallion = rec::text(customer, "special") == "no_scallion";
        for (const std::string& id : rec::text_list(rec::list(dish, "optional"))) {
            if (player_.randf() >= 0.5) continue;
            if (no_scallion && id == "scallion" && (kind_.replies == Replies::LONGEST || player_.randf() < kind_.right_reply))
                continue;
            added.push_back(id);
        }
        if (added.empty()) added.push_back(rec::text_list(rec::list(dish, "required")).front());
        const auto cuts = std::max<rec::Whole>(rec::whole(dish, "cut_clicks", 0) - gs_.prepared_cuts(dish), 0);
        if (cuts > 0 && player_.randf() < kind_.miss_cut) seconds += MISSED_CUT_SECONDS;
        // the ingredients, the cuts, 下锅, 出锅 and 装盘
        seconds += kind_.press_seconds * static_cast<double>(added.size() + static_cast<std::size_t>(cuts) + 3);

        const double heat_time = std::max(rec::real(dish, "heat_time", 2.0) * gs_.heat_time_mult(), 0.1);
        const auto zone = dish_judge::heat_zone(dish, gs_.zone_bonus());
        const double middle = (zone.first + zone.second) * 0.5;
        const double stop = gs_.assist ? middle : middle + _gauss() * kind_.heat_error / heat_time;
        seconds += heat_time * std::clamp(stop, 0.0, 1.2);
        // the kitchen lets the cuts be skipped by no press, so a served dish is always cut
        return dish_judge::judge(dish, added, dish_judge::heat_at(stop, zone), true);
    }

    double _gauss() {
        const double u1 = std::max(player_.randf(), 1e-12), u2 = player_.randf();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }

    const Record* _next_hire() const {
        for (const std::string& role : plan_.roles) {
            for (const Record& p : data_.staff_list) {
                if (!staff_roles::has_role(p, role)) continue;
                if (!gs_.has_staff(rec::text(p, "id"))) return &p;
                break;
            }
        }
        return nullptr;
    }

    rec::Whole _daily_costs() const { return rec::whole(gs_.level_config(), "rent", 5) + gs_.salary_total(); }

    void _shop() {
        if (const Record* person = _next_hire()) {
            const rec::Whole need =
                rec::whole(*person, "hire_cost") + HIRE_RESERVE_DAYS * (_daily_costs() + rec::whole(*person, "salary"));
            if (gs_.level >= rec::whole(*person, "unlock_level", 1) && gs_.coins >= need)
                gs_.hire_staff(rec::text(*person, "id"));
        }
        // a stove level is bought only when the next level-up stays paid for
        const Record& next = gs_.equipment_next("stove");
        if (rec::is_empty(next) || gs_.equipment_level("stove") >= plan_.stove_top) return;
        const rec::Whole keep = gs_.level < MAX_LEVEL ? rec::whole(gs_.level_config(), "cost_next") : 0;
        if (gs_.coins >= rec::whole(next, "cost") + keep + HIRE_RESERVE_DAYS * _daily_costs()) gs_.buy_equipment("stove");
    }

    // The cheapest next level of the things for the room, when a few days' costs stay.
    bool _buy_decor() {
        const Record* cheapest = nullptr;
        std::string id;
        for (const Record& item : data_.equipment_list) {
            if (rec::text(item, "kind") != "decor") continue;
            const Record& next = gs_.equipment_next(rec::text(item, "id"));
            if (rec::is_empty(next)) continue;
            if (!cheapest || rec::whole(next, "cost") < rec::whole(*cheapest, "cost")) cheapest = &next, id = rec::text(item, "id");
        }
        if (!cheapest || gs_.coins < rec::whole(*cheapest, "cost") + HIRE_RESERVE_DAYS * _daily_costs()) return false;
        return rec::flag(gs_.buy_equipment(id), "ok");
    }

    bool _all_decor_bought() const {
        for (const Record& item : data_.equipment_list)
            if (rec::text(item, "kind") == "decor" && !rec::is_empty(gs_.equipment_next(rec::text(item, "id")))) return false;
        return true;
    }

    const DataManager& data_;
    GameState gs_;
    const PlayerKind& kind_;
    const Plan& plan_;
    Rng player_;
    DayFlow flow_{gs_};
    rec::Whole last_net_ = 0;
};

template <typename T>
T median(std::vector<T> values) {
    if (values.empty()) return T{};
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Options {
    int seeds = 200;
    int days = 160;
    int endless = 40;
    int threads = 8;
    std::filesystem::path game_dir;
};

bool parse(int argc, char** argv, Options& opt) {
    if (const char* env = std::getenv("ZHUOYU_GAME_DIR")) opt.game_dir = env;
#ifdef ZHUOYU_DEFAULT_GAME_DIR
    if (opt.game_dir.empty()) opt.game_dir = ZHUOYU_DEFAULT_GAME_DIR;
#endif
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return false;
        if (arg == "--seeds") opt.seeds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--days") opt.days = std::max(20, std::atoi(argv[++i]));
        else if (arg == "--endless") opt.endless = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--threads") opt.threads = std::clamp(std::atoi(argv[++i]), 1, 8);
        else if (arg == "--game-dir") opt.game_dir = argv[++i];
        else return false;
    }
    return true;
}

// What the table shows of one kind under one plan.
struct Cell {
    int lv10 = NEVER;        // median day
    int reached = 0;         // % of games
    rec::Whole endless_net = 0;
    double zero_share = 0;   // % of all days played
    int decor_day = NEVER;   // median endless day the room is complete
};

Cell summarise(const std::vector<GameLog>& games) {
    Cell c;
    std::vector<int> days, decor;
    std::vector<rec::Whole> nets;
    int played = 0, zero = 0, reached = 0;
    for (const GameLog& g : games) {
        days.push_back(g.lv10_day);
        decor.push_back(g.last_decor_day);
        nets.insert(nets.end(), g.endless_net.begin(), g.endless_net.end());
        played += g.days;
        zero += g.zero_days;
        if (g.lv10_day != NEVER) ++reached;
    }
    c.lv10 = median(days);
    c.decor_day = median(decor);
    c.endless_net = median(nets);
    c.reached = static_cast<int>(100 * reached / std::max<std::size_t>(games.size(), 1));
    c.zero_share = 100.0 * zero / std::max(played, 1);
    return c;
}

std::string day_text(int d) { return d == NEVER ? "-" : std::to_string(d); }

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) {
        std::fprintf(stderr, "usage: balance_sim [--seeds N] [--days N] [--endless N] [--threads N] [--game-dir DIR]\n");
        return 2;
    }
    std::ostringstream report, errors;
    const DataManager data(opt.game_dir, report, errors);
    if (!data.load_errors.empty()) std::fprintf(stderr, "%s", errors.str().c_str());

    const std::vector<Plan> plans = make_plans(data);
    std::vector<std::array<Cell, KINDS.size()>> cells(plans.size());
    std::vector<std::pair<std::size_t, std::size_t>> jobs;
    for (std::size_t p = 0; p < plans.size(); ++p)
        for (std::size_t k = 0; k < KINDS.size(); ++k) jobs.emplace_back(p, k);
    std::vector<std::thread> pool;
    std::atomic_size_t next{0};
    for (int t = 0; t < opt.threads; ++t) {
        pool.emplace_back([&] {
            for (std::size_t j = next++; j < jobs.size(); j = next++) {
                const auto [p, k] = jobs[j];
                std::vector<GameLog> games;
                for (int seed = 1; seed <= opt.seeds; ++seed) {
                    Simulation sim(data, KINDS[k], plans[p], static_cast<std::uint64_t>(seed));
                    games.push_back(sim.play(opt.days, opt.endless));
                }
                cells[p][k] = summarise(games);
            }
        });
    }
    for (auto& t : pool) t.join();

    std::printf("%d games per kind and plan, at most %d days, %d endless days; medians, \"-\" = not reached\n",
                opt.seeds, opt.days, opt.endless);
    std::printf("each cell: day Lv.10 is reached / net of an endless day / days ending at 0 coins (%%)\n\n");
    std::printf("%-28s", "");
    for (const PlayerKind& k : KINDS) std::printf("%22.*s", static_cast<int>(k.name.size()), k.name.data());
    std::printf("\n");
    for (std::size_t p = 0; p < plans.size(); ++p) {
        std::printf("%-28s", plans[p].name.c_str());
        for (const Cell& c : cells[p]) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s / %lld / %.1f", day_text(c.lv10).c_str(),
                          static_cast<long long>(c.endless_net), c.zero_share);
            std::printf("%22s", buf);
        }
        std::printf("\n");
    }

    // ---- the goals ----
    int failed = 0;
    auto check = [&](bool ok, const std::string& what) {
        std::printf("%s  %s\n", ok ? "ok  " : "FAIL", what.c_str());
        if (!ok) ++failed;
    };
    auto sooner = [](int a, int b) { return a == NEVER || b == NEVER ? -1.0 : 1.0 - static_cast<double>(a) / b; };
    std::printf("\n");
    std::size_t fastest = 0;
    for (std::size_t p = 0; p < plans.size(); ++p) {
        const auto& c = cells[p];
        const std::string& name = plans[p].name;
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s: careful %.0f%% sooner than average, average %.0f%% sooner than careless (>= 20%%)",
                      name.c_str(), 100 * sooner(c[CAREFUL].lv10, c[AVERAGE].lv10),
                      100 * sooner(c[AVERAGE].lv10, c[CARELESS].lv10));
        // 44 against 55 is 20 %, whatever the last bit of the division says
        check(sooner(c[CAREFUL].lv10, c[AVERAGE].lv10) >= 0.2 - 1e-9 && sooner(c[AVERAGE].lv10, c[CARELESS].lv10) >= 0.2 - 1e-9, buf);
        std::snprintf(buf, sizeof buf, "%s: average reaches Lv.10 on day %s (40-70), every game reaches it", name.c_str(),
                      day_text(c[AVERAGE].lv10).c_str());
        bool all = true;
        for (const Cell& k : c) all = all && k.reached == 100;
        check(c[AVERAGE].lv10 >= 40 && c[AVERAGE].lv10 <= 70 && all, buf);
        bool zero = false;
        for (const Cell& k : c) zero = zero || k.zero_share > 0;
        check(!zero, name + ": no day ends at 0 coins");
        if (c[LONGEST].lv10 != NEVER || c[AVERAGE].lv10 == NEVER)
            check(c[LONGEST].lv10 >= c[AVERAGE].lv10, name + ": always taking the longest reply is no faster than average");
        if (plans[p].stove_top == STOVE_TOP && c[AVERAGE].lv10 < cells[fastest][AVERAGE].lv10) fastest = p;
    }
    const Cell& none = cells[0][AVERAGE];
    for (std::size_t p = 1; p < plans.size(); ++p) {
        const Cell& c = cells[p][AVERAGE];
        if (plans[p].roles.size() == 1) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "hiring only the %s: average Lv.10 day %s vs %s, endless net %lld vs %lld",
                          plans[p].name.c_str(), day_text(c.lv10).c_str(), day_text(none.lv10).c_str(),
                          static_cast<long long>(c.endless_net), static_cast<long long>(none.endless_net));
            check(c.lv10 <= none.lv10 && c.endless_net > none.endless_net, buf);
        }
    }
    // each stove level pays: the plan that stops one level lower is no faster
    for (int top = 1; top < STOVE_TOP; ++top) {
        const Cell& lower = cells[plans.size() - STOVE_TOP + top][AVERAGE];
        const Cell& higher = top + 1 == STOVE_TOP ? none : cells[plans.size() - STOVE_TOP + top + 1][AVERAGE];
        char buf[160];
        std::snprintf(buf, sizeof buf, "stove Lv.%d: average Lv.10 day %s with it, %s without; endless net %lld vs %lld",
                      top + 1, day_text(higher.lv10).c_str(), day_text(lower.lv10).c_str(),
                      static_cast<long long>(higher.endless_net), static_cast<long long>(lower.endless_net));
        check(higher.lv10 <= lower.lv10 && higher.endless_net >= lower.endless_net, buf);
    }
    check(plans[fastest].roles.size() == 2, "the fastest plan for the average player is a pair: " + plans[fastest].name);
    if (none.decor_day == NEVER)
        std::printf("the room is not complete within the %d endless days played (average, no staff)\n", opt.endless);
    else
        std::printf("the room is complete on endless day %d (average, no staff; at least 30 wanted)\n", none.decor_day);
    // unfinished after fewer than 30 endless days proves nothing
    check(none.decor_day >= 30 && (none.decor_day != NEVER || opt.endless >= 30),
          "the room keeps a goal for at least 30 endless days");
    std::printf("\n%d goal(s) fail\n", failed);
    return 0;
}
