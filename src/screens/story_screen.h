// Plays one story entry (a chapter or the rival's taunt scene) line by line over a
// full-screen illustration, with the speaker's name and portrait. A press anywhere,
// Space or Enter steps on; the skip button or Escape ends it. When the entry is over it
// raises `finished` once and removes itself.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/control.h"
#include "engine/signal.h"
#include "game/records.h"
#include "ui/services.h"

class Button;
class Label;
class TextureRect;
class ColorRect;
class Image;

class StoryScreen final : public Control {
public:
    explicit StoryScreen(Services& services);

    // Stores the entry, shows its first line; an entry without lines finishes at once.
    void setup(const Record& p_entry, const std::string& p_art = "", const std::string& p_portrait = "");

    Signal<> finished;

    Record entry = Record::object();
    std::vector<Record> lines;   // the entry's StoryLine records
    int index = 0;               // the line shown
    std::string art_path;        // the full-screen illustration, may be empty
    std::string portrait_path;   // the boss picture of a taunt scene, may be empty

    // The pictures the illustration and the portrait now shown were painted from (the
    // shade is painted into them); null for none.
    const std::shared_ptr<const Image>& art_source() const { return art_source_; }
    const std::shared_ptr<const Image>& portrait_source() const { return portrait_source_; }

    void enter_tree() override;
    bool unhandled_key(const KeyEvent& ev) override;

private:
    // The labels a line fills; the screen has the shown set and a hidden one for the next line.
    struct LineLabels {
        Label* title = nullptr;
        Label* speaker = nullptr;
        Label* text = nullptr;
        Label* progress = nullptr;
    };
    LineLabels _line_labels(Control& parent, const std::string& prefix);
    void _fill(const LineLabels& labels, std::size_t line);
    void _build();
    void _show_line();
    void _update_portrait(const std::string& speaker);
    void _advance();
    void _skip();
    void _finish();

    Services& services_;
    bool built_ = false;
    bool done_ = false;
    TextureRect* art_ = nullptr;
    TextureRect* portrait_ = nullptr;
    // the pictures the art and the portrait were painted from
    std::shared_ptr<const Image> art_source_;
    std::shared_ptr<const Image> portrait_source_;
    std::map<const Image*, std::pair<std::shared_ptr<const Image>, std::shared_ptr<const Image>>> shaded_portraits_;
    LineLabels shown_;
    Button* skip_ = nullptr;
};
