// The read-only content catalogue: the eleven data files, loaded and indexed once.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/records.h"

class DataManager final {
public:
    // Loads every file under game_dir/data and prints the start-up report:
    // errors go to err, the DATA_OK / DATA_ERRORS and DATA_V2 lines to out.
    explicit DataManager(std::filesystem::path game_dir);
    DataManager(std::filesystem::path game_dir, std::ostream& out, std::ostream& err);

    // Where the data files come from: fills text with the file at rel_path (for example
    // "data/dishes.json") and answers false when no readable file is there. The other
    // constructors read from disk; tests and the fuzzer hand in their own texts.
    using FileReader = std::function<bool(std::string_view rel_path, std::string& text)>;
    DataManager(std::filesystem::path game_dir, FileReader read_file, std::ostream& out, std::ostream& err);
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    // ---- tables, in file order; indexes point into the lists ----
    std::vector<Record> ingredient_list;
    std::unordered_map<std::string, std::size_t> ingredients;
    std::vector<Record> dish_list;
    std::unordered_map<std::string, std::size_t> dishes;
    std::vector<Record> customer_list;
    std::unordered_map<std::string, std::size_t> customers;
    std::vector<Record> dialogues;
    std::unordered_map<std::string, std::size_t> dialogue_by_id;
    std::vector<Record> levels;
    std::map<std::string, Record> story;
    std::vector<Record> staff_list;
    std::vector<Record> rival_events;
    std::vector<Record> equipment_list;
    std::vector<Record> rival_taunts;
    std::map<rec::Whole, std::size_t> rival_taunt_by_level;
    Record art_map = Record::object();
    std::vector<std::string> load_errors;
    // What the content held that the game does not take as it is: values brought into
    // range, repeated ids, references to nothing. Reported on the error log at start.
    std::vector<std::string> content_notes;

    // ---- lookups: never fail, answer rec::none() when nothing is found ----
    const Record& dish(std::string_view id) const;
    const Record& customer(std::string_view id) const;
    const Record& ingredient(std::string_view id) const;
    const Record& dialogue(std::string_view id) const;
    const Record& story_entry(std::string_view id) const;
    const Record& staff(std::string_view id) const;      // first match in list order
    const Record& equipment(std::string_view id) const;  // first match in list order
    const Record& level_cfg(rec::Whole lv) const;        // clamped to the table, or the built-in level
    bool has_dish(std::string_view id) const;
    // A dish the kitchen can make: in the catalogue, and every required ingredient too.
    bool can_cook(std::string_view id) const;
    // The dish an order falls back on when none it could name can be cooked: the first
    // cookable one of the catalogue, else the built-in one.
    std::string fallback_dish_id() const;

    std::string dish_name(std::string_view id) const;        // the name, else the id
    std::string ingredient_name(std::string_view id) const;  // the name, else the id

    // Art. The catalogue answers paths relative to the game directory; the UI kit turns
    // them into textures. An icon accessor answers "" when no asset exists there.
    std::string dish_icon(std::string_view id) const;
    std::string ingredient_icon(std::string_view id) const;
    std::string character_path(std::string_view character, std::string_view direction = "front") const;
    std::string character_texture(std::string_view character, std::string_view direction = "front") const;

    std::vector<const Record*> dialogue_candidates(std::string_view customer_id,
                                                   const std::vector<std::string>& recent) const;
    std::vector<const Record*> rival_candidates(rec::Whole lv) const;
    const Record& rival_taunt(rec::Whole lv) const;  // lv clamped to 1..10

    std::string background_for_stage(std::string_view stage) const;
    std::string title_bg_path() const;
    std::string ending_bg_path() const;
    std::string boss_portrait_path() const;
    std::string boss_expression_path(std::string_view kind) const;
    std::string story_art(std::string_view story_id) const;

    // Whether an asset exists at a relative path under the game directory. Paths are
    // outside input (the art map): absolute paths and ".." segments never count.
    bool asset_exists(std::string_view rel_path) const;
    const std::filesystem::path& game_dir() const { return game_dir_; }

    static const Record& default_level();
    // The dish a game can always cook, with its ingredients: the catalogue answers the
    // dish when the dish table holds no dish with an id (its file missing, empty or
    // damaged), and adds the ingredients that the table lacks then, or when the
    // ingredient table holds none with an id.
    static const Record& builtin_dish();
    static const std::vector<Record>& builtin_ingredients();
    // The customer every day can fall back on: customer("regular") answers it when the
    // customer table has no such record.
    static const Record& builtin_regular();
    bool uses_builtin_dish() const { return builtin_dish_; }

    // The eleven data files, in load order.
    static const std::vector<std::string_view>& data_files();

private:
    void _load_all();
    void _report(std::ostream& out, std::ostream& err) const;
    void _bound_values();
    void _check_references();
    void _add_builtins();
    bool _read_json(std::string_view rel_path, Record& out);
    std::string _art_entry(const Record& value) const;  // "" unless a present asset path
    std::string _existing(std::string path) const;       // path when an asset is there, else ""

    // JSON text to a value; on failure the 1-based line of the fault and the parser's message.
    static bool _parse(std::string_view text, Record& out, rec::Whole& line, std::string& message);

    std::filesystem::path game_dir_;
    FileReader read_file_;
    bool builtin_dish_ = false;
};
