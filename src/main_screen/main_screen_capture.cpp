// The screenshot run ("--capture-all"): the real game walked through every screen
// without a player, one PNG per screen, the player's save left alone.
#include <algorithm>
#include <iostream>
#include <system_error>

#include "engine/platform.h"
#include "game/data_manager.h"
#include "game/game_state.h"
#include "game/save_manager.h"
#include "main_screen/main_screen.h"
#include "main_screen/snap_probe.h"
#include "ui/text_format.h"
#include "panels/hud.h"
#include "panels/kitchen.h"
#include "panels/lobby.h"
#include "screens/day_event_screen.h"
#include "screens/shop_screen.h"
#include "ui/services.h"

// Builds a list of steps whose stages drive the live game through its own handlers, and runs them
// in turn without input. Stage, shot, cleanup and the move to the next index are chained through
// timers and the snap callback, so frames keep running in between. The steps share one game state,
// so their order matters: a step often starts from the mode, level, order or overlay left by the
// one before. Saves go to a separate path, whose files are removed before the game quits.
std::filesystem::path MainScreen::_shots_dir() const { return services_.saves.user_dir() / SHOTS_DIR; }

void MainScreen::_capture_sequence() {
    make_dirs(_shots_dir());
    // Redirected before new_game, so whatever is written through this path from here on misses the
    // player's file.
    services_.saves.save_path = services_.saves.user_dir() / CAPTURE_SAVE_NAME;
    services_.state.new_game();
    _no_save = true;
    _steps = _capture_steps();
    _run_capture_step(0);
}

// One shot can be pending at a time: path and callback are single members, so the next call must
// wait until _on_snap_taken has run.
void MainScreen::_snap(const std::string& shot_name, double wait_sec, Then then) {
    _snap_path = _shots_dir() / (shot_name + ".png");
    _snap_done = std::move(then);
    // three frames lay the new screen out; then the fade-ins get their time
    _snap_frames = 3;
    _snap_after_frames = [this, wait_sec] {
        if (wait_sec > 0) after(wait_sec, [this] { _snap_probe->arm(_snap_path); });
        else _snap_probe->arm(_snap_path);
    };
}

void MainScreen::_on_snap_taken() {
    int rc = _snap_probe->take_result();
    std::cout << text_format("CAPTURE %s err=%d", {_snap_path.string(), rc}) << std::endl;
    // Moved out and cleared before the call, because done may start the next step, whose _snap
    // stores a new callback in the same member.
    Then done = std::move(_snap_done);
    _snap_done = nullptr;
    if (done) done();
}

// A chain, not a loop: the callback of shot 0 runs step 1, and so on until the index reaches the
// list's size. _snap returns before its frames have passed, so the calls do not pile up on the
// stack.
void MainScreen::_run_capture_step(std::size_t index) {
    if (index >= _steps.size()) {
        _finish_capture();
        return;
    }
    const CaptureStep& step = _steps[index];
    if (step.stage) step.stage();
    auto shoot = [this, index] {
        const CaptureStep& s = _steps[index];
        _snap(s.shot, s.wait, [this, index] {
            const CaptureStep& done = _steps[index];
            if (done.cleanup) done.cleanup();
            if (done.post_wait > 0) after(done.post_wait, [this, index] { _run_capture_step(index + 1); });
            else _run_capture_step(index + 1);
        });
    };
    if (step.pre_wait > 0) after(step.pre_wait, shoot);
    else shoot();
}

void MainScreen::_finish_capture() {
    std::cout << "CAPTURE_DONE" << std::endl;
    SaveManager& saves = services_.saves;
    std::error_code ec;
    // Both paths come from save_path, so it returns to the default only after the removals. The
    // error code form keeps a failed removal from throwing and skipping the quit.
    std::filesystem::remove(saves.save_path, ec);
    std::filesystem::remove(SaveManager::backup_path(saves.save_path), ec);
    saves.save_path = saves.DEFAULT_PATH;
    request_quit(0);
}

