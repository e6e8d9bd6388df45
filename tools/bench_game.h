// The real game in a real window for the benchmark tools that run it in a child process:
// built as main() builds it and brought to a screen the way a player gets there (clicks
// and keys through the tree, one frame each).
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "engine/audio_backend.h"
#include "engine/button.h"
#include "engine/platform.h"
#include "engine/scene_tree.h"
#include "engine/window.h"
#include "main_screen/main_screen.h"
#include "ui/boot.h"
#include "ui/ui_kit.h"

namespace bench {

struct Game {
    std::ostringstream out, err;
    Boot boot;
    Window window{"灼语食堂"};
    SceneTree tree;
    MainScreen* ms = nullptr;

    explicit Game(const std::filesystem::path& game_dir)
        : boot(game_dir, user_data_dir(), open_audio_backend(err), out, err) {
        tree.clear_color = UiKit::C_BG;
        tree.focus.style = UiKit::stylebox({0, 0, 0, 0}, 10, 3, UiKit::C_GOLD_LIGHT);
        ms = &tree.root().add_child<MainScreen>(boot.services);
        if (ok()) step();
    }
    bool ok() const { return window.ok(); }
    void step() { window.frame(tree, 1.0 / 60); }
    bool until(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) step();
        return done();
    }
    // A click on the topmost shown button with that text, and the frame after it.
    bool press(const std::string& text) {
        tree.layout();
        Button* hit = nullptr;
        std::function<void(Node&)> look = [&](Node& n) {
            if (n.is_queued_for_deletion()) return;
            if (auto* c = dynamic_cast<Control*>(&n); c && !c->visible()) return;
            if (auto* b = dynamic_cast<Button*>(&n); b && b->text() == text && !b->disabled()) hit = b;
            for (auto& k : n.children()) look(*k);
        };
        look(tree.root());
        if (!hit) return false;
        tree.click(hit->to_global(hit->size() * 0.5f));
        step();
        return true;
    }
    void key(Key k) {
        tree.key(k);
        step();
    }

    // title, story, day_card, customer_waiting, pause, help, settlement, shop
    bool reach(const std::string& name) {
        using Mode = MainScreen::Mode;
        MainScreen& m = *ms;
        const bool reached = [&] {
            if (name == "title") return true;
            if (!press("新游戏")) return false;
            if (!until([&] { return m.mode() == Mode::STORY; }, 120)) return false;
            if (name == "story") return true;
            for (int i = 0; i < 600 && m.mode() == Mode::STORY; ++i) key(Key::Escape);
            if (!until([&] { return m.mode() == Mode::EVENT; }, 600)) return false;
            if (name == "day_card") return true;
            if (!press("开门营业 ▶")) return false;
            if (!until([&] { return m.day_flow().dialogue_triggered; }, 1200)) return false;
            if (name == "customer_waiting") return true;
            if (name == "pause" || name == "help") {
                key(name == "pause" ? Key::Escape : Key::F1);
                return until([&] { return m.mode() != Mode::PLAY; }, 60);
            }
            key(Key::F2);
            if (!press("跳到本日结算")) return false;
            if (!until([&] { return m.mode() == Mode::SETTLE; }, 1200)) return false;
            if (name == "settlement") return true;
            for (int i = 0; i < 120; ++i) step();   // the report pops in first
            if (!press("店铺")) return false;
            return name == "shop" && until([&] { return m.mode() == Mode::SHOP; }, 120);
        }();
        if (!reached)
            std::fprintf(stderr, "bench: could not reach the %s (mode %d)\n", name.c_str(), static_cast<int>(m.mode()));
        return reached;
    }
};

}  // namespace bench
