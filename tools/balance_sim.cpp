// Balance simulator. Plays many seeded games for three kinds of player through the real
// GameState rules over the shipped data/, and prints medians: the day each level is
// reached, coins along the way, days at zero coins, when the waiter is hired and when the
// stove levels are bought.
//
// The day loop follows the game's draw of customers, dishes and lines closely; the player
// is a handful of probabilities. Usage: balance_sim [--seeds N] [--days N] [--game-dir DIR]
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/data_manager.h"
#include "game/day_flow.h"
#include "game/game_state.h"
#include "game/records.h"
#include "game/rng.h"

namespace {

constexpr int MAX_LEVEL = static_cast<int>(GameState::MAX_LEVEL);
constexpr int STOVE_TOP = 5;
constexpr int NEVER = INT_MAX;
constexpr std::array<int, 4> COIN_DAYS = {5, 10, 20, 40};
constexpr std::string_view WAITER_ID = "xiaochen";

// The perfect rates of a kind hold for this window width; a narrower green window makes
// perfect dishes rarer and the stove's widening makes them commoner again.
constexpr double REFERENCE_WINDOW = 0.22;
// A customer whose dish takes too long loses the tip. Without a model of the player's
// hands this is a per-customer chance, scaled by how patient the type is.
constexpr double REFERENCE_PATIENCE = 45.0;
constexpr double WAITER_TIMEOUT_FACTOR = 0.5;  // the waiter saves the walk to the table
// Hiring waits until the fee leaves this many days of rent and wages in the till.
constexpr rec::Whole HIRE_RESERVE_DAYS = 3;

struct PlayerKind {
    std::string_view name;
    double right_reply;  // spoken lines answered with the right reply
    double perfect;      // dishes stopped in the green window
    double distracted;   // customers who wait too long when nobody carries the dish out
};

constexpr std::array<PlayerKind, 3> KINDS = {{
    {"careful", 0.90, 0.80, 0.04},
    {"average", 0.65, 0.50, 0.10},
    {"careless", 0.35, 0.20, 0.20},
}};

struct GameLog {
    std::array<int, MAX_LEVEL + 1> level_day{};  // first day played at each level
    std::array<rec::Whole, COIN_DAYS.size()> coins_at{};
    std::array<int, STOVE_TOP + 1> stove_day{};
    int hire_day = NEVER;
    int zero_days = 0;          // settlements that left no coins at all
    int longest_zero_run = 0;   // most such settlements in a row
    int held_by_coins = 0;      // days on which enough customers were served but coins were short
    int held_by_rep = 0;        // … or reputation was short
};

// One game of one kind of player. The game's own generator (`GameState::rng`) makes
// every draw the real day loop makes; the player's choices come from a second one, so
// changing a player's habits does not shift the customers of the day.
class Simulation final {
public:
    Simulation(const DataManager& data, GameState& state, const PlayerKind& kind, std::uint64_t seed)
        : data_(data), gs_(state), kind_(kind), player_(seed ^ 0x9E3779B97F4A7C15ULL) {
        gs_.rng.seed(seed);
    }
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    GameLog play(int max_days) {
        GameLog log;
        log.level_day.fill(NEVER);
        log.coins_at.fill(-1);
        log.stove_day.fill(NEVER);
        log.level_day[1] = 1;
        log.stove_day[1] = 1;

        gs_.new_game();
        _pay_chapter(GameState::chapter_for_level(1));
        int zero_run = 0;
        for (int day = 1; day <= max_days; ++day) {
            gs_.day = day;
            _play_day();
            if (gs_.coins == 0) {
                ++log.zero_days;
                log.longest_zero_run = std::max(log.longest_zero_run, ++zero_run);
            } else {
                zero_run = 0;
            }
            _note_holdups(log);
            _level_up(log, day);
            _shop(log, day);
            for (std::size_t i = 0; i < COIN_DAYS.size(); ++i) {
                if (COIN_DAYS[i] == day) log.coins_at[i] = gs_.coins;
            }
            if (gs_.level >= MAX_LEVEL && day >= COIN_DAYS.back()) break;
        }
        return log;
    }

private:
    void _play_day() {
        gs_.reset_day_stats();
        gs_.combo = 0;
        gs_.perfect_streak = 0;
        // the first story day shows the rival's taunt instead of an event
        if (gs_.day == 1 && !gs_.endless) {
            gs_.set_day_event(rec::none());
        } else {
            gs_.set_day_event(gs_.pick_day_event());
        }
        // the day's arrivals, orders and lines come from the game's own rules
        flow_.begin_day();
        const std::vector<std::string> sequence = flow_.day_sequence;
        for (const std::string& arrival : sequence) {
            if (gs_.served_today >= gs_.today_target()) break;
            _serve(arrival);
        }
        gs_.settle_day_fixed();
        gs_.update_records();
    }