std::vector<MainScreen::CaptureStep> MainScreen::_capture_steps() {
    // Both refer to objects held by the services, so stages may capture them by reference and run
    // after this function returns. Locals such as prepare_dish have to be captured by copy.
    GameState& st = services_.state;
    const DataManager& data = services_.data;
    std::vector<CaptureStep> steps;
    // The returned pointer is good only until the next add, since growing the vector can move its
    // elements. Waits keep the struct's defaults unless set through it.
    auto add = [&steps](std::string shot, std::function<void()> stage, std::function<void()> cleanup = {}) {
        steps.push_back({std::move(shot), std::move(stage), std::move(cleanup)});
        return &steps.back();
    };
    // every required ingredient once, then every cut the dish needs
    auto prepare_dish = [this] {
        // Reads the order the day flow holds now, so a customer must have come in first; a dish
        // without cut_clicks gets no cuts.
        const Record& dish = services_.data.dish(rec::text(day_flow.current_order, "dish_id", ""));
        for (const std::string& id : rec::text_list(rec::list(dish, "required"))) kitchen._on_ingredient_pressed(id);
        for (rec::Whole i = 0; i < rec::whole(dish, "cut_clicks", 0); ++i) kitchen._on_cut_pressed();
    };
    auto story = [this](const std::string& id) {
        return [this, id] {
            _clear_overlay();
            mode = Mode::UPGRADE;
            _play_story(services_.data.story_entry(id), [] {});
        };
    };

    add("01_title", [this] { _show_title(); });
    add("02_story_ch1", [this, &data] {
        _clear_overlay();
        hud.show();
        hud.refresh();
        _play_story(data.story_entry("ch1"), [] {});
    });
    add("03_day1_taunt", [this, &st, &data] {
        _clear_overlay();
        mode = Mode::EVENT;
        st.day = 1;
        st.set_day_event(Record::object());
        const Record& taunt = data.rival_taunt(1);
        Record card = {{"id", "taunt_lv1"},
                       {"title", rec::text(taunt, "event_title", "满嘴香上门挑衅")},
                       {"text", rec::text(taunt, "event_text", "")},
                       {"effects", Record::object()}};
        auto screen = std::make_unique<DayEventScreen>(services_);
        screen->setup(card);
        overlays_.show(std::move(screen));
        hud.refresh();
    });
    add("04_lobby_dialogue", [this, &st] {
        _clear_overlay();
        st.set_day_event(Record::object());
        st.day = 1;
        st.served_total = 0;
        hud.show();
        mode = Mode::PLAY;
        day_flow.begin_day();
        hud.refresh();
        lobby.reset_lobby();
        kitchen.abort_order();
        _spawn_next_customer();
    });
    add("05_reply_feedback", [this] {
        int right = 0;
        const Record& options = rec::list(day_flow.current_dialogue, "options");
        // With several options flagged the last one wins; with none, the first is pressed.
        for (std::size_t i = 0; i < options.size(); ++i)
            if (rec::flag(options[i], "correct", false)) right = static_cast<int>(i);
        lobby._on_option_pressed(right);
    });
    add("06_kitchen_select", [this] { lobby._on_action_pressed(); });
    add("07_failed_dish", [this, prepare_dish] {
        prepare_dish();
        kitchen._on_heat_pressed();
        // Set by hand instead of waiting for the heat. The scale is that of heat_zone, whose ends
        // the serve hint prints times 100, so this is 112%.
        kitchen.heat_progress = 1.12;
        kitchen._on_stop_pressed();
    });
    add("08_discard_redo", [this] { kitchen._on_discard_pressed(); });
    add("09_heating_ZONE",
        [this, prepare_dish] {
            prepare_dish();
            kitchen._on_heat_pressed();
            // The zone's midpoint: ends of 0.6 and 0.8 would give 0.7. The pause holds it for the
            // shot, and the cleanup lifts it so the next step can stop the heat there.
            kitchen.heat_progress = (kitchen.heat_zone.first + kitchen.heat_zone.second) * 0.5;
            kitchen.process(0.0);
            kitchen.paused = true;
        },
        [this] { kitchen.paused = false; });
    add("10_ready_to_serve", [this] {
        kitchen._on_stop_pressed();
        kitchen._on_plate_pressed();
    });
    {
        CaptureStep* pay = add("11_payment", [this] { kitchen._on_serve_pressed(); });
        // The customer leaves after 1.2 s and the next arrives 0.55 s later, 1.75 s in all, so a
        // post_wait of 2.6 s leaves 0.85 s to spare.
        pay->pre_wait = 0.15;
        pay->wait = 0;
        pay->post_wait = 2.6;  // the customer leaves and the next one comes in
    }
    // The figures must be in before _end_day closes the day and shows its report; served_today is
    // set to the full length of the day's sequence.
    add("12_settlement", [this, &st] {
        st.day_revenue = 96;
        st.day_tips = 24;
        st.day_cost = 24;
        st.served_today = static_cast<rec::Whole>(day_flow.day_sequence.size());
        st.served_total = 13;
        st.rep = 18;
        st.coins = 120;
        _end_day();
    });
    add("13_lobby_staff", [this, &st] {
        _clear_overlay();
        mode = Mode::SETTLE;
        st.hired_staff = {"xiaochen"};
        lobby.refresh_staff();
        hud.refresh();
    });
    // Runs here despite its number, while the staff hired by the step before are in the lobby; the
    // number is just part of the file name.
    add(
        "33_lobby_staff_customer",
        [this, &data] {
            Record order = {{"dish_id", "egg_rice"}, {"dish_name", "蛋炒饭"}, {"note", ""}};
            lobby.show_customer(data.customer("regular"), order, Record::object());
        },
        [this] { lobby.reset_lobby(); });
    add("14_shop_staff", [this, &st] {
        st.level = 3;
        st.coins = 2600;
        hud.refresh();
        _open_shop();
    });
    add("15_shop_equip", [this] {
        if (auto* shop = overlays_.find<ShopScreen>()) shop->_switch_tab("equip");
    });
    add(
        "16_shop_dishes", [this] {
            if (auto* shop = overlays_.find<ShopScreen>()) shop->_switch_tab("dishes");
        },
        [this] { _close_shop(); });
    add("17_pause", [this] { _open_pause(); });
    add("19_upgrade", [this, &st] {
        st.level = 1;
        st.coins = 500;
        st.rep = 20;
        st.served_total = 20;
        _on_upgrade();
    });
    add("20_taunt_lv2", [this] {
        _clear_overlay();
        mode = Mode::UPGRADE;
        _play_story(_taunt_scene(2), [] {});
    });
    const std::pair<const char*, const char*> chapters[] = {
        {"21_story_ch2", "ch2"}, {"22_story_ch3", "ch3"}, {"23_story_ch5", "ch5"},
        {"24_story_ch9", "ch9"}, {"25_story_ch10", "ch10"}};
    for (const auto& [shot, id] : chapters) add(shot, story(id));
    const std::pair<const char*, rec::Whole> stages[] = {
        {"26_lobby_stageB", 3}, {"27_lobby_stageC", 6}, {"28_lobby_stageD", 9}};
    for (const auto& [shot, level] : stages) {
        // C++17 cannot capture a structured binding directly, so level is copied in; the stage
        // runs after the loop is over.
        add(shot, [this, &st, level = level] {
            _clear_overlay();
            mode = Mode::PLAY;
            st.level = level;
            hud.refresh();
            lobby.apply_stage_background();
        });
    }
    add("29_ending", [this, &st, &data] {
        _clear_overlay();
        st.level = 10;
        hud.refresh();
        _show_dialog(DialogScreen::NOTICE, "info_dialog", "大结局 · 城市名店",
                     _ending_text("【无尽经营解锁】：冲击最高纪录。"), data.ending_bg_path())
            .add_button("继续经营 ▶", [] {}, "yes");
    });
    const std::pair<const char*, const char*> more_chapters[] = {
        {"30_story_ch4", "ch4"}, {"31_story_ch6", "ch6"}, {"32_story_ch7", "ch7"}};
    for (const auto& [shot, id] : more_chapters) add(shot, story(id));
    add("34_kitchen_mobile_full", [this, &st] {
        _clear_overlay();
        mode = Mode::PLAY;
        st.level = 10;
        // Union of the unlocks of levels 1 to MAX_LEVEL in first-seen order: a, b followed by b, c
        // gives a, b, c.
        std::vector<std::string> all;
        for (rec::Whole lv = 1; lv <= GameState::MAX_LEVEL; ++lv) {
            for (std::string& id : st._unlocked_for_level(lv))
                if (std::find(all.begin(), all.end(), id) == all.end()) all.push_back(std::move(id));
        }
        st.unlocked = std::move(all);
        lobby.apply_stage_background();
        kitchen.refresh_ingredient_pool();
        hud.refresh();
    });
    add("35_kitchen_pot", [this] {
        kitchen.start_order({{"dish_id", "pidan_shourouzhou"}, {"dish_name", "皮蛋瘦肉粥"}, {"note", ""}});
    });
    add(
        "36_combo",
        [this, &st] {
            st.combo = 3;
            hud.refresh();
        },
        [this, &st] {
            st.combo = 0;
            hud.refresh();
        });
    add("37_help", [this] { _open_help(); }, [this] { _close_help(); });
    return steps;
}
