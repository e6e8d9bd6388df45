// The whole play screen on the software screen over the four services, for the main
// screen's suites: the tree advanced by hand with the sound clock beside it, the real
// buttons clicked at their centres, and small readers for sounds, loops and the save.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/button.h"
#include "engine/label.h"
#include "engine/platform.h"
#include "game/data_manager.h"
#include "game/game_state.h"
#include "game/save_manager.h"
#include "main_screen/capture_run.h"
#include "main_screen/main_screen.h"
#include "panels/hud.h"
#include "panels/kitchen.h"
#include "panels/lobby.h"
#include "support/headless.h"
#include "support/main_screen_probe.h"
#include "support/services_fixture.h"
#include "ui/audio_manager.h"

namespace main_rig {

namespace fs = std::filesystem;
using Mode = MainScreen::Mode;

inline std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The build's game folder: the repository's data/ and the assets the build made.
inline fs::path built_game_dir() { return fs::path(ZHUOYU_BUILD_GAME_DIR); }

// A game folder with the shipped data, font and sounds, and plain pictures at the
// given paths (the repository ships no art).
class ArtGameDir final {
public:
    explicit ArtGameDir(const std::vector<std::string>& pictures) {
        const fs::path shipped = built_game_dir();
        fs::create_directories(dir_.path / "assets");
        fs::create_directory_symlink(shipped / "data", dir_.path / "data");
        fs::create_directory_symlink(shipped / "assets/audio", dir_.path / "assets/audio");
        fs::create_directory_symlink(shipped / "assets/fonts", dir_.path / "assets/fonts");
        Uint8 shade = 60;
        for (const std::string& rel : pictures) {
            fs::create_directories((dir_.path / rel).parent_path());
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, shade, 90, 140, 255));
            IMG_SavePNG(s, (dir_.path / rel).string().c_str());
            SDL_FreeSurface(s);
            shade = static_cast<Uint8>(shade + 40);
        }
    }
    const fs::path& path() const { return dir_.path; }

private:
    test_support::TempDir dir_;
};

// The program's arguments for one rig; cleared again when the rig goes.
class Args final {
public:
    explicit Args(std::vector<std::string> args) : words_(std::move(args)) {
        words_.insert(words_.begin(), "zhuoyu");
        for (auto& w : words_) argv_.push_back(w.data());
        set_user_args(static_cast<int>(argv_.size()), argv_.data());
    }
    ~Args() {
        char name[] = "zhuoyu";
        char* argv[] = {name};
        set_user_args(1, argv);
        clear_quit_request();
    }
    Args(const Args&) = delete;
    Args& operator=(const Args&) = delete;

private:
    std::vector<std::string> words_;
    std::vector<char*> argv_;
};

struct Rig {
    explicit Rig(std::vector<std::string> args = {}, fs::path game_dir = built_game_dir(),
                 std::function<void(Rig&)> before = {})
        : args_(std::move(args)), fx(std::move(game_dir)) {
        if (before) before(*this);
        // as the program does: the screenshot run takes the place of the title
        const bool capture = CaptureRun::requested();
        auto screen = std::make_unique<MainScreen>(fx.services, capture ? MainScreen::Opening::STAGED
                                                                        : MainScreen::Opening::TITLE);
        if (capture) CaptureRun::attach(*screen, fx.services);
        ms = &h.tree.root().add_child(std::move(screen));
        frame();
    }

    Args args_;
    test_support::ServicesFixture fx;
    test_support::Headless h;
    MainScreen* ms = nullptr;

    GameState& st() { return fx.state; }
    MainScreen& m() { return *ms; }

    void frame(double dt = 1.0 / 60) {
        h.frame(dt);
        fx.audio.advance(dt);
    }
    // The tree, for a player's input.
    SceneTree& input() { return h.tree; }
    void run(double seconds, double step = 1.0 / 60) {
        for (double t = 0; t + 1e-9 < seconds; t += step) frame(std::min(step, seconds - t));
    }

    // ---- finding and pressing the real buttons ----
    static void collect(Node& n, const std::function<bool(Node&)>& want, std::vector<Node*>& out) {
        if (n.is_queued_for_deletion()) return;
        if (auto* c = dynamic_cast<Control*>(&n); c && !c->visible()) return;
        if (want(n)) out.push_back(&n);
        for (auto& k : n.children()) collect(*k, want, out);
    }
    template <class T>
    std::vector<T*> all(Node& under) {
        std::vector<Node*> found;
        collect(under, [](Node& n) { return dynamic_cast<T*>(&n) != nullptr; }, found);
        std::vector<T*> out;
        for (Node* n : found) out.push_back(dynamic_cast<T*>(n));
        return out;
    }
    template <class T>
    T* overlay_screen() {
        auto found = all<T>(ms->overlay());
        return found.empty() ? nullptr : found.back();
    }
    // The topmost shown button of the overlay layer with exactly this text.
    Button* overlay_button(const std::string& text) {
        Button* hit = nullptr;
        for (Button* b : all<Button>(ms->overlay()))
            if (b->text() == text) hit = b;
        return hit;
    }
    bool has_overlay_button(const std::string& text) { return overlay_button(text) != nullptr; }
    // A player's click at the middle of the button, after laying the frame out.
    void click(Control& c) {
        h.tree.layout();
        h.tree.click(c.to_global(c.size() * 0.5f));
    }
    void press(const std::string& text) {
        Button* b = overlay_button(text);
        if (!b) throw std::runtime_error("no button " + text);
        click(*b);
        frame();
    }
    std::size_t overlay_count() {
        std::size_t n = 0;
        for (auto& c : ms->overlay().children())
            if (!c->is_queued_for_deletion()) ++n;
        return n;
    }
    Control* dialog(const std::string& name) {
        for (auto& c : ms->overlay().children())
            if (!c->is_queued_for_deletion() && c->name() == name) return dynamic_cast<Control*>(c.get());
        return nullptr;
    }
    std::string dialog_text(const std::string& name, const std::string& part) {
        Control* d = dialog(name);
        if (!d) return {};
        auto* l = dynamic_cast<Label*>(d->find_child(part));
        return l ? l->text() : std::string();
    }
    std::string hint() const { return ms->hint_label().text(); }

