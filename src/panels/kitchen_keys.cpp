// The kitchen by keys, and the small key labels on the buttons those keys press.
// Every key presses a button through Button::activate, the path a click takes, so a
// refused key explains itself like a refused click and "出锅" is judged on key down.
#include <algorithm>
#include <array>

#include "engine/button.h"
#include "engine/grid.h"
#include "engine/scene_tree.h"
#include "engine/scroll_box.h"
#include "ui/bar.h"
#include "panels/kitchen.h"

namespace {

struct BasketKey {
    Key key;
    Key keypad;   // Unknown: none
    const char* label;
};

// The basket's rows of five, as the rows of the keyboard: 1–5, 6–0, Z–B.
constexpr std::array<BasketKey, 15> BASKET_KEYS{{
    {Key::Num1, Key::Kp1, "1"}, {Key::Num2, Key::Kp2, "2"}, {Key::Num3, Key::Kp3, "3"},
    {Key::Num4, Key::Kp4, "4"}, {Key::Num5, Key::Kp5, "5"}, {Key::Num6, Key::Kp6, "6"},
    {Key::Num7, Key::Kp7, "7"}, {Key::Num8, Key::Kp8, "8"}, {Key::Num9, Key::Kp9, "9"},
    {Key::Num0, Key::Kp0, "0"}, {Key::Z, Key::Unknown, "Z"}, {Key::X, Key::Unknown, "X"},
    {Key::C, Key::Unknown, "C"}, {Key::V, Key::Unknown, "V"}, {Key::B, Key::Unknown, "B"},
}};

int basket_index(Key k) {
    for (std::size_t i = 0; i < BASKET_KEYS.size(); ++i)
        if (BASKET_KEYS[i].key == k || (BASKET_KEYS[i].keypad != Key::Unknown && BASKET_KEYS[i].keypad == k))
            return static_cast<int>(i);
    return -1;
}

bool is_enter(Key k) { return k == Key::Return || k == Key::KpEnter; }

}  // namespace

bool KitchenPanel::key_pressed(const KeyEvent& ev) {
    switch (ev.key) {
    case Key::Up:
    case Key::Down:
    case Key::Left:
    case Key::Right: return _move_basket_selection(ev.key);
    default: break;
    }
    if (ev.repeat) {
        // a held key does one thing once: a held Space must not run through the steps
        return ev.key == Key::Space || ev.key == Key::Backspace || ev.key == Key::Delete ||
               basket_index(ev.key) >= 0;
    }
    if (ev.key == Key::Space || is_enter(ev.key)) {
        // Enter (a controller's A) yields to the focus ring while the ring is shown on a
        // button; Space is the kitchen's own and always takes the next step
        if (is_enter(ev.key)) {
            SceneTree* t = tree();
            if (t && t->focus.shown_on(t->root(), t->screen_size())) return false;
        }
        Button* next = next_step_button();
        if (!next) {
            if (is_enter(ev.key)) return false;
            // Space stays the kitchen's even with nothing to do: a player tapping it
            // while waiting must not wake the ring and open the shop on the next tap
            next = heat_button_;   // refused: "还没有订单，等客人点单～"
        }
        next->activate();   // "出锅" through pressed_down, as a pointer press
        return true;
    }
    if (ev.key == Key::Backspace || ev.key == Key::Delete) {
        discard_button_->activate();   // a finished dish still asks for a second press
        return true;
    }
    if (ev.key == Key::Q || ev.key == Key::PageUp) return _switch_tab(-1);
    if (ev.key == Key::E || ev.key == Key::PageDown) return _switch_tab(+1);
    if (const int i = basket_index(ev.key); i >= 0) {
        const std::size_t at = _first_keyed() + static_cast<std::size_t>(i);
        if (at < basket_order_.size()) {
            Button* b = ingredient_buttons[basket_order_[at]];
            _scroll_into_view(*b);   // the player sees what the key took
            b->activate();
        }
        return true;
    }
    return false;
}

Control* KitchenPanel::heat_bar() const { return heat_bar_; }

Button* KitchenPanel::next_step_button() const {
    for (Button* b : {cut_button_, heat_button_, stop_button_, plate_button_, serve_button_})
        if (!b->disabled()) return b;
    // nothing chosen yet: "下锅" refuses and says what is missing
    return step == Step::SELECT ? heat_button_ : nullptr;
}

void KitchenPanel::set_key_hints(bool on) {
    if (key_hints_ == on) return;
    key_hints_ = on;
    _refresh_key_hints();
}

void KitchenPanel::set_input_device(InputDevice device) {
    if (input_device_ == device) return;
    input_device_ = device;
    _refresh_key_hints();
}