    void _serve(const std::string& arrival) {
        std::string id = arrival;
        const Record* customer = &data_.customer(id);
        if (rec::is_empty(*customer)) {
            id = "regular";
            customer = &data_.customer(id);
        }
        const Record& dish = data_.dish(rec::text(flow_.make_order(id, *customer), "dish_id"));
        const bool spoken = !rec::is_empty(flow_.pick_dialogue(id));
        const bool right = spoken && player_.randf() < kind_.right_reply;
        const std::string quality = _cook(dish);
        const Record result = gs_.compute_payment(dish, *customer, spoken, right, quality,
                                                  _ingredients(dish, *customer));
        if (player_.randf() < _timeout_chance(*customer)) {
            Record late = result;
            late["tip"] = 0;
            late["total"] = rec::whole(result, "price");
            late["note_penalty"] = "等太久了，小费没了";
            gs_.apply_payment(late);
        } else {
            gs_.apply_payment(result);
        }
    }

    std::string _cook(const Record& dish) {
        const Record& zone = rec::list(dish, "heat_zone");
        const double z0 = zone.size() > 0 ? rec::value_real(zone[0], 0.45) : 0.45;
        const double z1 = zone.size() > 1 ? rec::value_real(zone[1], 0.75) : 0.75;
        const double bonus = gs_.zone_bonus();
        const double lower = std::clamp(z0 - bonus * 0.5, 0.05, 0.85);
        const double upper = std::clamp(z1 + bonus * 0.5, 0.25, 0.98);
        const double width = std::max(upper - lower, 0.0);
        const double chance = std::clamp(kind_.perfect * std::sqrt(width / REFERENCE_WINDOW), 0.02, 0.98);
        const double roll = player_.randf();
        if (roll < chance) return "perfect";
        return roll < chance + (1.0 - chance) * 0.5 ? "ok" : "burnt";
    }

    // Everything required, each optional ingredient half the time; scallion for a guest
    // who does not eat it only when the player misses the note.
    std::vector<std::string> _ingredients(const Record& dish, const Record& customer) {
        std::vector<std::string> chosen = rec::text_list(rec::list(dish, "required"));
        const bool no_scallion = rec::text(customer, "special") == "no_scallion";
        for (const std::string& id : rec::text_list(rec::list(dish, "optional"))) {
            if (player_.randf() >= 0.5) continue;
            if (no_scallion && id == "scallion" && player_.randf() < kind_.right_reply) continue;
            chosen.push_back(id);
        }
        return chosen;
    }

    double _timeout_chance(const Record& customer) const {
        const double patience = std::max(rec::real(customer, "patience", 45.0), 1.0);
        double chance = kind_.distracted * REFERENCE_PATIENCE / patience;
        if (gs_.has_role("waiter")) chance *= WAITER_TIMEOUT_FACTOR;
        return std::min(chance, 0.9);
    }

    void _pay_chapter(const std::string& id) {
        const Record& entry = data_.story_entry(id);
        if (gs_.story_seen.count(id) || rec::is_empty(entry)) return;
        const Record& reward = rec::object(entry, "reward");
        gs_.coins += rec::whole(reward, "coins");
        gs_.rep += rec::whole(reward, "rep");
        gs_.story_seen[id] = true;
        if (rec::flag(entry, "ending") || id == "ch10") {
            gs_.endless = true;
            gs_.demo_finished = true;
        }
    }

    void _note_holdups(GameLog& log) const {
        if (gs_.level >= MAX_LEVEL || gs_.can_upgrade()) return;
        const Record& cfg = gs_.level_config();
        if (gs_.served_total < rec::whole(cfg, "served_next", 999999)) return;
        if (gs_.coins < rec::whole(cfg, "cost_next", 999999)) ++log.held_by_coins;
        if (gs_.rep < rec::whole(cfg, "rep_next", 999999)) ++log.held_by_rep;
    }

    void _shop(GameLog& log, int day) {
        const Record& waiter = data_.staff(WAITER_ID);
        if (!gs_.has_staff(WAITER_ID) && !rec::is_empty(waiter)) {
            const rec::Whole daily = rec::whole(gs_.level_config(), "rent", 5) + gs_.salary_total() +
                                     rec::whole(waiter, "salary");
            const rec::Whole need = rec::whole(waiter, "hire_cost") + HIRE_RESERVE_DAYS * daily;
            if (gs_.level >= rec::whole(waiter, "unlock_level", 1) && gs_.coins >= need &&
                rec::flag(gs_.hire_staff(WAITER_ID), "ok")) {
                log.hire_day = day;
            }
        }
        // a stove level is bought only when the next level-up stays paid for
        const Record& next = gs_.equipment_next("stove");
        if (rec::is_empty(next)) return;
        const rec::Whole keep = gs_.level < MAX_LEVEL ? rec::whole(gs_.level_config(), "cost_next") : 0;
        if (gs_.coins >= rec::whole(next, "cost") + keep && rec::flag(gs_.buy_equipment("stove"), "ok")) {
            const auto lv = gs_.equipment_level("stove");
            if (lv >= 1 && lv <= STOVE_TOP) log.stove_day[static_cast<std::size_t>(lv)] = day;
        }
    }

    void _level_up(GameLog& log, int day) {
        if (!gs_.can_upgrade()) return;
        const Record result = gs_.do_upgrade();
        if (!rec::flag(result, "ok")) return;
        const auto lv = gs_.level;
        if (lv >= 1 && lv <= MAX_LEVEL) log.level_day[static_cast<std::size_t>(lv)] = day + 1;
        _pay_chapter(GameState::chapter_for_level(lv));
    }

