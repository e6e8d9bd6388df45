#include "main_screen/main_screen.h"

#include <algorithm>
#include <charconv>

#include "engine/button.h"
#include "engine/color_rect.h"
#include "engine/label.h"
#include "engine/platform.h"
#include "engine/scene_tree.h"
#include "game/data_manager.h"
#include "game/game_state.h"
#include "game/save_manager.h"
#include "main_screen/capture_run.h"
#include "main_screen/first_order_guide.h"
#include "panels/hud.h"
#include "panels/kitchen.h"
#include "panels/lobby.h"
#include "screens/story_screen.h"
#include "screens/title_screen.h"
#include "ui/audio_manager.h"
#include "ui/services.h"
#include "ui/settings.h"
#include "ui/text_format.h"
#include "ui/ui_kit.h"

namespace {

constexpr Color RULE_COLOR = Color::hex("#8A6A45");
constexpr Color KEY_LABEL_COLOR = Color::hex("#8A7A68");

// "taunt_lv7" -> 7; anything that is not a whole number after the prefix reads 0.
rec::Whole taunt_level(std::string_view id) {
    constexpr std::string_view prefix = "taunt_lv";
    std::string_view rest = id.substr(prefix.size());
    long long value = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc() || end != rest.data() + rest.size()) return 0;
    return value;
}

}  // namespace

MainScreen::MainScreen(Services& services)
    : services_(services),
      _background(_add_background()),
      hud_(add_child<HudBar>(services)),
      lobby_(add_child<LobbyPanel>(services)),
      kitchen_(add_child<KitchenPanel>(services)),
      hint_label_(_build_layout()),
      guide_(add_child<FirstOrderGuide>(lobby_, kitchen_)),
      overlay_(add_child<Control>()),
      overlays_(overlay_),
      day_flow_(services.state) {
    release_memory = release_free_memory;
    set_full();
    set_mouse_filter(MouseFilter::Ignore);
    set_theme(UiKit::make_theme(20));
    _apply_settings();   // before the title: music at 0 % keeps it silent

    UiKit::place(hud_, {0, 0}, {1280, 64});
    UiKit::place(lobby_, {0, 64}, LOBBY_SIZE);
    UiKit::place(kitchen_, {768, 64}, KITCHEN_SIZE);
    overlay_.set_full();
    overlay_.set_mouse_filter(MouseFilter::Ignore);
    overlay_.set_name("overlay");

    _wire_panels();

    const auto& args = user_args();
    if (std::find(args.begin(), args.end(), "--capture-all") != args.end()) {
        _no_save = true;
        // drawn after everything else, so a picture holds the whole frame; moved first,
        // so each shot is staged before the panels take the frame's time
        auto& run = add_child<CaptureRun>(*this, services_);
        run.set_z_index(1000);
        move_child(run, 0);
        run.start();
        return;
    }
    _show_title();
}

MainScreen::~MainScreen() = default;

ColorRect& MainScreen::_add_background() {
    auto& bg = add_child<ColorRect>(UiKit::C_BG);
    UiKit::place(bg, {0, 0}, {1280, 720});
    bg.set_mouse_filter(MouseFilter::Ignore);
    return bg;
}

// The strip under the panels: its frame, the rule, the hint line and the key label.
Label& MainScreen::_build_layout() {
    auto& strip = add_child(UiKit::panel(UiKit::C_PANEL_DARK, 0, 0));
    UiKit::place(strip, {0, 676}, {1280, 44});
    strip.set_mouse_filter(MouseFilter::Ignore);

    auto& rule = add_child<ColorRect>(RULE_COLOR);
    UiKit::place(rule, {0, 676}, {1280, 1});
    rule.set_mouse_filter(MouseFilter::Ignore);

    auto& hint = add_child(UiKit::label("", 18, UiKit::C_TEXT));
    UiKit::place(hint, {16, 684}, {1040, 28});
    hint.set_v_align(VAlign::Center);
    hint.set_clip_text(true);
    hint.set_name("hint_label_");

    auto& keys = add_child(UiKit::label(is_mobile() ? "点击右上「设置」暂停" : "Esc 暂停", 15, KEY_LABEL_COLOR));
    UiKit::place(keys, {1060, 686}, {210, 26});
    keys.set_h_align(TextAlign::Right);
    keys.set_v_align(VAlign::Center);
    keys.set_name("key_label");
    return hint;
}

