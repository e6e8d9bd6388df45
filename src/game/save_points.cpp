/*
 * Turns the live game state into the documents that are saved, and holds two records between
 * calls: the running day's opening and the card of a resumed day. start_day empties the opening
 * and open_day fills it, so leaving mid-day returns that copy instead of the live state. A settled
 * day takes precedence over the opening.
 */
#include "game/save_points.h"

#include <utility>

#include "game/game_state.h"

void SavePoints::forget() {
    opening_ = Record::object();
    resumed_card_ = Record::object();
    settled_ = false;
}

void SavePoints::continue_from(const Record& doc) {
    forget();
    if (const Record* ev = rec::find(doc, DAY_EVENT_KEY); ev && ev->is_object()) resumed_card_ = *ev;
}

Record SavePoints::take_resumed_card() { return std::exchange(resumed_card_, Record::object()); }

void SavePoints::start_day() {
    opening_ = Record::object();
    settled_ = false;
}

const Record& SavePoints::open_day() {
    opening_ = state_.to_save_dict();
    // the drawn card belongs to the opening, so a continued day cannot roll it again
    if (!rec::is_empty(state_.day_event)) opening_[DAY_EVENT_KEY] = state_.day_event;
    return opening_;
}

void SavePoints::keep_switches() {
    // No day is open: adding keys to an empty opening would make day_running() and leaving() take
    // it for a real one.
    if (rec::is_empty(opening_)) return;
    opening_["music_on"] = state_.music_on;
    opening_["sfx_on"] = state_.sfx_on;
    opening_["assist"] = state_.assist;
}

Record SavePoints::now() const { return state_.to_save_dict(); }

Record SavePoints::boundary(bool past_settlement) const {
    Record doc = state_.to_save_dict();
    // Day 3, once settled, is saved as 4; state_.day itself stays 3.
    if (settled_ || past_settlement) doc["day"] = state_.day + 1;
    return doc;
}

Record SavePoints::leaving(bool at_card) const {
    if (settled_) return boundary(true);
    // leaving mid-day keeps the opening
    if (!rec::is_empty(opening_)) return opening_;
    return at_card ? this->at_card() : state_.to_save_dict();
}

Record SavePoints::at_card() const {
    Record doc = state_.to_save_dict();
    if (!rec::is_empty(state_.day_event)) doc[DAY_EVENT_KEY] = state_.day_event;
    return doc;
}
