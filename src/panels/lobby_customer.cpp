// The customer on stage: arrival, the line and its replies, the answer, the start of
// the cooking, the floating payment and the departure.
#include <string>

#include "engine/scene_tree.h"
#include "game/data_manager.h"
#include "game/game_state.h"
#include "panels/lobby.h"
#include "ui/text_format.h"
#include "ui/audio_manager.h"
#include "ui/services.h"
#include "ui/settings.h"
#include "ui/ui_kit.h"

namespace {

constexpr double ENTRANCE_TIME = 0.35;
constexpr float ENTRANCE_DROP = 18;
constexpr double BUBBLE_FADE_TIME = 0.3;
constexpr double LEAVE_TIME = 0.3;
constexpr float LEAVE_SLIDE = 60;
constexpr double PULSE_HALF = LobbyPanel::PULSE_TIME / 2;
constexpr float PULSE_SCALE = 1.08f;

bool has_dialogue(const Record& dialogue) { return dialogue.is_object() && !dialogue.empty(); }

// appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "+" + std::string
std::string plus(rec::Whole v, std::string_view unit) {
    std::string text = "+";
    text += std::to_string(v);
    text += ' ';
    text += unit;
    return text;
}

}  // namespace

std::string LobbyPanel::_order_brief(std::string_view head) const {
    const bool no_scallion = rec::text(current_customer, "special", "") == "no_scallion";
    return std::string(head) + rec::text(current_order, "dish_name", "") + (no_scallion ? "（不要葱）" : "");
}

void LobbyPanel::show_customer(const Record& customer, const Record& order, const Record& dialogue) {
    current_customer = customer;
    current_order = order;
    current_dialogue = has_dialogue(dialogue) ? dialogue : Record::object();
    _reply_locked = false;
    patience_running = false;
    patience_bar_->hide();
    patience_bar_->set_ratio(1.0f);
    patience_bar_->fill_color = UiKit::C_GREEN;

    reply_right_ = true;
    ran_out_ = false;
    mood_ = Mood::Angry;   // so the calm face below is set, whatever came before
    _set_mood(Mood::Calm);

    _stop_customer_motion();
    _clear_table();
    picture_->show();
    name_->show();
    name_backdrop_->show();
    picture_->set_opacity(0.0f);
    picture_->set_position(CUSTOMER_POS + Vec2{0, ENTRANCE_DROP});
    Tween& entrance = picture_->create_tween();
    entrance.set_parallel(true);
    entrance.opacity(*picture_, 1.0f, ENTRANCE_TIME);
    entrance.position(*picture_, CUSTOMER_POS, ENTRANCE_TIME).ease(Ease::QuadOut);

    const std::string name = rec::text(current_customer, "name", "顾客");
    name_->set_text(name);
    services_.audio.play("door_bell");

    bubble_->show();
    bubble_->set_opacity(0.0f);
    // Fading in, it is one picture put down at its opacity, not every text and button
    // blended again each frame.
    bubble_->set_layer(Control::Layer::Blend);
    Tween& fade = bubble_->create_tween();
    fade.opacity(*bubble_, 1.0f, BUBBLE_FADE_TIME);
    fade.on_finished([this] { bubble_->set_layer(Control::Layer::None); });
    speaker_->set_text(name + "：");
    feedback_->hide();
    chosen_->hide();
    better_->hide();
    chosen_index_ = -1;
    action_->hide();
    options_->free_children();

    if (!has_dialogue(current_dialogue)) {
        line_->set_text("老板，来一份" + rec::text(current_order, "dish_name", "") + "！");
        _set_clue(_order_brief("订单："));
        options_->hide();
        action_->set_text("开始做菜 ▶");
        action_->show();
        return;
    }

    line_->set_text(rec::text(current_dialogue, "customer_line", "……"));
    std::string clue = _order_brief("点单：");
    if (std::string hint = rec::text(current_dialogue, "clue", ""); !hint.empty()) clue += "　提示：" + hint;
    _set_clue(clue);

    const Record& options = rec::list(current_dialogue, "options");
    if (options.empty()) {
        // A line without replies cannot be answered; let the order go on instead of
        // leaving the customer stuck.
        _reply_locked = true;
        options_->hide();
        action_->set_text("开始做菜 ▶");
        action_->show();
        return;
    }
    _add_reply_buttons(options);
}

