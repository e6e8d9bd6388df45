// Builds a dialog over everything on the overlay layer, named for the tests
// ("confirm_dialog", "info_dialog", "save_failed_dialog").
#pragma once

#include <string>

#include "screens/dialog_screen.h"

class OverlayStack;
struct Services;

class Dialogs final {
public:
    Dialogs(Services& services, OverlayStack& overlays) : services_(services), overlays_(overlays) {}

    DialogScreen& show(const DialogScreen::Look& look, std::string name, std::string title, std::string text,
                       std::string bg_path = "");

private:
    Services& services_;
    OverlayStack& overlays_;
};
