// The rules of one business day as plain data: who comes and in which order, what each
// customer orders and says, what a served dish pays and the report of the closed day.
// The main screen asks it what comes next and shows the answer; it knows no screen.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "game/dish_judge.h"
#include "game/records.h"

class DataManager;
class GameState;

class DayFlow final {
public:
    using Pool = std::vector<std::pair<std::string, rec::Whole>>;

    explicit DayFlow(GameState& state);
    DayFlow(const DayFlow&) = delete;
    DayFlow& operator=(const DayFlow&) = delete;

    // ---- the day's state ----
    std::vector<std::string> day_sequence;
    std::size_t customer_index = 0;
    std::string current_customer_id;
    Record current_customer = Record::object();   // empty while nobody is at the counter
    Record current_order = Record::object();      // OrderInfo
    Record current_dialogue = Record::object();   // DialogueRecord, empty when silent
    bool dialogue_triggered = false;
    bool dialogue_correct = false;
    rec::Whole missed_dialogue_streak = 0;
    Record last_report = Record::object();        // DayReport of the last closed day

    // ---- the day ----
    // The first day's card: the rival's taunt shaped like a day event without effects.
    static Record taunt_card(const Record& taunt);
    // Draws the day's arrivals and forgets the last day's customer and silences.
    void begin_day();
    void build_day_sequence();
    std::string weighted_pick(const Pool& pool);
    bool has_customer() const { return !rec::is_empty(current_customer); }
    // Nobody is left to come: the sequence is used up or the day's target is served.
    bool day_done() const;
    // The next arrival becomes the current customer, with an order and perhaps a line.
    void next_customer();
    // The customer leaves the counter; the order stays until the next arrival.
    void customer_left() { current_customer = Record::object(); }
    void clear_customer();

    // ---- one customer ----
    Record make_order(const std::string& customer_id, const Record& cust);
    Record pick_dialogue(const std::string& customer_id);
    // Computes and books the PaymentResult of the served dish; a customer whose patience
    // ran out pays the price without the tip. The customer leaves the counter.
    Record serve(const Quality& quality, double patience_ratio);
    // The same for the kitchen's QualityResult record.
    Record serve(const Record& result, double patience_ratio);

    // ---- closing ----
    // Books the fixed costs, updates the records and keeps the DayReport as last_report.
    const Record& close_day();
    Record make_report(const Record& fixed, rec::Whole net) const;
    // After the shop: what was bought shows, the day's account stays as it was closed.
    void refresh_report();

private:
    GameState& state_;
    const DataManager& data_;
};
