// Celebrates a level-up: the old and new level, the new level's title and the dishes it
// unlocked. Its one button raises `finished` and takes the screen away; the main screen
// then plays the rival's taunt and the new chapter.
#pragma once

#include "engine/control.h"
#include "engine/signal.h"
#include "game/records.h"
#include "ui/services.h"

class UpgradeScreen final : public Control {
public:
    explicit UpgradeScreen(Services& services);

    void setup(const Record& p_info);   // builds the screen once from an UpgradeResult

    Signal<> finished;

    Record info = Record::object();     // the UpgradeResult shown

    void enter_tree() override;

private:
    void _build();
    void _on_continue_pressed();

    Services& services_;
    bool built_ = false;
    bool done_ = false;
};
