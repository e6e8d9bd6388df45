// The dining room by keys: 1, 2, 3… press the replies in their order, Space and Enter
// "开始做菜 ▶" at once, and the small key labels on those buttons. The keys press the
// buttons through Button::activate, the path a click takes.
#include <string>

#include "engine/scene_tree.h"
#include "panels/lobby.h"

namespace {

int reply_index(Key k) {
    if (k >= Key::Num1 && k <= Key::Num9) return static_cast<int>(k) - static_cast<int>(Key::Num1);
    if (k >= Key::Kp1 && k <= Key::Kp9) return static_cast<int>(k) - static_cast<int>(Key::Kp1);
    return -1;
}

bool is_enter(Key k) { return k == Key::Return || k == Key::KpEnter; }

}  // namespace

std::vector<Button*> LobbyPanel::_reply_buttons() const {
    std::vector<Button*> out;
    for (auto& child : options_->children())
        if (auto* b = dynamic_cast<Button*>(child.get()); b && !b->is_queued_for_deletion()) out.push_back(b);
    return out;
}

bool LobbyPanel::_on_screen(const Control& c) const { return c.visible(); }

bool LobbyPanel::key_pressed(const KeyEvent& ev) {
    const bool offered = _on_screen(*bubble_) && _on_screen(*action_);
    if (ev.key == Key::Space || is_enter(ev.key)) {
        if (!offered) return false;
        // Enter yields to the focus ring shown on some other button
        if (SceneTree* t = tree(); is_enter(ev.key) && t) {
            Button* ringed = t->focus.shown_on(t->root(), t->screen_size());
            if (ringed && ringed != action_) return false;
        }
        if (!ev.repeat) action_->activate();
        return true;
    }
    const int i = reply_index(ev.key);
    if (i < 0 || _reply_locked || !_on_screen(*bubble_) || !options_->visible()) return false;
    const std::vector<Button*> replies = _reply_buttons();
    if (static_cast<std::size_t>(i) >= replies.size()) return false;
    if (!ev.repeat) replies[static_cast<std::size_t>(i)]->activate();
    return true;
}

void LobbyPanel::set_key_hints(bool on) {
    if (key_hints_ == on) return;
    key_hints_ = on;
    _refresh_key_hints();
}

void LobbyPanel::set_input_device(InputDevice device) {
    if (input_device_ == device) return;
    input_device_ = device;
    _refresh_key_hints();
}

void LobbyPanel::_refresh_key_hints() {
    const auto hint = [this](Key key, const std::string& text) {
        return key_hints_ ? std::string(key_label(input_device_, key, text.c_str())) : std::string();
    };
    // a controller reaches the replies by the ring, having no number keys
    const std::vector<Button*> replies = _reply_buttons();
    for (std::size_t i = 0; i < replies.size(); ++i) {
        const Key key = static_cast<Key>(static_cast<int>(Key::Num1) + static_cast<int>(i));
        replies[i]->set_key_hint(i < 9 ? hint(key, std::to_string(i + 1)) : "", Button::HintPlace::Left);
    }
    action_->set_key_hint(hint(Key::Return, "空格"), Button::HintPlace::Right);
}