void MainScreen::_wire_panels() {
    auto guard = life();
    set_key_hints(services_.settings.key_hints);
    hud_.help_pressed.connect(guard, [this] { _open_help(); });
    hud_.settings_pressed.connect(guard, [this] { _open_pause(); });
    hud_.shop_pressed.connect(guard, [this] { _open_shop(); });
    lobby_.reply_selected.connect(guard, [this](int index, bool correct) { _on_reply_selected(index, correct); });
    lobby_.cooking_requested.connect(guard, [this] { _on_cooking_requested(); });
    kitchen_.served.connect(guard, [this](const Record& result) { _on_dish_served(result); });
    kitchen_.plated.connect(guard, [this] { _on_plated(); });
    guide_.can_show = [this] { return mode_ == Mode::PLAY && !_play_covered(); };
    guide_.reduce_motion = [this] { return services_.settings.reduce_motion; };
    guide_.ended.connect(guard, [this] { _on_guide_ended(); });
    guide_.ingredient_name = [this](const std::string& id) { return services_.data.ingredient_name(id); };
    kitchen_.refused.connect(guard, [this] { guide_.say_again(); });
}

void MainScreen::_maybe_start_guide() {
    if (services_.settings.guide_done || guide_.active()) return;
    guide_.start();
}

bool MainScreen::_first_time(const std::string& what) {
    std::vector<std::string>& seen = services_.settings.firsts_seen;
    if (std::find(seen.begin(), seen.end(), what) != seen.end()) return false;
    seen.push_back(what);
    if (!_no_save) services_.settings.save();
    return true;
}

void MainScreen::_on_guide_ended() {
    services_.settings.guide_done = true;
    // the screenshot run leaves the player's files alone
    if (!_no_save) services_.settings.save();
}

void MainScreen::enter_tree() {
    Control::enter_tree();
    if (_signals_connected || !tree()) return;
    _signals_connected = true;
    tree()->close_requested.connect(life(), [this] { _on_window_close(); });
    // A phone may kill the app in the background without another word.
    tree()->entering_background.connect(life(), [this] {
        _on_focus_lost();
        _save_quit_safe();
    });
    tree()->focus_lost.connect(life(), [this] { _on_focus_lost(); });
    tree()->device_changed.connect(life(), [this](InputDevice d) { _on_input_device_changed(d); });
    _on_input_device_changed(tree()->last_device());
}

void MainScreen::_on_window_close() {
    _save_quit_safe();
    request_quit(0);
}

void MainScreen::process(double dt) {
    Control::process(dt);
    _finish_background_save();
    if (mode_ == Mode::PLAY && kitchen_.is_busy()) kitchen_.set_patience(lobby_.patience_ratio());
}

// ---------------------------------------------------------------- modes and music

std::string MainScreen::_bgm_for_mode(Mode m, Mode beneath) {
    switch (m) {
    case Mode::PLAY: return "day";
    case Mode::EVENT: return "tension";
    case Mode::PAUSE:
    case Mode::DEBUG:
        // beneath is PLAY or SETTLE; never recurse into an overlay mode
        return beneath == Mode::PLAY ? "day" : "night";
    case Mode::TITLE:
    case Mode::STORY:
    case Mode::SETTLE:
    case Mode::UPGRADE:
    case Mode::SHOP: return "night";
    }
    return "night";
}

void MainScreen::_apply_settings() {
    services_.settings.mirror_into(services_.state);
    services_.audio.apply_settings();
}

void MainScreen::_apply_bgm() { services_.audio.play_bgm(_bgm_for_mode(mode_, overlays_.beneath())); }

void MainScreen::_set_bottom_hint(std::string text) { hint_label_.set_text(std::move(text)); }

void MainScreen::_clear_overlay() { overlays_.clear(); }

void MainScreen::_wait(double sec, Then then) {
    after(services_.state.fast_mode ? 0.001 : sec, std::move(then));
}

// ---------------------------------------------------------------- title flows

void MainScreen::_show_title() {
    mode_ = Mode::TITLE;
    guide_.drop();
    services_.audio.stop_all_loops();
    day_settled_ = false;
    _pending_end_day = false;
    day_start_save_ = Record::object();
    _resumed_event = Record::object();
    _catchup_queue.clear();
    _catchup_running = false;
    ++_day_serial;

    _clear_overlay();
    lobby_.reset_lobby();
    lobby_.apply_stage_background();
    kitchen_.abort_order();

    hud_.hide();
    _set_bottom_hint("");

    bool has_save = services_.saves.has_save();
    Record info = has_save ? services_.saves.load_dict() : Record::object();

    auto screen = std::make_unique<TitleScreen>(services_);
    screen->setup(has_save, info);
    auto guard = life();
    screen->new_game_pressed.connect(guard, [this] { _on_new_game(); });
    screen->continue_pressed.connect(guard, [this] { _on_continue(); });
    screen->quit_pressed.connect(guard, [this] { _on_quit(); });
    overlays_.show(std::move(screen));

    _apply_bgm();
}

void MainScreen::_on_new_game() {
    if (services_.saves.has_save() && !_no_save) {
        auto& ask = _show_dialog(DialogScreen::CONFIRM, "confirm_dialog", "",
                                 "已有存档：新游戏会覆盖当前进度。\n确定要重新开始吗？");
        ask.add_button("确定", [this] { _do_new_game(); }, "yes");
        ask.add_button("取消", {}, "no").set_back_choice(true);   // Escape keeps the old save
        return;
    }
    _do_new_game();
}

