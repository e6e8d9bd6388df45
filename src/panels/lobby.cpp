#include "panels/lobby.h"

#include <algorithm>

#include "engine/scene_tree.h"
#include "game/data_manager.h"
#include "game/game_state.h"
#include "ui/ui_kit.h"

namespace {

constexpr Color BUBBLE_FILL = Color::hex("#2E2118");
constexpr Color BUBBLE_BORDER = Color::hex("#8A6A45");
constexpr Color CUSTOMER_BLOCK = Color::hex("#5A4632");
constexpr Color NAME_BACKDROP{0.05f, 0.03f, 0.02f, 0.55f};

Color patience_color(double ratio) {
    if (ratio > 0.5) return UiKit::C_GREEN;
    if (ratio > 0.25) return UiKit::C_ORANGE;
    return UiKit::C_RED;
}

}  // namespace

LobbyPanel::LobbyPanel(Services& services) : services_(services) {
    set_name("lobby");
    set_size(PANEL_SIZE);
    set_custom_minimum_size(PANEL_SIZE);
    // the customer's pulse and the waiter's start reach past the edges
    set_clip_children(true);

    // Children are added in drawing order, back to front.
    _build_stage_back();
    _build_customer();
    main_table_ = &_add_table(*this, "main_table", {466, 428}, {240, 170});
    // Beside the table, not in it: the newer backgrounds paint the table and hide ours.
    table_dish_ = &add_child(UiKit::tex_rect("", TABLE_DISH_SIZE));
    table_dish_->set_name("table_dish");
    table_dish_->set_nearest(true);
    table_dish_->set_mouse_filter(MouseFilter::Ignore);
    UiKit::place(*table_dish_, TABLE_DISH_POS, TABLE_DISH_SIZE);
    table_dish_->hide();
    _build_bubble();
    _build_staff();

    // Before any level is known the room shows stage A with both tables.
    _show_background(services_.data.background_for_stage("A"));
    refresh_staff();
}

void LobbyPanel::_build_customer() {
    customer_placeholder_ = &add_child(UiKit::placeholder(CUSTOMER_SIZE, CUSTOMER_BLOCK));
    customer_placeholder_->set_name("customer_placeholder");
    customer_placeholder_->set_position(CUSTOMER_POS);

    picture_ = &add_child(UiKit::tex_rect(services_.data.character_path("auntie"), CUSTOMER_SIZE));
    picture_->set_name("customer_picture");
    picture_->set_position(CUSTOMER_POS);
    picture_->set_pivot(CUSTOMER_SIZE * 0.5f);

    name_backdrop_ = &add_child<ColorRect>(NAME_BACKDROP);
    name_backdrop_->set_name("name_backdrop");
    name_backdrop_->set_mouse_filter(MouseFilter::Ignore);
    UiKit::place(*name_backdrop_, {548, 184}, {200, 30});

    name_ = &add_child(UiKit::label("", 22, UiKit::C_TEXT));
    name_->set_name("customer_name");
    name_->set_h_align(TextAlign::Center);
    name_->set_v_align(VAlign::Center);
    name_->set_clip_text(true);
    UiKit::place(*name_, {CUSTOMER_POS.x, 186}, {CUSTOMER_SIZE.x, 28});

    patience_bar_ = &add_child(UiKit::bar(UiKit::C_GREEN));
    patience_bar_->set_name("patience_bar");
    UiKit::place(*patience_bar_, {548, 222}, {200, 10});

    for (Control* c : {customer_placeholder_, static_cast<Control*>(picture_), static_cast<Control*>(name_backdrop_),
                       static_cast<Control*>(name_), static_cast<Control*>(patience_bar_)})
        c->hide();
}

