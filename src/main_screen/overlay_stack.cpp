/*
 * Answers what an overlay kind does to the room, and takes screens off the layer in two ways:
 * clear frees the children, while close queues only the holding overlay. A queued screen can still
 * be among the children, so covered and dialog_on_top pass over it. Both removals reset open_ and
 * kind_ together, since the two must agree.
 */
#include "main_screen/overlay_stack.h"

#include "screens/dialog_screen.h"

const OverlayStack::Rules& OverlayStack::rules(Kind kind) {
    //                             mode               replaces quiets redraws staff  report
    static const Rules NONE{ScreenMode::PLAY, false, false, false, false, false};
    static const Rules SHOP{ScreenMode::SHOP, true, true, true, true, true};
    static const Rules PAUSE{ScreenMode::PAUSE, false, true, false, true, false};
    static const Rules HELP{ScreenMode::PAUSE, true, true, false, false, true};
    static const Rules DEBUG{ScreenMode::DEBUG, false, false, false, false, true};
    switch (kind) {
    case Kind::SHOP: return SHOP;
    case Kind::PAUSE: return PAUSE;
    case Kind::HELP: return HELP;
    case Kind::DEBUG: return DEBUG;
    case Kind::NONE: break;
    }
    return NONE;
}

void OverlayStack::clear() {
    layer_.free_children();
    open_ = nullptr;
    kind_ = Kind::NONE;
}

// beneath_ outlives the overlay, so a call with nothing open queues nothing and still answers the
// last mode set.
ScreenMode OverlayStack::close() {
    if (open_) open_->queue_free();
    open_ = nullptr;
    kind_ = Kind::NONE;
    return beneath_;
}

bool OverlayStack::covered() const {
    for (const auto& child : layer_.children())
        if (auto* c = dynamic_cast<const Control*>(child.get()); c && c->visible() && !c->is_queued_for_deletion())
            return true;
    return false;
}

bool OverlayStack::dialog_on_top() const {
    const auto& layer = layer_.children();
    // The last child lies on top, so the first one from the end that is not queued decides: a
    // dialog under a pause screen gives false.
    for (auto it = layer.rbegin(); it != layer.rend(); ++it) {
        if ((*it)->is_queued_for_deletion()) continue;
        return dynamic_cast<const DialogScreen*>(it->get()) != nullptr;
    }
    return false;
}