void MainScreen::_do_new_game() {
    GameState& st = services_.state;
    _clear_overlay();
    day_start_save_ = Record::object();
    day_settled_ = false;
    _pending_end_day = false;

    _resumed_event = Record::object();
    st.new_game();
    st.pending_story = "ch1";
    _apply_settings();   // the new game's defaults give way to the player's own
    st.fast_mode = false;
    _save_game();

    hud_.show();
    hud_.refresh();
    lobby_.apply_stage_background();
    lobby_.refresh_staff();

    _play_story(services_.data.story_entry("ch1"), [this] { _on_story_complete("ch1", true); });
}

void MainScreen::_on_continue() {
    const Record doc = services_.saves.load_dict();
    if (services_.state.apply_save_dict(doc)) {
        _continue_with(doc);
        return;
    }
    // the last good copy may still be in the backup; a new game must not push it out
    const Record backup = services_.saves.load_backup();
    DialogScreen* ask = nullptr;
    if (!backup.empty()) {
        const std::string text =
            text_format("存档损坏了，读不出来。\n还有一份备份：第 %d 天，Lv.%d，%d 金币。\n要从备份恢复吗？",
                        {std::max<rec::Whole>(1, rec::whole(backup, "day", 1)),
                         rec::clamp(rec::whole(backup, "level", 1), 1, GameState::MAX_LEVEL),
                         rec::whole(backup, "coins", 0)});
        ask = &_show_dialog(DialogScreen::NOTICE, "info_dialog", "读档失败", text);
        ask->add_button("从备份恢复", [this] { _on_restore_backup(); }, "restore");
    } else {
        ask = &_show_dialog(DialogScreen::NOTICE, "info_dialog", "读档失败", "存档损坏或不存在，先开一局新游戏吧。");
    }
    ask->add_button("新游戏", [this] { _do_new_game(); }, "yes");
    ask->add_button("返回标题", {}, "no");
}

void MainScreen::_on_restore_backup() {
    const Record backup = services_.saves.load_backup();
    if (!services_.state.apply_save_dict(backup)) {
        _on_continue();
        return;
    }
    // the damaged save is set aside by this write; the backup stays as it was
    if (!_no_save) _write_save(backup);
    _continue_with(backup);
}

void MainScreen::_continue_with(const Record& doc) {
    GameState& st = services_.state;
    _apply_settings();   // the save's copy of the switches gives way to the settings
    // a day left after its card was drawn shows that card again
    _resumed_event = Record::object();
    if (const Record* ev = rec::find(doc, DAY_EVENT_KEY); ev && ev->is_object()) _resumed_event = *ev;

    _clear_overlay();
    hud_.show();
    hud_.refresh();
    lobby_.apply_stage_background();
    lobby_.refresh_staff();

    day_start_save_ = Record::object();
    day_settled_ = false;

    const std::string pending = st.pending_story;
    const Record& entry = services_.data.story_entry(pending);
    if (!pending.empty() && !st.story_seen.contains(pending) && !rec::is_empty(entry)) {
        _play_story(entry, [this, pending] { _on_story_complete(pending, true); });
        return;
    }
    st.pending_story = "";
    _start_day();
}

void MainScreen::_on_quit() {
    _save_quit_safe();
    request_quit(0);
}

// ---------------------------------------------------------------- story scenes

void MainScreen::_play_story(const Record& entry, Then on_done) {
    if (rec::is_empty(entry) || rec::list(entry, "lines").empty()) {
        if (on_done) on_done();
        return;
    }
    mode_ = Mode::STORY;
    _apply_bgm();

    const std::string id = rec::text(entry, "id", "");
    if (id.starts_with("taunt")) services_.audio.play_bgm("tension");

    std::string portrait;
    if (id.starts_with("taunt_lv")) {
        rec::Whole lv = taunt_level(id);
        const char* expression = lv <= 5 ? "angry" : lv <= 8 ? "smug" : "worried";
        portrait = services_.data.boss_expression_path(expression);
    }

    auto screen = std::make_unique<StoryScreen>(services_);
    screen->setup(entry, services_.data.story_art(id), portrait);
    auto& story = overlays_.show(std::move(screen));
    story.finished.connect(life(), [this, on_done = std::move(on_done)] {
        _clear_overlay();
        if (on_done) on_done();
    });
}

// ---------------------------------------------------------------- dialogs

DialogScreen& MainScreen::_show_dialog(const DialogScreen::Look& look, std::string name, std::string title,
                                       std::string text, std::string bg_path) {
    auto dialog = std::make_unique<DialogScreen>(services_, look);
    dialog->setup(std::move(title), std::move(text), std::move(bg_path));
    dialog->set_name(std::move(name));
    return overlays_.show(std::move(dialog));
}
