// A text button with separate frames and text colours for its four looks. `pressed` is
// raised when a press that began on it is released over it, `pressed_down` the moment
// that press begins (for a press whose time counts, like taking a dish off the heat);
// the tree's focus ring presses it by activate() (engine/focus.h).
#pragma once

#include <array>
#include <string>

#include "engine/control.h"
#include "engine/style_box.h"
#include "engine/text_block.h"

enum class ButtonLook { Normal, Hover, Pressed, Disabled };

// Interaction, one row per case (tested row by row):
// | what the pointer does                  | disabled | look while / after  | `pressed` |
// |----------------------------------------|----------|---------------------|-----------|
// | moves over / away                      | no       | Hover / Normal      | no        |
// | presses on it                          | no       | Pressed             | no        |
// | drags out while held                   | no       | Normal              | no        |
// | drags back in while held               | no       | Pressed             | no        |
// | releases over it while held            | no       | Hover               | once      |
// | releases away from it while held       | no       | Normal              | no        |
// | a scroll area takes the drag over      | no       | Normal              | no        |
// | clicks the second time of a double     | no       | unchanged           | no        |
// |   click whose first click pressed a    |          |                     |           |
// |   control that is gone since           |          |                     |           |
// | clicks again within a double click,    | no       | unchanged           | no        |
// |   when it takes one press per double   |          |                     |           |
// |   click (a confirmation)               |          |                     |           |
// | anything                               | yes      | Disabled            | no        |
// `pressed_down` is raised once by each press that the table lets go Pressed;
// `press_refused` by a press on it while it is disabled, so its owner can say why.
ButtonLook button_look(bool disabled, bool held, bool inside, bool hovered);

class Button : public Control {
public:
    explicit Button(std::string text = {});

    const std::string& text() const { return block_.text; }
    void set_text(std::string t) {
        t = TextBlock::capped(std::move(t));
        if (t == block_.text) return;
        block_.text = std::move(t);
        queue_redraw();
    }
    int font_size() const { return block_.font_size; }
    void set_font_size(int px) { block_.font_size = px; queue_redraw(); }
    void set_font(std::shared_ptr<Font> f) { block_.font = std::move(f); queue_redraw(); }
    void set_h_align(TextAlign a) { block_.h_align = a; queue_redraw(); }
    void set_clip_text(bool on) { clip_ = on; queue_redraw(); }

    const StyleBox& style(ButtonLook look) const { return styles_[static_cast<int>(look)]; }
    void set_style(ButtonLook look, const StyleBox& s) { styles_[static_cast<int>(look)] = s; queue_redraw(); }
    Color text_color(ButtonLook look) const { return colors_[static_cast<int>(look)]; }
    void set_text_color(ButtonLook look, Color c) { colors_[static_cast<int>(look)] = c; queue_redraw(); }
    // A flat button draws no frame (an invisible full-screen "press anywhere").
    void set_flat(bool on) { flat_ = on; queue_redraw(); }
    // The later clicks of a quick double click do not press it again: for a button whose
    // second press confirms the first, which a double click must not do by itself.
    void set_ignores_double_click(bool on) { ignores_double_click_ = on; }

    bool disabled() const { return disabled_; }
    void set_disabled(bool d);
    ButtonLook look() const;

    Signal<> pressed;
    Signal<> pressed_down;
    Signal<> press_refused;
    // A press from the keyboard or a controller (the focus ring's Enter) on key down:
    // `pressed_down` then `pressed` at once, as a click would; `press_refused` when
    // disabled. May free the button.
    void activate();
    // The screen's one safe way back (close, continue, cancel): Escape, a controller's
    // B and the phone's back key press it when nothing else takes them (FocusRing::back).
    void set_back_choice(bool on) { back_choice_ = on; }
    bool back_choice() const { return back_choice_; }
    // Where the ring starts on its screen; the first Enter presses it at once, as it
    // does the only button of a screen.
    void set_default_choice(bool on) { default_choice_ = on; }
    bool default_choice() const { return default_choice_; }
    // Off for a button that only catches clicks (a whole screen's "go on"): the ring
    // never stops on it.
    void set_focusable(bool on) { focusable_ = on; }
    bool focusable() const { return focusable_; }
    // A key the focus ring offers the button it is on before it moves (a slider takes
    // Left and Right); true when taken.
    virtual bool focus_key(const KeyEvent&) { return false; }

    // A small label naming the key that presses it ("" for none), in a badge where it
    // covers none of the button's own text: on the top edge for a button whose text
    // fills its width, else in a free corner or side.
    enum class HintPlace { TopEdgeRight, TopLeft, Left, Right };
    const std::string& key_hint() const { return hint_.text; }
    void set_key_hint(std::string text, HintPlace place = HintPlace::Right);
    // The badge in the button's own coordinates (empty without a hint).
    Rect2 key_hint_rect() const;
    // Where its text lies, in its own coordinates (empty without text).
    Rect2 text_rect() const;
    StyleBox hint_style = StyleBox::flat({0.12f, 0.09f, 0.07f, 0.92f}, 4, 1, {0.94f, 0.75f, 0.38f, 1.0f});
    Color hint_color{1.0f, 0.85f, 0.45f, 1.0f};
    static constexpr int HINT_FONT_SIZE = 12;

    Vec2 content_minimum_size() const override;
    void draw(Canvas& canvas) override;
    void draw_over(Canvas& canvas) override;
    bool gui_input(const PointerEvent& ev) override;

private:
    void _draw_key_hint(Canvas& canvas) const;

    TextBlock block_;
    TextBlock hint_;
    HintPlace hint_place_ = HintPlace::Right;
    std::array<StyleBox, 4> styles_;
    std::array<Color, 4> colors_;
    bool disabled_ = false;
    bool down_ = false;     // a press began on it and is still on
    bool inside_ = false;   // the pointer is over it during that press
    bool flat_ = false;
    bool clip_ = false;
    bool ignores_double_click_ = false;
    bool back_choice_ = false;
    bool default_choice_ = false;
    bool focusable_ = true;
};
