// The end-of-day report: the day's account, the net result, reputation and customers,
// the rival's event and how far the next level is (or the best-day records in endless
// mode). It shows only the DayReport it is given and raises events; the main screen
// builds a fresh one when the report changes.
#pragma once

#include <string>

#include "engine/control.h"
#include "engine/signal.h"
#include "game/records.h"
#include "ui/services.h"

class Button;
class Control;

class SettlementScreen final : public Control {
public:
    explicit SettlementScreen(Services& services);

    void setup(const Record& p_report);
    bool has_shop_button() const { return true; }

    Signal<> upgrade_pressed;
    Signal<> shop_pressed;
    Signal<> next_day_pressed;
    Signal<> back_to_title_pressed;

    Record report = Record::object();   // the DayReport shown

    // "升级店铺 ▶" when the upgrade is ready.
    static constexpr Color READY_FILL = Color::hex("#3F7A3A");
    static constexpr Color READY_FILL_LIT = Color::hex("#4F9448");
    static constexpr Color READY_BORDER = Color::hex("#B8F0A0");

    void enter_tree() override;

private:
    void _build();
    // One row of the account: name on the left, the value right-aligned.
    void _account_row(Control& panel, float y, const char* name, std::string value, Color color);
    struct Line {
        std::string text;
        int size;
        Color color;
        bool wrap;
    };
    Line _progress_line() const;
    // One progress figure: the bare value when nothing is needed, else value/need.
    static std::string _fmt(rec::Whole value, rec::Whole need);
    void _make_ready(Button& upgrade);
    Button& _button(Control& row, const char* text, int font_size, Vec2 size, const char* sound, Signal<>& event);

    Services& services_;
    bool built_ = false;
};
