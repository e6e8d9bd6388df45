/*
 * Plays a fixed table of staged scenes through the real main screen and takes one picture of each,
 * driven by the frame loop. start() prepares the services and builds the table; _run_step stages
 * an entry, _snap counts frames and arms the probe, and process() notices the finished picture and
 * runs the stored callback, which cleans up and begins the next entry. One picture is under way at
 * a time, since path, countdown and callbacks are single members. Many scenes build on the state
 * the one before left, so the table's order matters.
 */
#include "main_screen/capture_run.h"

#include <algorithm>
#include <iostream>
#include <system_error>

#include "engine/platform.h"
#include "game/data_manager.h"
#include "game/day_flow.h"
#include "game/game_state.h"
#include "game/save_manager.h"
#include "main_screen/main_screen.h"
#include "main_screen/snap_probe.h"
#include "main_screen/story_scenes.h"
#include "ui/text_format.h"
#include "panels/hud.h"
#include "panels/kitchen.h"
#include "panels/lobby.h"
#include "screens/shop_screen.h"
#include "ui/services.h"
#include "ui/settings.h"

namespace {
using Mode = ScreenMode;
}  // namespace

CaptureRun::CaptureRun(MainScreen& main, Services& services)
    : main_(main), services_(services), probe_(add_child<SnapProbe>()) {
    set_full();
    // The run covers the whole screen on top of the other panels, so it must not take the pointer
    // from them.
    set_mouse_filter(MouseFilter::Ignore);
    set_name("capture_run");
}

std::filesystem::path CaptureRun::shots_dir(const SaveManager& saves) { return saves.user_dir() / SHOTS_DIR; }

CaptureRun& CaptureRun::attach(MainScreen& main, Services& services) {
    // Both switches come before run.start(), which changes guide_done and begins a new game.
    main.keep_off_saves();
    services.settings.write_to_disk = false;
    // drawn after everything else, so a picture holds the whole frame; moved first,
    // so each shot is staged before the panels take the frame's time
    auto& run = main.add_child<CaptureRun>(main, services);
    run.set_z_index(1000);
    main.move_child(run, 0);
    run.start();
    return run;
}

bool CaptureRun::requested() {
    const auto& args = user_args();
    return std::find(args.begin(), args.end(), "--capture-all") != args.end();
}

void CaptureRun::start() {
    make_dirs(shots_dir(services_.saves));
    // every picture the same for every player: the guide shows only in its own steps
    player_guide_done_ = services_.settings.guide_done;
    services_.settings.guide_done = true;
    // From here until _finish the save service uses a file of the run's own, which _finish can
    // delete without touching the player's save.
    services_.saves.save_path = services_.saves.user_dir() / CAPTURE_SAVE_NAME;
    services_.state.new_game();
    steps_ = _steps_table();
    _run_step(0);
}

// Empty until start() has built the table; the names come in playing order.
std::vector<std::string> CaptureRun::shot_names() const {
    std::vector<std::string> names;
    names.reserve(steps_.size());
    for (const Step& s : steps_) names.push_back(s.shot);
    return names;
}

void CaptureRun::process(double dt) {
    Control::process(dt);
    // Checked before the countdown: when the next step starts from here without waits, _snap sets
    // snap_frames_ to 3 and this same call already takes it to 2, so the count reaches 0 two calls
    // later.
    if (probe_.taken()) _on_snap_taken();
    if (snap_frames_ > 0 && --snap_frames_ == 0) {
        // -1 marks the countdown as idle. The callback is moved out and its member cleared before
        // the call, so one that queued a new countdown would not have it wiped afterwards.
        snap_frames_ = -1;
        auto next = std::move(snap_after_frames_);
        snap_after_frames_ = nullptr;
        if (next) next();
    }
}

void CaptureRun::_snap(const std::string& shot_name, double wait_sec, Then then) {
    snap_path_ = shots_dir(services_.saves) / (shot_name + ".png");
    snap_done_ = std::move(then);
    // three frames lay the new screen out; then the fade-ins get their time
    snap_frames_ = 3;
    snap_after_frames_ = [this, wait_sec] {
        if (wait_sec > 0) after(wait_sec, [this] { probe_.arm(snap_path_); });
        else probe_.arm(snap_path_);
    };
}

void CaptureRun::_on_snap_taken() {
    int rc = probe_.take_result();
    // The result is only printed; a picture that failed does not stop the run.
    std::cout << text_format("CAPTURE %s err=%d", {snap_path_.string(), rc}) << std::endl;
    // done() leads to the next step, whose _snap may store a new snap_done_ at once. Clearing the
    // member after the call would erase that callback and the run would stop there.
    Then done = std::move(snap_done_);
    snap_done_ = nullptr;
    if (done) done();
}

