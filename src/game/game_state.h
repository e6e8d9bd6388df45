// The one state object of a game and every rule that changes it: progression and
// level-up (game_state.cpp), payment and settlement (game_state_payment.cpp), staff and
// equipment (game_state_staff.cpp), the rival's day events (game_state_events.cpp) and
// the save document (game_state_save.cpp).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/records.h"
#include "game/rng.h"

class DataManager;
struct Quality;

// The day's modifiers: the day's rival event and the hired staff each bring a set, read
// from an `effects` object; neutral by default.
struct DayEffects {
    rec::Whole customer_delta = 0;
    double tips_mult = 1.0;
    double cost_mult = 1.0;
    rec::Whole rep_delta = 0;
    rec::Whole rent_delta = 0;
    double patience_mult = 1.0;  // on every customer's patience
    bool precut = false;         // the cut steps are done when an order opens

    // The keys of an `effects` object over `base`: absent or mistyped keys keep its values.
    static DayEffects read(const Record& effects, const DayEffects& base);
    // Two sets at once: deltas add, factors multiply, precut holds if either has it.
    void combine(const DayEffects& other);
    // What the set changes, as the shop lists it ("小费 ×1.5，…"), or "" when neutral.
    std::string describe() const;
};

// What closing the day will charge and change, as the day stands so far.
struct DayCharges {
    rec::Whole ingredients = 0;  // today's ingredient cost so far
    rec::Whole rent = 0;
    rec::Whole salary = 0;
    rec::Whole total = 0;        // the three together; negative when a cheap day pays back
    rec::Whole rep_delta = 0;    // the day event's and the staff's reputation change
};

class GameState final {
public:
    static constexpr rec::Whole SAVE_VERSION = 2;
    // lines not drawn again while remembered: about ten days of customers, kept in the save
    static constexpr std::size_t DIALOGUE_RECENT_MAX = 80;
    static constexpr rec::Whole MAX_LEVEL = 10;
    static constexpr std::size_t MAX_STAFF = 2;
    // A payment's coins, revenue and tips are booked ten times over; costs once.
    static constexpr rec::Whole INCOME_SCALE = 10;
    // What an amount of a payment adds to the coins, as every text shows it.
    static rec::Whole booked(rec::Whole payment_amount) { return _mul(payment_amount, INCOME_SCALE); }
    // What a dish's ingredients cost today (coin scale, booked once).
    rec::Whole dish_cost(const Record& dish) const {
        return rec::round_half_away(rec::real(dish, "cost", 0.0) * day_effects.cost_mult);
    }

    // The generator is seeded from std::random_device; tests reseed `rng` themselves.
    explicit GameState(const DataManager& data);
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // ---- progress ----
    rec::Whole coins = 0;
    rec::Whole rep = 0;
    rec::Whole level = 1;
    rec::Whole day = 1;
    rec::Whole served_total = 0;
    rec::Whole served_today = 0;
    rec::Whole day_revenue = 0;  // coin scale: ten times the prices
    rec::Whole day_tips = 0;     // coin scale: ten times the tips
    rec::Whole day_cost = 0;
    rec::Whole combo = 0;
    rec::Whole best_combo = 0;
    rec::Whole perfect_streak = 0;
    std::vector<std::string> unlocked;
    bool assist = false;
    bool sfx_on = true;
    bool music_on = true;
    std::map<std::string, bool> story_seen;  // only the keys matter
    std::string pending_story;
    bool demo_finished = false;
    bool endless = false;
    std::vector<std::string> recent_dialogues;  // oldest first
    std::vector<std::string> hired_staff;       // in hiring order
    std::map<std::string, rec::Whole> equipment{{"stove", 1}};
    std::map<std::string, rec::Whole> records{{"best_day_revenue", 0}, {"best_combo", 0}, {"best_days", 0}};
    rec::Whole endless_days = 0;  // endless days closed so far; endless crowds grow with it
    Record day_event = Record::object();  // empty object when the day has none
    DayEffects day_effects;
    Rng rng;
    bool fast_mode = false;

