// Balance simulator. Plays many seeded games for three kinds of player through the real
// GameState rules over the shipped data/, on past the last level into endless days, and
// prints medians: the day each level is reached and which of its three needs was met
// last, coins along the way, days at zero coins, what the rival's cost events take from
// a day, when staff are hired and the stove levels bought, the endless crowd; then the
// same games under each plan of hiring.
//
// The day itself is the game's own DayFlow: arrivals, orders, lines, payment and
// settlement; the player is a handful of probabilities.
// Usage: balance_sim [--seeds N] [--days N] [--endless N] [--plans 0|1] [--game-dir DIR]
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/data_manager.h"
#include "game/day_flow.h"
#include "game/dish_judge.h"
#include "game/game_state.h"
#include "game/records.h"
#include "game/rng.h"

namespace {

constexpr int MAX_LEVEL = static_cast<int>(GameState::MAX_LEVEL);
constexpr int STOVE_TOP = 5;
constexpr int NEVER = INT_MAX;
constexpr std::array<int, 4> COIN_DAYS = {5, 10, 20, 40};
constexpr std::array<int, 3> ENDLESS_MARKS = {1, 10, 30};  // endless days whose crowd is shown

// The perfect rates of a kind hold for this window width; a narrower green window makes
// perfect dishes rarer and the stove's widening makes them commoner again.
constexpr double REFERENCE_WINDOW = 0.22;
// A customer whose dish takes too long loses the tip. Without a model of the player's
// hands this is a per-customer chance, scaled by how patient the type is.
constexpr double REFERENCE_PATIENCE = 45.0;
constexpr double WAITER_TIMEOUT_FACTOR = 0.5;  // the waiter saves the walk to the table
constexpr double CUT_TIMEOUT_STEP = 0.1;       // each cut press left to the player adds a tenth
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

// Who the player hires, by role, in this order, as soon as each is unlocked and paid for.
struct Plan {
    std::string_view name;
    std::vector<std::string_view> roles;
};

const std::vector<Plan>& plans() {
    static const std::vector<Plan> all = {
        {"no staff", {}},
        {"waiter", {"waiter"}},
        {"waiter, prep", {"waiter", "prep"}},
        {"waiter, cashier", {"waiter", "cashier"}},
        {"waiter, singer", {"waiter", "singer"}},
    };
    return all;
}
constexpr std::size_t MAIN_PLAN = 3;  // the plan of the main table

// The three needs of a level-up, in the order of the table.
enum Need { COINS, REP, SERVED, NEEDS };
constexpr std::array<const char*, NEEDS> NEED_NAMES = {"coins", "rep", "served"};
constexpr std::array<const char*, NEEDS> NEED_KEYS = {"cost_next", "rep_next", "served_next"};

struct GameLog {
    std::array<int, MAX_LEVEL + 1> level_day{};  // first day played at each level
    std::array<int, MAX_LEVEL + 1> bound{};      // the need met last at each level, or -1
    std::array<std::vector<rec::Whole>, MAX_LEVEL + 1> story_net;  // each story day's net, by level
    std::array<rec::Whole, COIN_DAYS.size()> coins_at{};
    std::array<int, STOVE_TOP + 1> stove_day{};
    std::map<std::string, int> hire_day;  // by role
    int zero_days = 0;          // story days whose settlement left no coins at all
    int longest_zero_run = 0;   // most such settlements in a row
    int held_by_coins = 0;      // days on which enough customers were served but coins were short
    int held_by_rep = 0;        // … or reputation was short
    // what each cost event took, as a share of what the day would have netted without it
    std::vector<std::pair<std::string, double>> cost_event_share;
    std::array<rec::Whole, ENDLESS_MARKS.size()> endless_crowd{};  // customers on those endless days
    std::vector<rec::Whole> endless_net;                            // each endless day's net
    int endless_zero_days = 0;
};

// One game of one kind of player. The game's own generator (`GameState::rng`) makes
// every draw the real day makes; the player's choices come from a second one, so
// changing a player's habits does not shift the customers of the day.
class Simulation final {
public:
    Simulation(const DataManager& data, GameState& state, const PlayerKind& kind, const Plan& plan,
               std::uint64_t seed)
        : data_(data), gs_(state), kind_(kind), plan_(plan), player_(seed ^ 0x9E3779B97F4A7C15ULL) {
        gs_.rng.seed(seed);
    }
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    GameLog play(int max_days, int endless_days) {
        GameLog log;
        log.level_day.fill(NEVER);
        log.bound.fill(-1);
        log.coins_at.fill(-1);
        log.endless_crowd.fill(-1);
        log.stove_day.fill(NEVER);
        log.level_day[1] = 1;
        log.stove_day[1] = 1;

        gs_.new_game();
        _pay_chapter(GameState::chapter_for_level(1));
        _start_level();
        int zero_run = 0;
        int endless_played = 0;
        for (int day = 1; day <= max_days; ++day) {
            gs_.day = day;
            const bool endless = gs_.endless;
            const rec::Whole crowd = _play_day(log);
            if (endless) {
                ++endless_played;
                log.endless_net.push_back(last_net_);
                if (gs_.coins == 0) ++log.endless_zero_days;
                for (std::size_t i = 0; i < ENDLESS_MARKS.size(); ++i) {
                    if (ENDLESS_MARKS[i] == endless_played) log.endless_crowd[i] = crowd;
                }
            } else if (gs_.level >= 1 && gs_.level <= MAX_LEVEL) {
                log.story_net[static_cast<std::size_t>(gs_.level)].push_back(last_net_);
            }
            if (!endless && gs_.coins == 0) {
                ++log.zero_days;
                log.longest_zero_run = std::max(log.longest_zero_run, ++zero_run);
            } else if (!endless) {
                zero_run = 0;
            }
            _note_holdups(log);
            _note_needs(day);
            _level_up(log, day);
            _shop(log, day);
            for (std::size_t i = 0; i < COIN_DAYS.size(); ++i) {
                if (COIN_DAYS[i] == day) log.coins_at[i] = gs_.coins;
            }
            if (gs_.level >= MAX_LEVEL && day >= COIN_DAYS.back() && endless_played >= endless_days) break;
        }
        return log;
    }

private:
    // One day from its event to its settlement; answers the day's customer count.
    rec::Whole _play_day(GameLog& log) {
        gs_.reset_day_stats();
        gs_.combo = 0;
        gs_.perfect_streak = 0;
        // the first story day shows the rival's taunt instead of an event
        if (gs_.day == 1 && !gs_.endless) {
            gs_.set_day_event(rec::none());
        } else {
            gs_.set_day_event(gs_.pick_day_event());
        }
        const rec::Whole crowd = gs_.today_target();
        flow_.begin_day();
        while (!flow_.day_done()) _serve();
        last_net_ = rec::whole(flow_.close_day(), "net");
        // an event's own dearer ingredients, without the staff's share of the factor
        const double event_cost = rec::real(rec::object(gs_.day_event, "effects"), "cost_mult", 1.0);
        if (event_cost > 1.0 && gs_.day_effects.cost_mult > 0.0) {
            const double extra = static_cast<double>(gs_.day_cost) * (1.0 - 1.0 / event_cost);
            const double without = static_cast<double>(last_net_) + extra;
            if (without > 0) log.cost_event_share.emplace_back(rec::text(gs_.day_event, "id"), extra / without);
        }
        return crowd;
    }