// An empty row would still take its line and spacing in the bubble's column.
void LobbyPanel::_set_clue(std::string text) {
    clue_->set_visible(!text.empty());
    clue_->set_text(std::move(text));
}

void LobbyPanel::_add_reply_buttons(const Record& options) {
    options_->show();
    int index = 0;
    for (const Record& option : options) {
        Button& b = options_->add_child(UiKit::option_button(rec::text(option, "text", ""), 21));
        b.set_name("reply_" + std::to_string(index));
        b.pressed.connect(life(), [this, index] { _on_option_pressed(index); });
        ++index;
    }
    _refresh_key_hints();
}

void LobbyPanel::_on_option_pressed(int index) {
    if (_reply_locked || !has_dialogue(current_dialogue)) return;
    _reply_locked = true;
    chosen_index_ = index;

    const Record& options = rec::list(current_dialogue, "options");
    bool correct = false;
    if (index >= 0 && static_cast<std::size_t>(index) < options.size())
        correct = rec::flag(options[static_cast<std::size_t>(index)], "correct", false);

    for (auto& child : options_->children())
        if (auto* b = dynamic_cast<Button*>(child.get())) b->set_disabled(true);

    reply_right_ = correct;
    if (correct) {
        services_.audio.play("success");
    } else {
        services_.audio.play("error");
        services_.audio.play("customer_angry");
    }
    reply_selected.emit(index, correct);
}

void LobbyPanel::show_feedback(const std::string& text, bool correct) {
    _reply_locked = true;
    // what was chosen and, after a miss, what the game counts as 灼语: read before the
    // replies go
    const Record& options = rec::list(current_dialogue, "options");
    std::string chosen_text, right_text;
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (static_cast<int>(i) == chosen_index_) chosen_text = rec::text(options[i], "text", "");
        if (right_text.empty() && rec::flag(options[i], "correct", false)) right_text = rec::text(options[i], "text", "");
    }
    chosen_->set_visible(!chosen_text.empty());
    chosen_->set_text(text_format("你的回答：「%s」 %s", {chosen_text, correct ? "✔" : "✘"}));
    chosen_->set_color(correct ? UiKit::C_GREEN : UiKit::C_RED);
    better_->set_visible(!correct && !right_text.empty());
    better_->set_text(text_format("更灼语的接法：「%s」", {right_text}));
    options_->free_children();
    options_->hide();
    line_->set_text(text);
    _set_clue("");
    feedback_->set_text(correct ? "✔ 接住了！小费加成" : "✘ 没接住……小费没了（订单继续）");
    feedback_->set_color(correct ? UiKit::C_GREEN : UiKit::C_TEXT_DIM);
    feedback_->show();
    // A wrong reply costs the tip, never the order.
    action_->set_text("开始做菜 ▶");
    action_->show();
}

void LobbyPanel::_on_action_pressed() {
    // Only while the button is offered: a second request would restart the kitchen.
    if (!action_->visible() || !bubble_->visible()) return;
    services_.audio.play("click");
    action_->hide();
    cooking_requested.emit();
}

