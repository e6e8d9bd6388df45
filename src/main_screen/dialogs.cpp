/*
 * Builds a dialog, fills in its texts and name before it is shown, then hands its ownership to the
 * overlay stack.
 */
#include "main_screen/dialogs.h"

#include <memory>

#include "main_screen/overlay_stack.h"

DialogScreen& Dialogs::show(const DialogScreen::Look& look, std::string name, std::string title, std::string text,
                            std::string bg_path) {
    auto dialog = std::make_unique<DialogScreen>(services_, look);
    dialog->setup(std::move(title), std::move(text), std::move(bg_path));
    dialog->set_name(std::move(name));
    return overlays_.show(std::move(dialog));
}