    // The player at the counter: a reply, a dish, maybe too slow for the tip.
    void _serve() {
        flow_.next_customer();
        flow_.dialogue_correct = flow_.dialogue_triggered && player_.randf() < kind_.right_reply;
        const Record& customer = flow_.current_customer;
        const Record& dish = data_.dish(rec::text(flow_.current_order, "dish_id"));
        Record added = Record::array();
        for (const std::string& id : _ingredients(dish, customer)) added.push_back(id);
        const Record result{{"quality", _cook(dish)}, {"added", std::move(added)}};
        const bool late = player_.randf() < _timeout_chance(customer, dish);
        flow_.serve(result, late ? 0.0 : 1.0);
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

    // The cut presses take time too, unless the prep cook has done them.
    double _timeout_chance(const Record& customer, const Record& dish) const {
        const double patience = std::max(gs_.customer_patience(customer), 1.0);
        const auto cuts_left = rec::whole(dish, "cut_clicks", 0) - gs_.prepared_cuts(dish);
        double chance = kind_.distracted * REFERENCE_PATIENCE / patience;
        chance *= 1.0 + CUT_TIMEOUT_STEP * static_cast<double>(std::max<rec::Whole>(cuts_left, 0));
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

    // The first person of the plan not hired yet, by role; null when the plan is done.
    const Record* _next_hire() const {
        for (std::string_view role : plan_.roles) {
            const auto it = std::find_if(data_.staff_list.begin(), data_.staff_list.end(), [&](const Record& p) {
                return rec::text(p, "role") == role;
            });
            if (it == data_.staff_list.end()) continue;
            if (!gs_.has_staff(rec::text(*it, "id"))) return &*it;
        }
        return nullptr;
    }

    void _shop(GameLog& log, int day) {
        if (const Record* person = _next_hire()) {
            const rec::Whole daily = rec::whole(gs_.level_config(), "rent", 5) + gs_.salary_total() +
                                     rec::whole(*person, "salary");
            const rec::Whole need = rec::whole(*person, "hire_cost") + HIRE_RESERVE_DAYS * daily;
            if (gs_.level >= rec::whole(*person, "unlock_level", 1) && gs_.coins >= need &&
                rec::flag(gs_.hire_staff(rec::text(*person, "id")), "ok")) {
                log.hire_day[rec::text(*person, "role")] = day;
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

    // The value the player has of each need.
    std::array<rec::Whole, NEEDS> _have() const { return {gs_.coins, gs_.rep, gs_.served_total}; }

    void _start_level() {
        met_.fill(false);
        met_day_.fill(0);
    }

    // Remembers the last day each need of this level turned from short to met (coins go
    // down again when spent).
    void _note_needs(int day) {
        if (gs_.level >= MAX_LEVEL) return;
        const auto have = _have();
        for (int k = 0; k < NEEDS; ++k) {
            const bool met = have[k] >= rec::whole(gs_.level_config(), NEED_KEYS[k], 999999);
            if (met && !met_[k]) met_day_[k] = day;
            met_[k] = met;
        }
    }

    // The need met last; of needs met on the same day the one with the least to spare.
    int _binding_need() const {
        const auto have = _have();
        auto spare = [&](int k) {
            const double need = std::max<double>(static_cast<double>(rec::whole(gs_.level_config(), NEED_KEYS[k], 1)), 1.0);
            return (static_cast<double>(have[k]) - need) / need;
        };
        int best = COINS;
        for (int k = COINS + 1; k < NEEDS; ++k) {
            if (met_day_[k] > met_day_[best] || (met_day_[k] == met_day_[best] && spare(k) < spare(best))) best = k;
        }
        return best;
    }

    void _level_up(GameLog& log, int day) {
        if (!gs_.can_upgrade()) return;
        const int bound = _binding_need();
        const rec::Whole from = gs_.level;
        const Record result = gs_.do_upgrade();
        if (!rec::flag(result, "ok")) return;
        const auto lv = gs_.level;
        if (lv >= 1 && lv <= MAX_LEVEL) log.level_day[static_cast<std::size_t>(lv)] = day + 1;
        if (from >= 1 && from < MAX_LEVEL) log.bound[static_cast<std::size_t>(from)] = bound;
        _pay_chapter(GameState::chapter_for_level(lv));
        _start_level();
    }

    const DataManager& data_;
    GameState& gs_;
    const PlayerKind& kind_;
    const Plan& plan_;
    Rng player_;
    DayFlow flow_{gs_};
    rec::Whole last_net_ = 0;
    std::array<bool, NEEDS> met_{};
    std::array<int, NEEDS> met_day_{};
};

template <typename T>
T median(std::vector<T> values) {
    if (values.empty()) return T{};
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string day_cell(std::vector<int> days) {
    const int m = median(std::move(days));
    return m == NEVER ? "-" : std::to_string(m);
}

std::string percent(double share) { return std::to_string(static_cast<int>(std::lround(share * 100))); }

struct Options {
    int seeds = 200;
    int days = 150;
    int endless = 30;
    bool plans = true;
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
        } else if (arg == "--endless") {
            opt.endless = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--plans") {
            opt.plans = std::atoi(argv[++i]) != 0;
        } else if (arg == "--game-dir") {
            opt.game_dir = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

using Cells = std::array<std::string, KINDS.size()>;
using Logs = std::array<std::vector<GameLog>, KINDS.size()>;

void print_row(std::string_view label, const Cells& cells) {
    std::printf("%-40.*s", static_cast<int>(label.size()), label.data());
    for (const std::string& c : cells) std::printf("%13s", c.c_str());
    std::printf("\n");
}

Logs play_all(const DataManager& data, GameState& state, const Plan& plan, const Options& opt) {
    Logs logs;
    for (std::size_t k = 0; k < KINDS.size(); ++k) {
        for (int seed = 1; seed <= opt.seeds; ++seed) {
            Simulation sim(data, state, KINDS[k], plan, static_cast<std::uint64_t>(seed));
            logs[k].push_back(sim.play(opt.days, opt.endless));
        }
    }
    return logs;
}

int lv10_day(const std::vector<GameLog>& games) {
    std::vector<int> days;
    for (const GameLog& g : games) days.push_back(g.level_day[MAX_LEVEL]);
    return median(days);
}

void print_main_table(const Logs& logs, const DataManager& data, const Plan& plan) {
    auto column = [&](auto cell) {
        Cells cells;
        for (std::size_t k = 0; k < KINDS.size(); ++k) cells[k] = cell(logs[k]);
        return cells;
    };
    Cells names;
    for (std::size_t k = 0; k < KINDS.size(); ++k) names[k] = std::string(KINDS[k].name);
    print_row("", names);
    for (int lv = 2; lv <= MAX_LEVEL; ++lv) {
        print_row("day Lv." + std::to_string(lv) + " is reached", column([lv](const std::vector<GameLog>& games) {
                      std::vector<int> days;
                      for (const GameLog& g : games) days.push_back(g.level_day[static_cast<std::size_t>(lv)]);
                      return day_cell(days);
                  }));
    }
    print_row("Lv.10 sooner than the next kind (%)", column([&](const std::vector<GameLog>& games) {
                  const std::size_t k = static_cast<std::size_t>(&games - &logs[0]);
                  if (k + 1 >= KINDS.size()) return std::string("");
                  const int mine = lv10_day(games), theirs = lv10_day(logs[k + 1]);
                  if (mine == NEVER || theirs == NEVER) return std::string("-");
                  return percent(1.0 - static_cast<double>(mine) / theirs);
              }));
    print_row("games reaching Lv.10 (%)", column([](const std::vector<GameLog>& games) {
                  const auto n = std::count_if(games.begin(), games.end(),
                                               [](const GameLog& g) { return g.level_day[MAX_LEVEL] != NEVER; });
                  return std::to_string(100 * n / static_cast<long>(games.size()));
              }));
    std::printf("need met last (most games, share of games):\n");
    for (int lv = 1; lv < MAX_LEVEL; ++lv) {
        print_row("  Lv." + std::to_string(lv) + " to Lv." + std::to_string(lv + 1),
                  column([lv](const std::vector<GameLog>& games) {
                      std::array<int, NEEDS> count{};
                      int total = 0;
                      for (const GameLog& g : games) {
                          const int b = g.bound[static_cast<std::size_t>(lv)];
                          if (b < 0) continue;
                          ++count[static_cast<std::size_t>(b)];
                          ++total;
                      }
                      if (total == 0) return std::string("-");
                      const auto top = std::max_element(count.begin(), count.end()) - count.begin();
                      return std::string(NEED_NAMES[static_cast<std::size_t>(top)]) + " " +
                             percent(static_cast<double>(count[static_cast<std::size_t>(top)]) / total);
                  }));
    }
    // the last level's chapter opens endless mode at once, so its days are endless ones
    for (int lv = 1; lv < MAX_LEVEL; ++lv) {
        print_row("net of a story day at Lv." + std::to_string(lv), column([lv](const std::vector<GameLog>& games) {
                      std::vector<rec::Whole> nets;
                      for (const GameLog& g : games) {
                          const auto& at = g.story_net[static_cast<std::size_t>(lv)];
                          nets.insert(nets.end(), at.begin(), at.end());
                      }
                      return nets.empty() ? std::string("-") : std::to_string(median(nets));
                  }));
    }
    for (std::size_t i = 0; i < COIN_DAYS.size(); ++i) {
        print_row("coins after day " + std::to_string(COIN_DAYS[i]), column([i](const std::vector<GameLog>& games) {
                      std::vector<rec::Whole> coins;
                      for (const GameLog& g : games) coins.push_back(g.coins_at[i]);
                      return std::to_string(median(coins));
                  }));
    }
    print_row("games with a story day ending at 0 (%)", column([](const std::vector<GameLog>& games) {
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
    std::printf("cost events, share of the day's net they take (median %%):\n");
    for (const Record& event : data.rival_events) {
        if (rec::real(rec::object(event, "effects"), "cost_mult", 1.0) <= 1.0) continue;
        const std::string id = rec::text(event, "id");
        print_row("  " + id, column([&id](const std::vector<GameLog>& games) {
                      std::vector<double> shares;
                      for (const GameLog& g : games)
                          for (const auto& [event_id, share] : g.cost_event_share)
                              if (event_id == id) shares.push_back(share);
                      return shares.empty() ? std::string("-") : percent(median(shares));
                  }));
    }
    for (std::string_view role : plan.roles) {
        const std::string r(role);
        print_row("day the " + r + " is hired", column([&r](const std::vector<GameLog>& games) {
                      std::vector<int> days;
                      for (const GameLog& g : games) {
                          const auto it = g.hire_day.find(r);
                          days.push_back(it == g.hire_day.end() ? NEVER : it->second);
                      }
                      return day_cell(days);
                  }));
    }
    for (int lv = 2; lv <= STOVE_TOP; ++lv) {
        print_row("day stove Lv." + std::to_string(lv) + " is bought",
                  column([lv](const std::vector<GameLog>& games) {
                      std::vector<int> days;
                      for (const GameLog& g : games) days.push_back(g.stove_day[static_cast<std::size_t>(lv)]);
                      return day_cell(days);
                  }));
    }
    for (std::size_t i = 0; i < ENDLESS_MARKS.size(); ++i) {
        print_row("customers on endless day " + std::to_string(ENDLESS_MARKS[i]),
                  column([i](const std::vector<GameLog>& games) {
                      std::vector<rec::Whole> crowd;
                      for (const GameLog& g : games)
                          if (g.endless_crowd[i] >= 0) crowd.push_back(g.endless_crowd[i]);
                      return crowd.empty() ? std::string("-") : std::to_string(median(crowd));
                  }));
    }
    print_row("net of an endless day", column([](const std::vector<GameLog>& games) {
                  std::vector<rec::Whole> nets;
                  for (const GameLog& g : games) nets.insert(nets.end(), g.endless_net.begin(), g.endless_net.end());
                  return nets.empty() ? std::string("-") : std::to_string(median(nets));
              }));
    print_row("endless days ending at 0 coins", column([](const std::vector<GameLog>& games) {
                  int n = 0;
                  for (const GameLog& g : games) n += g.endless_zero_days;
                  return std::to_string(n);
              }));
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) {
        std::fprintf(stderr, "usage: balance_sim [--seeds N] [--days N] [--endless N] [--plans 0|1] [--game-dir DIR]\n");
        return 2;
    }
    std::ostringstream report;
    std::ostringstream errors;
    const DataManager data(opt.game_dir, report, errors);
    if (!data.load_errors.empty()) std::fprintf(stderr, "%s", errors.str().c_str());
    GameState state(data);

    const Plan& main_plan = plans()[MAIN_PLAN];
    std::printf("%d games per kind, at most %d days, %d endless days; hiring: %.*s; medians, \"-\" = not reached\n\n",
                opt.seeds, opt.days, opt.endless, static_cast<int>(main_plan.name.size()), main_plan.name.data());
    print_main_table(play_all(data, state, main_plan, opt), data, main_plan);
    if (!opt.plans) return 0;

    std::printf("\nby plan of hiring: day Lv.10 is reached / net of an endless day\n");
    Cells names;
    for (std::size_t k = 0; k < KINDS.size(); ++k) names[k] = std::string(KINDS[k].name);
    print_row("", names);
    for (const Plan& plan : plans()) {
        const Logs logs = play_all(data, state, plan, opt);
        Cells cells;
        for (std::size_t k = 0; k < KINDS.size(); ++k) {
            std::vector<rec::Whole> nets;
            for (const GameLog& g : logs[k]) nets.insert(nets.end(), g.endless_net.begin(), g.endless_net.end());
            const int day = lv10_day(logs[k]);
            cells[k] = (day == NEVER ? std::string("-") : std::to_string(day)) + " / " +
                       (nets.empty() ? std::string("-") : std::to_string(median(nets)));
        }
        print_row(plan.name, cells);
    }
    return 0;
}