// One step runs as stage, pre_wait, picture, cleanup, post_wait, then the next index; an index
// past the end finishes the run. Every later part is a callback that carries the index and looks
// the step up again, which works because steps_ is not changed once start() has filled it.
void CaptureRun::_run_step(std::size_t index) {
    if (index >= steps_.size()) {
        _finish();
        return;
    }
    const Step& step = steps_[index];
    if (step.stage) step.stage();
    auto shoot = [this, index] {
        const Step& s = steps_[index];
        _snap(s.shot, s.wait, [this, index] {
            const Step& done = steps_[index];
            if (done.cleanup) done.cleanup();
            if (done.post_wait > 0) after(done.post_wait, [this, index] { _run_step(index + 1); });
            else _run_step(index + 1);
        });
    };
    if (step.pre_wait > 0) after(step.pre_wait, shoot);
    else shoot();
}

void CaptureRun::_finish() {
    // Cleanups in the table also write guide_done, so the player's value goes back only after the
    // last step.
    services_.settings.guide_done = player_guide_done_;
    std::cout << "CAPTURE_DONE" << std::endl;
    SaveManager& saves = services_.saves;
    std::error_code ec;
    // Both removals read save_path and so must come before it is set back; in the other order they
    // would delete the player's save and backup. With the error code, a failure to remove does not
    // throw.
    std::filesystem::remove(saves.save_path, ec);
    std::filesystem::remove(SaveManager::backup_path(saves.save_path), ec);
    saves.save_path = saves.DEFAULT_PATH;
    request_quit(0);
}

