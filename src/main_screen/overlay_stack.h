// The overlay layer of the main screen. The flow's own screens (title, story, day card,
// settlement, upgrade, dialogs) are shown on it and cleared from it; on top of them at
// most one overlay holds the running day or the settlement (shop, pause, help, debug),
// and the stack remembers the mode that closing it returns to. What each of those does
// to the room beneath is written in one table, so opening and closing are one path.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/control.h"
#include "engine/scene_tree.h"
#include "main_screen/screen_mode.h"

class OverlayStack final {
public:
    enum class Kind { NONE, SHOP, PAUSE, HELP, DEBUG };

    struct Rules {
        ScreenMode mode;        // the mode while it is open
        bool replaces_view;     // takes the flow's screens away (the report comes back on closing)
        bool quiets_kitchen;    // stops the sizzle and the street while open, restarts them in play
        bool redraws_room;      // the room's stage and the status bar are redrawn on closing
        bool refreshes_staff;   // the staff are placed again on closing
        bool back_to_report;    // closing at the settlement shows the report afresh
    };
    static const Rules& rules(Kind kind);

    explicit OverlayStack(Control& layer) : layer_(layer) {}
    OverlayStack(const OverlayStack&) = delete;
    OverlayStack& operator=(const OverlayStack&) = delete;

    Control& layer() const { return layer_; }

    // A screen of the flow, over what is shown, from the next frame on.
    template <class T>
    T& show(std::unique_ptr<T> screen) {
        return layer_.add_child(std::move(screen));
    }
    // Frees every screen on the layer, the holding overlay too.
    void clear();

    // Shows the holding overlay of that kind; closing it returns to beneath.
    template <class T>
    T& open(Kind kind, ScreenMode beneath, std::unique_ptr<T> screen) {
        T& shown = show(std::move(screen));
        open_ = &shown;
        kind_ = kind;
        beneath_ = beneath;
        return shown;
    }
    // Frees the holding overlay; answers the mode to return to.
    ScreenMode close();

    Kind open_kind() const { return kind_; }
    bool is_open(Kind kind) const { return kind_ == kind && kind != Kind::NONE; }
    // The mode beneath the holding overlay, or beneath the last one.
    ScreenMode beneath() const { return beneath_; }
    void set_beneath(ScreenMode mode) { beneath_ = mode; }

    // Something on the layer lies over the play screen (a dialog, a screen).
    bool covered() const;
    // The topmost screen on the layer is a dialog (over the pause, say).
    bool dialog_on_top() const;

    // The topmost screen of that type still shown, or null.
    template <class T>
    T* find() const {
        for (auto it = layer_.children().rbegin(); it != layer_.children().rend(); ++it) {
            if ((*it)->is_queued_for_deletion()) continue;
            if (auto* t = dynamic_cast<T*>(it->get())) return t;
        }
        return nullptr;
    }

private:
    Control& layer_;
    Control* open_ = nullptr;
    Kind kind_ = Kind::NONE;
    ScreenMode beneath_ = ScreenMode::PLAY;
};
