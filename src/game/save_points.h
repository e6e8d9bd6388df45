// What the flow writes at each of its save points, and the day's share of the document:
// a save never holds a day in progress, so a running day is kept as its opening (with
// the card drawn for it), and once a day is settled the save already names the next.
// The main screen says when; this says what.
#pragma once

#include "game/records.h"

class GameState;

class SavePoints final {
public:
    // The card a day was opened with, in the opening's document.
    static constexpr const char* DAY_EVENT_KEY = "day_event";

    explicit SavePoints(const GameState& state) : state_(state) {}

    // No day open (the title, a new game).
    void forget();
    // A loaded document goes on: a day left after its card was drawn shows that card again.
    void continue_from(const Record& doc);
    // The card kept for the next day's start (empty when a new one is drawn); given once.
    Record take_resumed_card();

    // A day starts: nothing of the day before is kept any more.
    void start_day();
    // The day opened with its card: the document of the opening, kept until it closes.
    const Record& open_day();
    void settle() { settled_ = true; }
    void next_day() { settled_ = false; }

    bool settled() const { return settled_; }
    // Opened and not yet settled.
    bool day_running() const { return !settled_ && !rec::is_empty(opening_); }
    const Record& opening() const { return opening_; }
    // The pause's switches changed: a running day's opening keeps them too.
    void keep_switches();

    // The game as it stands.
    Record now() const;
    // At the settlement and after it (the level-up, the shop over the report) the save
    // holds the next day.
    Record boundary(bool past_settlement) const;
    // The day's card is shown: the card is kept with the game, so it cannot be rolled again.
    Record at_card() const;
    // Leaving the game (quit, the title, the window closed); at_card: the day's card is shown.
    Record leaving(bool at_card) const;

private:
    const GameState& state_;
    Record opening_ = Record::object();
    Record resumed_card_ = Record::object();
    bool settled_ = false;
};