// The stages are only stored here and run much later. They may keep references to st and data
// because those are objects of the services, not locals; anything made in this method must be
// captured by copy.
std::vector<CaptureRun::Step> CaptureRun::_steps_table() {
    GameState& st = services_.state;
    const DataManager& data = services_.data;
    std::vector<Step> steps;
    auto add = [&steps](std::string shot, std::function<void()> stage, std::function<void()> cleanup = {}) {
        steps.push_back({std::move(shot), std::move(stage), std::move(cleanup)});
        // The pointer is for setting the waits right away: the next add may move the vector's
        // storage and leave it dangling.
        return &steps.back();
    };
    // every required ingredient once, then every cut the dish needs
    auto prepare_dish = [this] {
        // The dish is looked up when the step plays, so an order must be under way by then.
        const Record& dish = services_.data.dish(rec::text(main_.day_flow().current_order, "dish_id", ""));
        for (const std::string& id : rec::text_list(rec::list(dish, "required"))) main_.kitchen().press_ingredient(id);
        for (rec::Whole i = 0; i < rec::whole(dish, "cut_clicks", 0); ++i) main_.kitchen().press_cut();
    };
    // A day under way with its first customer at once, not after the opening wait.
    auto first_customer_now = [this] {
        main_.hud().show();
        main_.hud().closed_day_target.reset();
        main_.lobby().reset_lobby();
        main_.lobby().apply_stage_background();
        main_.lobby().refresh_staff();
        main_.kitchen().abort_order();
        main_.kitchen().refresh_ingredient_pool();
        // The day begins only after lobby and kitchen are emptied, so nothing from an earlier
        // scene stays in the picture.
        main_._begin_day();
        main_._spawn_next_customer();
    };
    // The shown customer's right reply, or one of the wrong ones.
    auto reply = [this](bool correct) {
        int chosen = 0;
        const Record& options = rec::list(main_.day_flow().current_dialogue, "options");
        // There is no early exit, so the last match wins. With options wrong, right, wrong,
        // reply(true) presses 1 and reply(false) presses 2; with no match it presses 0.
        for (std::size_t i = 0; i < options.size(); ++i)
            if (rec::flag(options[i], "correct", false) == correct) chosen = static_cast<int>(i);
        main_.lobby().press_reply(chosen);
    };
    auto story = [this](const std::string& id) {
        // The id is copied into the returned function, because the string passed in is gone when
        // the step plays.
        return [this, id] { main_.stage_story(services_.data.story_entry(id)); };
    };

    add("01_title", [this] { main_._show_title(); });
    add("02_story_ch1", [this, &data] {
        main_._clear_overlay();
        main_.hud().show();
        main_.hud().refresh();
        main_._play_story(data.story_entry("ch1"), [] {});
    });
    add("03_day1_taunt", [this, &st, &data] {
        main_._clear_overlay();
        main_.stage_mode(Mode::EVENT);
        st.day = 1;
        st.set_day_event(Record::object());
        main_._show_day_card(DayFlow::taunt_card(data.rival_taunt(1)));
        main_.hud().refresh();
    });
    // Steps 04 to 11 follow one order through the game: the reply, a burnt try, its discard, a
    // second try and the payment. None of them can be moved or dropped alone.
    add("04_lobby_dialogue", [this, &st, first_customer_now] {
        main_._clear_overlay();
        st.set_day_event(Record::object());
        st.day = 1;
        st.served_total = 0;
        first_customer_now();
    });
    add("05_reply_feedback", [reply] { reply(true); });
    add("06_kitchen_select", [this] { main_.lobby().press_action(); });
    add("07_failed_dish", [this, prepare_dish] {
        prepare_dish();
        main_.kitchen().press_heat();
        main_.kitchen().run_heat_to(1.12);
        main_.kitchen().press_stop();
    });
    add("08_discard_redo", [this] { main_.kitchen().press_discard(); });
    add("09_heating_ZONE",
        [this, prepare_dish] {
            prepare_dish();
            main_.kitchen().press_heat();
            const auto [low, high] = main_.kitchen().heat_zone;
            // The middle of the window: a zone from 0.6 to 0.8 is held at 0.7. The stove is paused
            // because frames still pass before the picture, and the cleanup releases it so that
            // step 10 can stop it.
            main_.kitchen().run_heat_to((low + high) * 0.5);
            main_.kitchen().set_paused(true);
        },
        [this] { main_.kitchen().set_paused(false); });
    add("10_ready_to_serve", [this] {
        main_.kitchen().press_stop();
        main_.kitchen().press_plate();
    });
    {
        Step* pay = add("11_payment", [this] { main_.kitchen().press_serve(); });
        // Serving happens in the stage, so the picture comes 0.15 seconds and the frame countdown
        // after it, with no further wait.
        pay->pre_wait = 0.15;
        pay->wait = 0;
        pay->post_wait = 2.6;  // the customer leaves and the next one comes in
    }
    add("12_settlement", [this, &st] {
        st.day_revenue = 96;
        st.day_tips = 24;
        st.day_cost = 24;
        // Only one order was really served, so the figures are set by hand before _end_day;
        // served_today takes the length of the day's sequence, as if every customer had been
        // served.
        st.served_today = static_cast<rec::Whole>(main_.day_flow().day_sequence.size());
        st.served_total = 13;
        st.rep = 18;
        st.coins = 120;
        main_._end_day();
    });
    add("13_lobby_staff", [this, &st] {
        main_._clear_overlay();
        main_.stage_mode(Mode::SETTLE);
        st.hired_staff = {"xiaochen"};
        main_.lobby().refresh_staff();
        main_.hud().refresh();
    });
    // The number in a name is not the playing position: 33 is taken here because it needs the
    // staff that step 13 put in the lobby.
    add(
        "33_lobby_staff_customer",
        [this, &data] {
            Record order = {{"dish_id", "egg_rice"}, {"dish_name", "蛋炒饭"}, {"note", ""}};
            main_.lobby().show_customer(data.customer("regular"), order, Record::object());
        },
        [this] { main_.lobby().reset_lobby(); });
    add("14_shop_staff", [this, &st] {
        st.level = 3;
        st.coins = 2600;
        main_.hud().refresh();
        main_._open_shop();
    });
    add("15_shop_equip", [this] {
        // Uses the shop that step 14 opened and step 16 closes. Without it the pointer is null,
        // nothing is staged and the picture is still taken.
        if (auto* shop = main_.overlay_screen<ShopScreen>()) shop->show_tab("equip");
    });
    add(
        "16_shop_dishes", [this] {
            if (auto* shop = main_.overlay_screen<ShopScreen>()) shop->show_tab("dishes");
        },
        [this] { main_._close_shop(); });
    add("17_pause", [this] { main_._open_pause(); });
    add("19_upgrade", [this, &st] {
        st.level = 1;
        st.coins = 500;
        st.rep = 20;
        st.served_total = 20;
        main_._on_upgrade();
    });
    add("20_taunt_lv2", [this] {
        main_.stage_story(story_scenes::taunt_scene(services_.data, 2));
    });
    const std::pair<const char*, const char*> chapters[] = {
        {"21_story_ch2", "ch2"}, {"22_story_ch3", "ch3"}, {"23_story_ch5", "ch5"},
        {"24_story_ch9", "ch9"}, {"25_story_ch10", "ch10"}};
    for (const auto& [shot, id] : chapters) add(shot, story(id));
    const std::pair<const char*, rec::Whole> stages[] = {
        {"26_lobby_stageB", 3}, {"27_lobby_stageC", 6}, {"28_lobby_stageD", 9}};
    for (const auto& [shot, level] : stages) {
        // Before C++20 a lambda cannot capture a structured binding by name, hence the level =
        // level copy; the copy also outlives the loop.
        add(shot, [this, &st, level = level] {
            main_._clear_overlay();
            main_.stage_mode(Mode::PLAY);
            st.level = level;
            main_.hud().refresh();
            main_.lobby().apply_stage_background();
        });
    }
    add("29_ending", [this, &st, &data] {
        main_._clear_overlay();
        st.level = 10;
        main_.hud().refresh();
        main_._show_dialog(DialogScreen::NOTICE, "info_dialog", story_scenes::ENDING_TITLE,
                           story_scenes::ending_text("【无尽经营解锁】：冲击最高纪录。"), data.ending_bg_path())
            .add_button(story_scenes::ENDING_BUTTON, [] {}, "yes");
    });
    const std::pair<const char*, const char*> more_chapters[] = {
        {"30_story_ch4", "ch4"}, {"31_story_ch6", "ch6"}, {"32_story_ch7", "ch7"}};
    for (const auto& [shot, id] : more_chapters) add(shot, story(id));
    add("34_kitchen_mobile_full", [this, &st] {
        main_._clear_overlay();
        main_.stage_mode(Mode::PLAY);
        st.level = 10;
        std::vector<std::string> all;
        // Gathers the ids of every level in the order they first appear, each once: a, b at level
        // 1 and b, c at level 2 give a, b, c. The list must be in st.unlocked before the
        // ingredient pool is refreshed.
        for (rec::Whole lv = 1; lv <= GameState::MAX_LEVEL; ++lv) {
            for (std::string& id : st._unlocked_for_level(lv))
                if (std::find(all.begin(), all.end(), id) == all.end()) all.push_back(std::move(id));
        }
        st.unlocked = std::move(all);
        main_.lobby().apply_stage_background();
        main_.kitchen().refresh_ingredient_pool();
        main_.hud().refresh();
    });
    // Relies on the level and the full ingredient pool left by step 34; the order goes straight to
    // the kitchen, without a customer.
    add("35_kitchen_pot", [this] {
        main_.kitchen().start_order({{"dish_id", "pidan_shourouzhou"}, {"dish_name", "皮蛋瘦肉粥"}, {"note", ""}});
    });
    add(
        "36_combo",
        [this, &st] {
            st.combo = 3;
            main_.hud().refresh();
        },
        [this, &st] {
            st.combo = 0;
            main_.hud().refresh();
        });
    add("37_help", [this] { main_._open_help(); }, [this] { main_._close_help(); });

    // A new player's first order through its guide, stop by stop; the miss shows the
    // verdict with the 灼语 line.
    add("38_guide_reply", [this, &st, first_customer_now] {
        main_._clear_overlay();
        st.new_game();
        st.served_total = 4;
        // Lets the guide in before the first customer arrives. It stays on through step 45, whose
        // cleanup sets the flag again.
        services_.settings.guide_done = false;
        first_customer_now();
    });
    add("39_guide_start_after_a_miss", [reply] { reply(false); });
    add("40_guide_ingredient", [this] { main_.lobby().press_action(); });
    add("41_guide_next_step", [this] {
        for (const std::string& id : rec::text_list(rec::list(main_.kitchen().dish, "required")))
            main_.kitchen().press_ingredient(id);
    });
    add("42_guide_heat_window", [this] {
        // The loop ends only when the presses have brought cut_count up to cut_needed, so it
        // depends on step 41 having put the ingredients in.
        KitchenPanel& k = main_.kitchen();
        while (k.cut_count < k.cut_needed) k.press_cut();
        k.press_heat();
        // Half of the window's lower edge, so the heat is still short of it: with a zone from 0.6
        // to 0.8 this holds at 0.3, and step 43 goes on to 0.7.
        k.run_heat_to(k.heat_zone.first * 0.5);
        k.set_paused(true);
    });
    add(
        "43_guide_stop", [this] {
            KitchenPanel& k = main_.kitchen();
            k.set_paused(false);
            k.run_heat_to((k.heat_zone.first + k.heat_zone.second) * 0.5);
            k.set_paused(true);
        },
        [this] { main_.kitchen().set_paused(false); });
    add("44_guide_plate", [this] { main_.kitchen().press_stop(); });
    add("45_guide_serve", [this] { main_.kitchen().press_plate(); },
        [this] {
            // Serving waits for the cleanup, so the picture still shows the plated dish; the guide
            // is turned off only after the guided order is served.
            main_.kitchen().press_serve();
            services_.settings.guide_done = true;
        });

    // The kitchen's moments and the customer's faces, each caught mid-way.
    auto fresh_order = [this, &st] {
        main_._clear_overlay();
        main_.stage_mode(Mode::PLAY);
        st.new_game();
        main_.hud().closed_day_target.reset();
        main_.hud().refresh();
        main_.lobby().reset_lobby();
        // Unlike first_customer_now, this begins no day and calls no customer: the kitchen gets
        // its order directly.
        main_.kitchen().start_order({{"dish_id", "egg_rice"}, {"dish_name", "蛋炒饭"}, {"note", ""}});
    };
    {
        Step* cut = add("46_kitchen_cut", [this, fresh_order] {
            fresh_order();
            for (const std::string& id : rec::text_list(rec::list(main_.kitchen().dish, "required")))
                main_.kitchen().press_ingredient(id);
            main_.kitchen().press_cut();
        });
        cut->wait = 0;
        cut->pre_wait = 2.0;   // the guided customer's departure and the next arrival first
    }
    {
        // not held: a held stove puts the wok down
        Step* heat = add("47_kitchen_heating", [this] {
            main_.kitchen().press_heat();
            main_.kitchen().run_heat_to(0.2);
        });
        // Tied to the kitchen's own constant, so the picture stays 40 percent into a toss if its
        // length changes. The frame countdown in _snap comes on top.
        heat->wait = KitchenPanel::TOSS_TIME * 0.4;
    }
    {
        Step* burnt = add("48_kitchen_burnt", [this] {
            // Goes on with the order step 47 left on the stove, so it needs no preparation of its
            // own.
            main_.kitchen().run_heat_to(1.12);
            main_.kitchen().press_stop();
        });
        burnt->wait = KitchenPanel::SMOKE_TIME * 0.3;
    }
    const Record plain_order = {{"dish_id", "egg_rice"}, {"dish_name", "蛋炒饭"}, {"note", ""}};
    add(
        "49_customer_pleased",
        [this, &data, plain_order] {
            // Drops the burnt order of step 48. The lobby is then driven with a hand-written order
            // and payment, without going through the day flow.
            main_.kitchen().abort_order();
            main_.lobby().show_customer(data.customer("regular"), plain_order, Record::object());
            main_.lobby().begin_cooking();
            main_.lobby().show_payment({{"price", 8}, {"quality", "perfect"}, {"perfect", true}});
        },
        [this] { main_.lobby().reset_lobby(); });
    add(
        "50_customer_angry",
        [this, &data, plain_order] {
            main_.lobby().show_customer(data.customer("regular"), plain_order, Record::object());
            main_.lobby().begin_cooking();
            main_.lobby().patience_left = 0;   // waited out the whole patience
            main_.lobby().show_payment({{"price", 8}, {"quality", "ok"}, {"note_penalty", "等太久了，小费没了"}});
        },
        [this] { main_.lobby().reset_lobby(); })
        ->post_wait = 1.3;   // its floating texts gone before the next picture
    {
        // caught at the bottom of the first bite, the served dish on the table
        Step* eating = add(
            "51_customer_eating",
            [this, &data] {
                const Record order = {{"dish_id", "mapo_doufu"}, {"dish_name", data.dish_name("mapo_doufu")}, {"note", ""}};
                main_.lobby().show_customer(data.customer("regular"), order, Record::object());
                main_.lobby().begin_cooking();
                main_.lobby().show_payment({{"price", 8}, {"quality", "ok"}});
            },
            [this] { main_.lobby().reset_lobby(); });
        // The wait starts only after the frame countdown in _snap, and 4.0 / 60, about 0.067
        // seconds, is taken off. With a pulse of 0.3 and a bite of 0.5 it would be 0.3 + 0.2 -
        // 0.067, about 0.433 seconds.
        eating->wait = LobbyPanel::PULSE_TIME + LobbyPanel::BITE_TIME * 0.4 - 4.0 / 60;
    }
    return steps;
}
