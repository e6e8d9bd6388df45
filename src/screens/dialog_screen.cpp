/*
 * Lays out a modal dialog from a table of measurements and adds its buttons afterwards. The
 * constructor makes it cover the screen and stop the pointer, setup() builds the background,
 * frame, text and an empty button row, and the add functions fill that row. setup() therefore has
 * to come before the first button, and once per dialog, since it clears nothing. A press plays the
 * click, queues the dialog for deletion and then runs the caller's callback.
 */
#include "screens/dialog_screen.h"

#include "engine/box.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/margin_box.h"
#include "engine/panel.h"
#include "ui/audio_manager.h"
#include "ui/ui_kit.h"

namespace {

constexpr Color DIALOG_COLOR = Color::hex("#2A1E16");
constexpr float TITLE_HEIGHT = 44;
constexpr float TITLE_GAP = 20;
constexpr float SCREEN_WIDTH = 1280;

}  // namespace

// The values are matched to the fields of Look by position, so a field added or moved there must
// be added or moved in both rows. This one centres its text and has a 500 by 260 frame; the other
// is larger and does not.
const DialogScreen::Look DialogScreen::CONFIRM{{500, 260}, 230, 30, 20, 48, 0.6f, 30, 22, true, 10, {180, 52}, 22, 40};
const DialogScreen::Look DialogScreen::NOTICE{{640, 490}, 120, 40, 20, 40, 0.72f, 30, 19, false, 32, {220, 54}, 21, 30};

DialogScreen::DialogScreen(Services& services, const Look& look) : services_(services), look_(look) {
    set_full();
    set_mouse_filter(MouseFilter::Stop);
}

void DialogScreen::setup(std::string title, std::string text, std::string background) {
    // A name that yields no texture is treated like an empty one. The picture goes in before the
    // dim layer, so it lies behind it and is darkened too.
    if (!background.empty() && UiKit::texture(background)) {
        auto& bg = add_child(UiKit::tex_rect(background, {1280, 720}, false));
        UiKit::place(bg, {0, 0}, {1280, 720});
        bg.set_name("background");
    }
    add_child(UiKit::dim(look_.dim));

    auto& frame = add_child(UiKit::panel(DIALOG_COLOR, 16, 3, UiKit::C_GOLD));
    frame.set_fit_children(false);
    // Centred across, with a fixed top: a frame 500 wide starts at (1280 - 500) / 2 = 390.
    UiKit::place(frame, {(SCREEN_WIDTH - look_.frame.x) / 2, look_.frame_top}, look_.frame);
    frame.set_mouse_filter(MouseFilter::Ignore);

    auto& margins = frame.add_child<MarginBox>(look_.margin_x, look_.margin_top, look_.margin_x, look_.margin_bottom);
    margins.set_full();
    margins.set_mouse_filter(MouseFilter::Ignore);
    auto& column = margins.add_child<VBox>();
    // The gaps come from the spacers added below, so the box itself must add none.
    column.set_separation(0);

    // Without a title its gap is left out as well, and the text moves up into the space.
    if (!title.empty()) {
        title_ = &column.add_child(UiKit::label(std::move(title), look_.title_size, UiKit::C_GOLD));
        title_->set_custom_minimum_size({0, TITLE_HEIGHT});
        title_->set_h_align(TextAlign::Center);
        title_->set_name("title");
        column.add_child(UiKit::spacer({0, TITLE_GAP}));
    }

    text_ = &column.add_child(UiKit::rich(std::move(text), look_.text_size, UiKit::C_TEXT));
    // The text takes the height left over, which keeps the button row at the bottom whatever the
    // text's length.
    text_->set_v_size_flags(SIZE_EXPAND_FILL);
    if (look_.text_centred) {
        text_->set_h_align(TextAlign::Center);
        text_->set_v_align(VAlign::Center);
    }
    text_->set_name("text");
    column.add_child(UiKit::spacer({0, look_.text_gap}));

    buttons_ = &column.add_child<HBox>();
    buttons_->set_separation(look_.button_gap);
    buttons_->set_alignment(BoxAlign::Center);
    // Holds the row's height even before a button is added.
    buttons_->set_custom_minimum_size({0, look_.button.y});
}

Button& DialogScreen::add_button(std::string text, Callback callback, std::string name, Vec2 size) {
    // A width of zero or less means the look's own button size; the height passed with it is then
    // ignored too.
    const Vec2 px = size.x > 0 ? size : look_.button;
    auto& button = buttons_->add_child(UiKit::button(std::move(text), look_.button_text_size, px));
    if (!name.empty()) button.set_name(std::move(name));
    // a row wider than the panel shares the panel's width instead of spilling over it
    const float room = look_.frame.x - 2 * look_.margin_x;
    const auto count = static_cast<float>(buttons_->children().size());
    // Starts one gap below zero because the loop adds a gap per button, while n buttons have n - 1
    // gaps between them.
    float wanted = -look_.button_gap;
    for (const auto& child : buttons_->children())
        if (const auto* b = dynamic_cast<const Control*>(child.get())) wanted += b->custom_minimum_size().x + look_.button_gap;
    if (wanted > room) {
        // With a room of 440, a gap of 40 and three buttons of 180, wanted is 620 and each gets
        // (440 - 80) / 3 = 120. All end up equally wide, whatever they asked for, and keep their
        // heights. The sum runs again at the next addition.
        const float each = (room - (count - 1) * look_.button_gap) / count;
        for (const auto& child : buttons_->children())
            if (auto* b = dynamic_cast<Control*>(child.get())) b->set_custom_minimum_size({each, b->custom_minimum_size().y});
    }
    button.pressed.connect(life(), [this, callback = std::move(callback)] { _on_button_pressed(callback); });
    return button;
}

Button& DialogScreen::add_safe_button(std::string text, Callback callback, std::string name) {
    Button& button = add_button(std::move(text), std::move(callback), std::move(name));
    // Escape presses it and the ring starts on it, so a key pressed in haste never takes the other
    button.set_back_choice(true);
    // Default and back choice are separate marks, and this button carries both; give them to one
    // button per dialog.
    button.set_default_choice(true);
    return button;
}

void DialogScreen::_on_button_pressed(const Callback& callback) {
    services_.audio.play("click");
    // The dialog is on its way out before the callback runs, so a callback need not close it and
    // may open the next one. An empty callback makes a button that just closes.
    queue_free();
    if (callback) callback();
}
