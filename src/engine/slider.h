// A slider over whole numbers 0..max inside a button's frame: its text on the left,
// the track on the right. It is a Button so the focus ring visits it; with the ring on
// it, Left and Right (a controller's D-pad and stick too) move it by one step.
#pragma once

#include <string>

#include "engine/button.h"

// Interaction, one row per case (tested row by row):
// | what happens                               | value                   | value_changed | value_settled        |
// |--------------------------------------------|-------------------------|---------------|----------------------|
// | press on the track                         | the point under it      | if it moved   | no                   |
// | drag while held (inside or outside)        | follows, clamped 0..max | if it moved   | no                   |
// | release, or a scroll area takes the drag   | stays                   | no            | once, if it moved    |
// |                                            |                         |               |   since the press    |
// | press on the text part                     | unchanged               | no            | no                   |
// | Left / Right with the focus ring on it     | one step down / up      | if it moved   | if it moved          |
// | anything while disabled                    | unchanged               | no            | no                   |
class Slider final : public Button {
public:
    Slider(std::string text, int max, int step);

    int value() const { return value_; }
    int max() const { return max_; }
    int step() const { return step_; }
    // Clamped to 0..max; raises nothing (the owner is setting it).
    void set_value(int v);

    // Every move, also during a drag: apply it at once.
    Signal<int> value_changed;
    // The value the player let go at: keep it.
    Signal<int> value_settled;

    // The track in own coordinates: the left end is 0, the right end is max.
    Rect2 track_rect() const;

    Color track_color{0.24f, 0.18f, 0.13f, 1.0f};
    Color fill_color{0.91f, 0.71f, 0.33f, 1.0f};
    Color knob_color{1.0f, 0.93f, 0.78f, 1.0f};

    bool gui_input(const PointerEvent& ev) override;
    bool focus_key(const KeyEvent& ev) override;
    void draw(Canvas& canvas) override;

private:
    int _value_at(float x) const;
    // Moves to v and raises value_changed when it moved; true then.
    bool _move_to(int v);

    int max_;
    int step_;
    int value_ = 0;
    bool dragging_ = false;
    int drag_start_ = 0;
};