void LobbyPanel::show_payment(const Record& payment) {
    services_.audio.play("cash");
    services_.audio.play("coin");

    struct Line {
        bool shown;
        std::string text;
        Vec2 offset;
        Color color;
        int size;
    };
    // the amounts as booked, the same figures the status bar and the settlement add up
    const rec::Whole tip = GameState::booked(rec::whole(payment, "tip", 0));
    const std::string penalty = rec::text(payment, "note_penalty", "");
    // what the kitchen found wrong with the dish, when the main screen passes it on
    std::string faults;
    for (const std::string& note : rec::text_list(rec::list(payment, "notes"))) {
        if (!faults.empty()) faults += "\u3000";
        faults += note;
    }
    const Line lines[] = {
        {true, plus(GameState::booked(rec::whole(payment, "price", 0)), "金币"), {0, 0}, UiKit::C_GOLD, 30},
        {tip > 0, plus(tip, "小费"), {0, 40}, UiKit::C_GREEN, 26},
        {rec::flag(payment, "perfect", false), "完美出餐！", {-40, 82}, UiKit::C_ORANGE, 24},
        {rec::flag(payment, "combo_hit", false), "金句连击 ×1.5", {-40, 116}, UiKit::C_ORANGE, 24},
        {!penalty.empty(), penalty, {-40, 150}, UiKit::C_RED, 21},
        {!faults.empty(), faults, {-40, 184}, UiKit::C_RED, 21},
    };
    for (const Line& l : lines)
        if (l.shown) UiKit::float_text(*this, l.text, PAYMENT_ORIGIN + l.offset, l.color, l.size);

    ran_out_ = ran_out_ || (patience_running && patience_left <= 0);
    patience_running = false;
    patience_bar_->hide();
    const bool good_dish = rec::text(payment, "quality", "") != "burnt" && penalty.empty() && faults.empty();
    if (ran_out_) _set_mood(Mood::Angry);
    else if (good_dish && reply_right_) _set_mood(Mood::Pleased);

    _settle_picture();
    _put_dish_on_table();
    if (!_motion()) return;
    // One tween that ends by itself: the room is still again before the customer goes.
    Tween& eat = picture_->create_tween();
    eat.scale(*picture_, {PULSE_SCALE, PULSE_SCALE}, PULSE_HALF);
    eat.scale(*picture_, {1, 1}, PULSE_HALF);
    for (int i = 0; i < BITES; ++i) {
        eat.position(*picture_, CUSTOMER_POS + Vec2{0, BITE_DIP}, BITE_TIME * 0.4).ease(Ease::QuadOut);
        eat.position(*picture_, CUSTOMER_POS, BITE_TIME * 0.6).ease(Ease::QuadIn);
    }
}

bool LobbyPanel::_motion() const { return !services_.settings.reduce_motion; }

void LobbyPanel::_put_dish_on_table() {
    const std::string path = services_.data.dish_icon(rec::text(current_order, "dish_id", ""));
    auto image = path.empty() ? nullptr : UiKit::texture(path);
    table_dish_->kill_tweens();
    table_dish_->set_opacity(1.0f);
    // a dish without a picture leaves the table bare rather than showing a block
    table_dish_->set_visible(image != nullptr);
    table_dish_->set_image(std::move(image));
}

void LobbyPanel::_clear_table() {
    table_dish_->kill_tweens();
    table_dish_->set_opacity(1.0f);
    table_dish_->hide();
}

void LobbyPanel::leave_customer() {
    ran_out_ = ran_out_ || (patience_running && patience_left <= 0);
    if (ran_out_) _set_mood(Mood::Angry);
    patience_running = false;
    for (Control* c : {static_cast<Control*>(patience_bar_), static_cast<Control*>(name_),
                       static_cast<Control*>(name_backdrop_), customer_placeholder_})
        c->hide();

    // From where the picture stands now, so a pulse cut short does not make it jump.
    picture_->kill_tweens();
    picture_->set_scale({1, 1});
    Tween& leave = picture_->create_tween();
    leave.set_parallel(true);
    leave.opacity(*picture_, 0.0f, LEAVE_TIME);
    leave.position(*picture_, picture_->position() + Vec2{LEAVE_SLIDE, 0}, LEAVE_TIME);
    if (table_dish_->visible() && _motion()) {
        // the plate goes with the customer
        table_dish_->kill_tweens();
        Tween& clear = table_dish_->create_tween();
        clear.opacity(*table_dish_, 0.0f, LEAVE_TIME);
        clear.on_finished([this] {
            table_dish_->hide();
            table_dish_->set_opacity(1.0f);
        });
    } else {
        _clear_table();
    }
    leave.on_finished([this] {
        picture_->hide();
        picture_->set_position(CUSTOMER_POS);
        bubble_->hide();
    });
}

std::string_view LobbyPanel::mood_picture(Mood m) {
    switch (m) {
        case Mood::Pleased: return "mood_pleased";
        case Mood::Annoyed: return "mood_annoyed";
        case Mood::Angry: return "mood_angry";
        case Mood::Calm: break;
    }
    return "front";
}

void LobbyPanel::_set_mood(Mood m) {
    if (m == mood_) return;
    mood_ = m;
    const std::string character = rec::text(current_customer, "character", "auntie");
    auto image = UiKit::texture(services_.data.character_path(character, mood_picture(m)));
    // a character drawn without moods keeps the face it has
    if (!image && m != Mood::Calm) return;
    // A missing picture keeps what the picture showed before; the block behind it shows.
    if (image) {
        picture_->set_image(std::move(image));
        customer_placeholder_->hide();
    } else {
        customer_placeholder_->show();
    }
}