    // ---- sounds ----
    // The one-shot effects playing now, in voice order.
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        const AudioBackend& be = fx.audio.backend();
        for (VoiceId v = 0; v < AudioManager::PLAYER_COUNT; ++v) {
            if (!be.is_playing(v)) continue;
            for (auto& [name, id] : fx.audio.streams)
                if (id == be.voice_sound(v)) out.push_back(name);
        }
        return out;
    }
    bool sounded(const std::string& name) {
        auto s = sounds();
        return std::find(s.begin(), s.end(), name) != s.end();
    }
    // Lets every effect run out, so the next look sees only new ones.
    void quiet() { fx.audio.advance(600); }
    std::optional<double> loop_db(const std::string& name) const {
        const AudioBackend& be = fx.audio.backend();
        auto it = fx.audio.loop_streams.find(name);
        if (it == fx.audio.loop_streams.end()) return std::nullopt;
        for (VoiceId v = 0; v < be.voice_count(); ++v)
            if (be.voice_sound(v) == it->second && be.is_playing(v)) return be.volume_db(v);
        return std::nullopt;
    }

    // ---- the save ----
    // what is on disk once the write on the save's thread is done (its outcome still the game's)
    std::string save_text() {
        fx.saves.wait_for_background();
        return read_file(fx.saves.save_path);
    }
    Record save_doc() { return fx.saves.load_dict(); }

    // ---- playing ----
    // Skips story scenes (Escape reaches the story screen first) until none is shown.
    void skip_stories(int at_most = 20) {
        for (int i = 0; i < at_most && ms->mode() == Mode::STORY && !dialog("info_dialog"); ++i) {
            input().key(Key::Escape);
            frame();
        }
    }
    // A new game from the title with every wait shortened, through "ch1" up to the
    // first day's card.
    void new_game_to_card() {
        ms->_on_new_game();
        if (dialog("confirm_dialog")) press("确定");
        st().fast_mode = true;
        skip_stories();
    }
    // On to the first customer of the day: the card's button when a card shows, then
    // the opening wait.
    void open_day() {
        if (ms->mode() == Mode::EVENT) press("开门营业 ▶");
        run(0.05);
    }
    void new_game_to_play() {
        new_game_to_card();
        open_day();
    }
    int option_index(bool right) const {
        const Record& options = rec::list(ms->day_flow().current_dialogue, "options");
        for (std::size_t i = 0; i < options.size(); ++i)
            if (rec::flag(options[i], "correct", false) == right) return static_cast<int>(i);
        return 0;
    }
    // Answers the line (if any) and asks for cooking, as the player's presses do.
    void reply_and_order(bool right = true) {
        if (ms->day_flow().dialogue_triggered) ms->lobby().press_reply(option_index(right));
        ms->lobby().press_action();
    }
    // Cooks the kitchen's order through its press operations up to the plate.
    void cook_and_plate(bool perfect = true) {
        KitchenPanel& k = ms->kitchen();
        for (const std::string& id : rec::text_list(rec::list(k.dish, "required"))) k.press_ingredient(id);
        if (k.selected.empty()) k.press_ingredient("rice");
        while (k.cut_count < k.cut_needed) k.press_cut();
        k.press_heat();
        k.heat_progress = perfect ? (k.heat_zone.first + k.heat_zone.second) / 2 : 1.1;
        k.press_stop();
        k.press_plate();
    }
    // One whole customer: reply, cook, plate, serve; then the departure's short waits.
    void serve_one(bool right = true, bool perfect = true) {
        reply_and_order(right);
        cook_and_plate(perfect);
        ms->kitchen().press_serve();
        run(0.05);
    }
    // Serves customers until the day closes (bounded, so a broken flow fails instead of hanging).
    void serve_day(bool right = true) {
        for (int i = 0; i < 40 && ms->mode() == Mode::PLAY; ++i) {
            if (rec::is_empty(ms->day_flow().current_customer)) run(0.05);
            else serve_one(right);
        }
    }
};

}  // namespace main_rig