    const DataManager& data_;
    GameState& gs_;
    const PlayerKind& kind_;
    Rng player_;
    DayFlow flow_{gs_};
};

template <typename T>
T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string day_cell(std::vector<int> days) {
    const int m = median(std::move(days));
    return m == NEVER ? "-" : std::to_string(m);
}

struct Options {
    int seeds = 200;
    int days = 150;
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
        if (arg == "--seeds") {
            opt.seeds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--days") {
            opt.days = std::max(COIN_DAYS.back(), std::atoi(argv[++i]));
        } else if (arg == "--game-dir") {
            opt.game_dir = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

void print_row(std::string_view label, const std::array<std::string, KINDS.size()>& cells) {
    std::printf("%-34.*s", static_cast<int>(label.size()), label.data());
    for (const std::string& c : cells) std::printf("%10s", c.c_str());
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) {
        std::fprintf(stderr, "usage: balance_sim [--seeds N] [--days N] [--game-dir DIR]\n");
        return 2;
    }
    std::ostringstream report;
    std::ostringstream errors;
    const DataManager data(opt.game_dir, report, errors);
    if (!data.load_errors.empty()) std::fprintf(stderr, "%s", errors.str().c_str());
    GameState state(data);

    std::array<std::vector<GameLog>, KINDS.size()> logs;
    for (std::size_t k = 0; k < KINDS.size(); ++k) {
        for (int seed = 1; seed <= opt.seeds; ++seed) {
            Simulation sim(data, state, KINDS[k], static_cast<std::uint64_t>(seed));
            logs[k].push_back(sim.play(opt.days));
        }
    }

    auto column = [&](auto cell) {
        std::array<std::string, KINDS.size()> cells;
        for (std::size_t k = 0; k < KINDS.size(); ++k) cells[k] = cell(logs[k]);
        return cells;
    };

    std::printf("%d games per kind, at most %d days; medians, \"-\" = not reached\n\n", opt.seeds, opt.days);
    std::array<std::string, KINDS.size()> names;
    for (std::size_t k = 0; k < KINDS.size(); ++k) names[k] = std::string(KINDS[k].name);
    print_row("", names);
    for (int lv = 2; lv <= MAX_LEVEL; ++lv) {
        print_row("day Lv." + std::to_string(lv) + " is reached", column([lv](const std::vector<GameLog>& games) {
                      std::vector<int> days;
                      for (const GameLog& g : games) days.push_back(g.level_day[static_cast<std::size_t>(lv)]);
                      return day_cell(days);
                  }));
    }
    print_row("games reaching Lv.10 (%)", column([](const std::vector<GameLog>& games) {
                  const auto n = std::count_if(games.begin(), games.end(),
                                               [](const GameLog& g) { return g.level_day[MAX_LEVEL] != NEVER; });
                  return std::to_string(100 * n / static_cast<long>(games.size()));
              }));
    for (std::size_t i = 0; i < COIN_DAYS.size(); ++i) {
        print_row("coins after day " + std::to_string(COIN_DAYS[i]), column([i](const std::vector<GameLog>& games) {
                      std::vector<rec::Whole> coins;
                      for (const GameLog& g : games) coins.push_back(g.coins_at[i]);
                      return std::to_string(median(coins));
                  }));
    }
    print_row("games with a day ending at 0 coins (%)", column([](const std::vector<GameLog>& games) {
                  const auto n = std::count_if(games.begin(), games.end(),
                                               [](const GameLog& g) { return g.zero_days > 0; });
                  return std::to_string(100 * n / static_cast<long>(games.size()));
              }));
    print_row("longest run of 0-coin days (max)", column([](const std::vector<GameLog>& games) {
                  int worst = 0;
                  for (const GameLog& g : games) worst = std::max(worst, g.longest_zero_run);
                  return std::to_string(worst);
              }));
    print_row("days held back by coins", column([](const std::vector<GameLog>& games) {
                  std::vector<int> days;
                  for (const GameLog& g : games) days.push_back(g.held_by_coins);
                  return std::to_string(median(days));
              }));
    print_row("days held back by reputation", column([](const std::vector<GameLog>& games) {
                  std::vector<int> days;
                  for (const GameLog& g : games) days.push_back(g.held_by_rep);
                  return std::to_string(median(days));
              }));
    print_row("day the waiter is hired", column([](const std::vector<GameLog>& games) {
                  std::vector<int> days;
                  for (const GameLog& g : games) days.push_back(g.hire_day);
                  return day_cell(days);
              }));
    for (int lv = 2; lv <= STOVE_TOP; ++lv) {
        print_row("day stove Lv." + std::to_string(lv) + " is bought",
                  column([lv](const std::vector<GameLog>& games) {
                      std::vector<int> days;
                      for (const GameLog& g : games) days.push_back(g.stove_day[static_cast<std::size_t>(lv)]);
                      return day_cell(days);
                  }));
    }
    return 0;
}
