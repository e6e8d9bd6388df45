// The overlays opened over a running day or the settlement (shop, pause, help, debug):
// each built with its presses, and the day held and resumed around them on one path.
// What the pause's and the debug panel's choices then do is the screen's, through the hooks.
#pragma once

#include <functional>
#include <memory>

#include "main_screen/overlay_stack.h"
#include "main_screen/screen_mode.h"

class HudBar;
class KitchenPanel;
class LobbyPanel;
class SaveFlow;
struct Services;

class DayOverlays final {
public:
    struct Hooks {
        std::function<ScreenMode()> mode;
        std::function<void(ScreenMode)> set_mode;
        std::function<void()> apply_bgm;
        std::function<void()> plated;
        // back in play: a day's end that waited behind the overlay comes now
        std::function<void()> resume_tick;
        std::function<void()> refresh_settlement;
        std::function<void()> pause_back_to_title;
        std::function<void()> reset_and_title;
        std::function<void()> settings_changed;
        std::function<void()> skip_day;
    };
    DayOverlays(Services& services, OverlayStack& overlays, SaveFlow& saves, HudBar& hud, LobbyPanel& lobby,
                KitchenPanel& kitchen, Hooks hooks)
        : services_(services), overlays_(overlays), saves_(saves), hud_(hud), lobby_(lobby), kitchen_(kitchen),
          hooks_(std::move(hooks)) {}

    void open_shop();
    void close_shop();
    void open_pause();
    void close_pause();
    void open_help();
    void close_help();
    void toggle_debug();
    void close_debug();
    // The help key: opens help where its status-bar button belongs, or closes it.
    void toggle_help();
    // Closes whichever overlay holds the day.
    void close();
    bool open_over_day() const;

private:
    // The one way in and out of the overlays that hold the day (see OverlayStack::rules).
    void open(OverlayStack::Kind kind, std::unique_ptr<Control> screen);
    template <class Screen>
    void open_closing(OverlayStack::Kind kind);
    // Closes the overlay holding the day if it is of that kind.
    void close_if(OverlayStack::Kind kind);
    // Closing the shop, the pause or help into play: the kitchen's sounds come back.
    void resume_play();

    Services& services_;
    OverlayStack& overlays_;
    SaveFlow& saves_;
    HudBar& hud_;
    LobbyPanel& lobby_;
    KitchenPanel& kitchen_;
    Hooks hooks_;
};