void LobbyPanel::_build_bubble() {
    bubble_ = &add_child(UiKit::panel(BUBBLE_FILL, 14, 2, BUBBLE_BORDER));
    bubble_->set_name("bubble");
    StyleBox style = bubble_->style();
    style.set_margins(16, 12, 16, 12);
    bubble_->set_style(style);
    UiKit::place(*bubble_, BUBBLE_POS, BUBBLE_SIZE);

    auto& column = bubble_->add_child<VBox>();
    column.set_separation(8);

    speaker_ = &column.add_child(UiKit::label("", 22, UiKit::C_GOLD));
    speaker_->set_name("speaker");
    line_ = &column.add_child(UiKit::rich("", 24, UiKit::C_TEXT));
    line_->set_name("line");
    line_->set_custom_minimum_size({450, 0});
    // The order, the wish and the clue together outgrow one line of the bubble with
    // the longer dishes, so this row wraps too.
    clue_ = &column.add_child(UiKit::rich("", 18, UiKit::C_TEXT_DIM));
    clue_->set_name("clue");
    options_ = &column.add_child<VBox>();
    options_->set_name("options");
    options_->set_separation(8);
    feedback_ = &column.add_child(UiKit::rich("", 22, UiKit::C_GREEN));
    feedback_->set_name("feedback");
    feedback_->hide();
    // the reply the player chose, marked, and after a miss the one that was 灼语
    chosen_ = &column.add_child(UiKit::rich("", 19, UiKit::C_TEXT));
    chosen_->set_name("chosen");
    chosen_->hide();
    better_ = &column.add_child(UiKit::rich("", 19, UiKit::C_GOLD_LIGHT));
    better_->set_name("better");
    better_->set_custom_minimum_size({450, 0});
    better_->hide();
    action_ = &column.add_child(UiKit::button("开始做菜 ▶", 22, {0, 54}));
    action_->set_name("action");
    action_->pressed.connect(life(), [this] { _on_action_pressed(); });
    action_->hide();
    _refresh_key_hints();

    bubble_->hide();
}

// ---------------------------------------------------------------- patience

double LobbyPanel::patience_ratio() const {
    if (patience_max <= 0) return 0.0;
    return std::clamp(patience_left / patience_max, 0.0, 1.0);
}

void LobbyPanel::_show_patience() {
    const double ratio = patience_ratio();
    patience_bar_->set_ratio(static_cast<float>(ratio));
    patience_bar_->fill_color = patience_color(ratio);
}

void LobbyPanel::process(double dt) {
    if (!patience_counting()) return;
    // Run out, the clock stays at zero: the customer waits on and only the tip is lost.
    patience_left = std::max(patience_left - dt, 0.0);
    if (patience_left <= 0) ran_out_ = true;
    if (patience_ratio() < ANNOYED_BELOW && mood_ == Mood::Calm) _set_mood(Mood::Annoyed);
    _show_patience();
}

void LobbyPanel::begin_cooking() {
    _end_bubble_fade();
    bubble_->hide();
    name_->show();
    patience_max = services_.state.customer_patience(current_customer);
    patience_left = patience_max;
    patience_running = true;
    patience_bar_->set_ratio(1.0f);
    patience_bar_->fill_color = UiKit::C_GREEN;
    patience_bar_->show();
}

// ---------------------------------------------------------------- clearing

void LobbyPanel::_settle_picture() {
    picture_->kill_tweens();
    picture_->set_position(CUSTOMER_POS);
    picture_->set_scale({1, 1});
    picture_->set_opacity(1.0f);
}

void LobbyPanel::_stop_customer_motion() {
    _settle_picture();
    _end_bubble_fade();
}

void LobbyPanel::_end_bubble_fade() {
    bubble_->kill_tweens();
    bubble_->set_opacity(1.0f);
    // at rest it is drawn straight again: a kept picture would darken its rounded edge,
    // and a reply redrawn into it costs more than it saves
    bubble_->set_layer(Control::Layer::None);
}

void LobbyPanel::reset_lobby() {
    patience_running = false;
    _stop_customer_motion();
    _clear_table();
    for (Control* c : {static_cast<Control*>(patience_bar_), static_cast<Control*>(bubble_),
                       static_cast<Control*>(picture_), static_cast<Control*>(name_),
                       static_cast<Control*>(name_backdrop_), customer_placeholder_})
        c->hide();
    options_->free_children();
    // With the bubble gone no reply and no start can be pressed any more.
    _reply_locked = true;
    feedback_->hide();
    chosen_->hide();
    better_->hide();
    action_->hide();
}
