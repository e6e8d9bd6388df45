// Keyboard and controller focus: a ring over the enabled buttons the pointer could
// reach now (those drawn above the topmost full-screen control that stops the pointer,
// so an overlay's buttons and nothing beneath it). Tab and Shift+Tab go through them in
// draw order, the arrows to the nearest one that way, Enter and Space press the one
// with the ring. A click moves the focus to what it pressed and hides the ring until
// the next key.
#pragma once

#include <memory>
#include <vector>

#include "engine/input_event.h"
#include "engine/style_box.h"

class Button;
class Canvas;
class Control;

class FocusRing final {
public:
    // The buttons the focus may visit under root, in draw order.
    static std::vector<Button*> candidates(Control& root, Vec2 screen);

    Button* focused() const;
    bool shown() const { return shown_ && focused(); }
    void set(Button* b, bool shown);
    // The button the ring is shown on while Enter would press it (enabled and still
    // reachable), or null: a screen's own Enter key yields to the ring only then.
    Button* shown_on(Control& root, Vec2 screen) const;

    // Answers true when the key moved or used the focus.
    bool key(Control& root, Vec2 screen, const KeyEvent& ev);
    // Presses the reachable button marked as the way back, if there is one.
    static bool back(Control& root, Vec2 screen);
    // The pointer pressed target (or nothing): the focus follows to its button.
    void pointer_pressed(Control* target);
    // Drawn only while the button is still within reach: once an overlay covers it the
    // ring waits for the next key, which brings it into the overlay.
    void draw(Canvas& canvas, Control& root, Vec2 screen) const;

    StyleBox style = StyleBox::flat({0, 0, 0, 0}, 8, 3, {1.0f, 0.85f, 0.45f, 1.0f});
    float outset = 4;   // the ring lies this far outside the button

private:
    Button* focused_ = nullptr;
    std::weak_ptr<void> life_;
    bool shown_ = false;
};
