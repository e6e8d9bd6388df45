// The card that opens a business day with the rival's move: the boss with a fitting
// expression, the event's title and text, and its effects in plain words. It only
// displays; the game state has applied the effects already. Its button raises
// `start_pressed`; the main screen takes the card down when the day begins.
#pragma once

#include <string>

#include "engine/control.h"
#include "engine/signal.h"
#include "game/records.h"
#include "ui/services.h"

class DayEventScreen final : public Control {
public:
    explicit DayEventScreen(Services& services);

    // Stores the event record, plays "card_flip" and builds the card.
    void setup(const Record& ev);

    Signal<> start_pressed;

    Record event_data = Record::object();   // a RivalEvent, or the first day's taunt card

    void enter_tree() override;

private:
    void _on_start_pressed();   // "click", then start_pressed
    void _build();
    std::string _boss_expression() const;
    std::string _effects_text() const;

    Services& services_;
    bool built_ = false;
};