void KitchenPanel::_refresh_key_hints() {
    const auto hint = [this](Key key, const char* text) {
        return key_hints_ ? std::string(key_label(input_device_, key, text)) : std::string();
    };
    // a controller has no basket keys (its D-pad walks the basket), so those labels go;
    // the keys follow the rows in view, so every item has one once scrolled to
    keyed_scroll_ = basket_->scroll();
    const std::size_t first = _first_keyed();
    for (std::size_t i = 0; i < basket_order_.size(); ++i) {
        const std::size_t k = i - first;
        ingredient_buttons[basket_order_[i]]->set_key_hint(
            i >= first && k < BASKET_KEYS.size() ? hint(BASKET_KEYS[k].key, BASKET_KEYS[k].label) : "",
            Button::HintPlace::TopLeft);
    }

    // Q and E on the tabs they lead to
    const bool tabs = tab_row_->visible();
    const auto at = std::find(ING_CATEGORIES.begin(), ING_CATEGORIES.end(), active_category);
    const std::size_t n = ING_CATEGORIES.size();
    const std::size_t now = at == ING_CATEGORIES.end() ? 0 : static_cast<std::size_t>(at - ING_CATEGORIES.begin());
    for (std::size_t i = 0; i < n; ++i) {
        // Q/E and the shoulders' Page Up/Down switch alike
        const std::string text = !tabs                   ? ""
                                 : i == (now + n - 1) % n ? hint(Key::PageUp, "Q")
                                 : i == (now + 1) % n     ? hint(Key::PageDown, "E")
                                                          : "";
        category_buttons.at(std::string(ING_CATEGORIES[i]))->set_key_hint(text, Button::HintPlace::Right);
    }

    // a controller's A is Enter, which takes the next step while the ring is not shown
    Button* next = next_step_button();
    for (Button* b : {cut_button_, heat_button_, stop_button_, plate_button_, serve_button_})
        b->set_key_hint(b == next ? hint(Key::Return, "空格") : "", Button::HintPlace::TopEdgeRight);
    discard_button_->set_key_hint(hint(Key::Backspace, "退格"), Button::HintPlace::TopEdgeRight);
}

bool KitchenPanel::_switch_tab(int by) {
    if (!tab_row_->visible()) return false;
    const auto at = std::find(ING_CATEGORIES.begin(), ING_CATEGORIES.end(), active_category);
    const auto n = static_cast<int>(ING_CATEGORIES.size());
    const int now = at == ING_CATEGORIES.end() ? 0 : static_cast<int>(at - ING_CATEGORIES.begin());
    category_buttons.at(std::string(ING_CATEGORIES[static_cast<std::size_t>(((now + by) % n + n) % n)]))->activate();
    return true;
}

// The arrows move the focus ring over the basket in its rows while the basket is open;
// past its last row they go on to the next step, and past its other edges, or with the
// ring shown elsewhere, the ring moves as it does everywhere.
bool KitchenPanel::_move_basket_selection(Key k) {
    SceneTree* t = tree();
    if (!t || step != Step::SELECT || basket_order_.empty()) return false;
    FocusRing& ring = t->focus;
    const auto at = std::find_if(basket_order_.begin(), basket_order_.end(),
                                 [&](const std::string& id) { return ingredient_buttons[id] == ring.focused(); });
    if (at == basket_order_.end()) {
        if (ring.shown_on(t->root(), t->screen_size())) return false;
        _show_basket_selection(0);
        return true;
    }
    const auto i = static_cast<std::size_t>(at - basket_order_.begin());
    if (!ring.shown()) {   // after a click the first key shows where the ring is
        _show_basket_selection(i);
        return true;
    }
    const std::size_t n = basket_order_.size();
    const auto cols = static_cast<std::size_t>(basket_grid_->columns());
    switch (k) {
    case Key::Left:
        if (i == 0) return false;
        _show_basket_selection(i - 1);
        return true;
    case Key::Right:
        if (i + 1 >= n) return false;
        _show_basket_selection(i + 1);
        return true;
    case Key::Up:
        if (i < cols) return false;
        _show_basket_selection(i - cols);
        return true;
    case Key::Down:
        if (i + cols < n) _show_basket_selection(i + cols);
        else if (i / cols < (n - 1) / cols) _show_basket_selection(n - 1);   // into a shorter last row
        else if (Button* next = next_step_button(); next && !next->disabled()) ring.set(next, true);
        else return false;
        return true;
    default: return false;
    }
}

void KitchenPanel::_show_basket_selection(std::size_t index) {
    Button* b = ingredient_buttons[basket_order_[index]];
    if (SceneTree* t = tree()) t->focus.set(b, true);
    _scroll_into_view(*b);
}

// The basket scrolls when it holds more rows than it shows.
void KitchenPanel::_scroll_into_view(const Button& b) {
    const float top = b.position().y;
    const float bottom = top + b.size().y;
    const float view = basket_->size().y;
    if (top < basket_->scroll()) basket_->set_scroll(top);
    else if (bottom > basket_->scroll() + view) basket_->set_scroll(bottom - view);
    if (basket_->scroll() != keyed_scroll_) _refresh_key_hints();
}

// The first item of the first row at least half in view: the basket keys start there.
std::size_t KitchenPanel::_first_keyed() const {
    const auto cols = static_cast<std::size_t>(std::max(1, basket_grid_->columns()));
    for (std::size_t i = 0; i < basket_order_.size(); i += cols) {
        const Button* b = ingredient_buttons.at(basket_order_[i]);
        if (b->position().y + b->size().y * 0.5f >= basket_->scroll()) return i;
    }
    return 0;
}