    // ---- progression ----
    void new_game();
    const Record& level_config() const;
    const Record& level_cfg(rec::Whole lv) const;
    // Public so tests and the debug panel can ask for any level's dishes.
    std::vector<std::string> _unlocked_for_level(rec::Whole lv) const;
    void reset_day_stats();
    rec::Whole today_target() const;
    void remember_dialogue(std::string_view id);
    static std::string chapter_for_level(rec::Whole lv);
    std::vector<std::string> missing_chapters() const;
    Record upgrade_progress() const;  // UpgradeProgress
    bool can_upgrade() const;
    Record do_upgrade();              // UpgradeResult
    // A chapter played to its end: its reward is paid and it is seen; the ending opens
    // endless mode.
    void complete_chapter(const std::string& story_id, bool ending);
    // The chapter that ends the story (marked "ending", or the last one).
    bool is_ending_chapter(const std::string& story_id) const;

    // ---- payment and settlement ----
    // PaymentResult of one served customer; advances combo, best_combo and perfect_streak.
    Record compute_payment(const Record& dish, const Record& customer, bool dialogue_triggered,
                           bool dialogue_correct, const Quality& quality);
    void apply_payment(const Record& result);
    // A dish thrown away: what was put in is charged to the day's ingredient cost; an
    // empty wok costs nothing. Answers the amount charged.
    rec::Whole charge_discard(const Record& dish, const std::vector<std::string>& added);
    Record settle_day_fixed();  // DayFixedCosts; also counts a closed endless day
    // What settle_day_fixed would charge now, and the coins and reputation it would leave:
    // the status bar reads the day's money as the closing will book it.
    DayCharges pending_day_costs() const;
    rec::Whole coins_after_closing() const;
    rec::Whole rep_after_closing() const { return _add(rep, pending_day_costs().rep_delta); }
    void update_records();

    // ---- staff and equipment ----
    bool has_staff(std::string_view id) const;
    bool has_role(std::string_view role) const;
    // The first hired person who carries plated dishes out, or null.
    const Record* dish_carrier() const;
    std::vector<std::string> staff_names() const;
    rec::Whole salary_total() const;
    Record hire_staff(std::string_view id);  // HireResult
    // Why hiring the person would be refused now, or null when it would go through.
    const char* hire_refusal(std::string_view id) const;
    rec::Whole equipment_level(std::string_view id) const;
    const Record& equipment_next(std::string_view id) const;  // an EquipmentLevel, or rec::none()
    double heat_time_mult() const;
    double zone_bonus() const;
    Record buy_equipment(std::string_view id);  // BuyResult
    // Why buying the next level would be refused now, or null when it would go through.
    const char* buy_refusal(std::string_view id) const;
    // What one person brings to every day: the record's `effects` over its role's defaults.
    DayEffects staff_effects(const Record& person) const;
    // Seconds this customer waits today (the customer's patience times the day's factor).
    double customer_patience(const Record& customer) const;
    // Cut presses already done when an order of this dish opens.
    rec::Whole prepared_cuts(const Record& dish) const;

    // ---- the rival's day events ----
    Record pick_day_event();  // a copy of the drawn RivalEvent, or an empty object
    // Today's event; `day_effects` become its effects combined with the hired staff's.
    void set_day_event(const Record& event);

    // ---- the debug panel's gifts ----
    // Each adds with the saturating sum, so repeated gifts never wrap around.
    void add_coins(rec::Whole amount) { coins = _add(coins, amount); }
    void add_rep(rec::Whole amount) { rep = _add(rep, amount); }
    void add_served(rec::Whole amount) { served_total = _add(served_total, amount); }
    // Coins, reputation and customers served raised to what the next level asks.
    void meet_upgrade_needs();
    // Every dish of the catalogue on the menu, in catalogue order after those already there.
    void unlock_all_dishes();

    // ---- the save document ----
    Record to_save_dict() const;
    // Whether doc holds any of a game's keys with a value of its kind; an object of
    // other keys (or of wrong kinds only) is no save, and loads as a damaged one.
    static bool holds_game(const Record& doc);
    bool apply_save_dict(const Record& doc);

    const DataManager& data() const { return data_; }

private:
    // Whole-number arithmetic that saturates at rec::WHOLE_MIN..WHOLE_MAX, so neither a
    // save nor the debug panel can make a sum wrap around.
    static rec::Whole _add(rec::Whole a, rec::Whole b);
    static rec::Whole _sub(rec::Whole a, rec::Whole b);
    static rec::Whole _mul(rec::Whole a, rec::Whole b);

    static bool _contains(const std::vector<std::string>& ids, std::string_view id);

    void _reset_day_event();
    // `day_effects` afresh from `day_event` and the hired staff.
    void _derive_day_effects();
    const Record& _equipment_level_entry(std::string_view id, rec::Whole lv) const;

    const DataManager& data_;
};
