// A modal question or notice over a dimmed screen: an optional picture behind, a framed
// column of title, text and a centred row of buttons. Each button clicks, removes the
// dialog and then runs its callback. Two looks: a small confirmation and a larger
// notice with a heading.
#pragma once

#include <functional>
#include <string>

#include "engine/control.h"
#include "engine/geometry.h"
#include "ui/services.h"

class Button;
class HBox;
class Label;

class DialogScreen final : public Control {
public:
    struct Look {
        Vec2 frame;             // the frame's size, centred across the screen
        float frame_top;
        float margin_x;         // left and right inside the frame
        float margin_top;
        float margin_bottom;
        float dim;              // how dark the screen behind is
        int title_size;
        int text_size;
        bool text_centred;      // a short question sits in the middle of its room
        float text_gap;         // between the text and the buttons
        Vec2 button;            // a button's size unless add_button is given one
        int button_text_size;
        float button_gap;
    };
    static const Look CONFIRM;
    static const Look NOTICE;

    using Callback = std::function<void()>;

    DialogScreen(Services& services, const Look& look);

    // An empty title leaves the heading out; a picture path that does not load leaves
    // only the dimming.
    void setup(std::string title, std::string text, std::string background = "");
    // The button's name is the one tests and keys look it up by ("yes", "no", …).
    Button& add_button(std::string text, Callback callback, std::string name = "", Vec2 size = {});

    // The choice that changes nothing: Escape presses it, and the ring starts on it.
    Button& add_safe_button(std::string text, Callback callback, std::string name);

    Label* title_label() const { return title_; }
    Label* text_label() const { return text_; }

private:
    void _on_button_pressed(const Callback& callback);

    Services& services_;
    Look look_;
    Label* title_ = nullptr;
    Label* text_ = nullptr;
    HBox* buttons_ = nullptr;
};
