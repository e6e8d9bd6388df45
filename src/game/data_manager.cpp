// Loading, the start-up report and the record lookups of the catalogue.
#include "game/data_manager.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <iostream>
#include <ostream>
#include <system_error>
#include <utility>

#include "game/record_json.h"

namespace {

namespace fs = std::filesystem;
using Index = std::unordered_map<std::string, std::size_t>;

constexpr std::string_view BOM = "\xEF\xBB\xBF";
constexpr rec::Whole TAUNT_MIN_LEVEL = 1;
constexpr rec::Whole TAUNT_MAX_LEVEL = 10;

// Anything that is not a regular file we can open (nothing there, a directory named like
// the file, no permission) counts as a missing file.
bool read_from_disk(const fs::path& game_dir, std::string_view rel_path, std::string& text) {
    std::error_code ec;
    fs::path path = game_dir / fs::path(std::string(rel_path));
    // The error_code overload turns a filesystem failure into a plain false instead of an
    // exception. The test comes before the open because some platforms let a stream open a
    // directory.
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // one read of the whole file: a character at a time was a visible part of the start
    const std::streamoff size = in.tellg();
    // Opening with std::ios::ate put the position at the end, so tellg gives the size in bytes; a
    // failed query gives -1, which must not reach the cast to size_t.
    if (size < 0) return false;
    text.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(text.data(), size);
    // If the file became shorter after its size was taken, the text is trimmed to the bytes that
    // really arrived. Such a short read sets eof and fail but not bad, so it still counts as
    // success.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

// The whole array goes into the list; objects with an id also go into the index, the
// later of two equal ids winning there.
void fill(Record& root, std::vector<Record>& list, Index* index) {
    list.reserve(root.size());
    for (auto& element : root) {
        if (index) {
            // list.size() is taken before the push_back, so it is the slot this record is about to
            // occupy. The id has to be read here, ahead of the move below that empties the
            // element. With the ids a, b, a the index ends as a at 2 and b at 1, while the list
            // keeps all three.
            if (const Record* id = rec::find(element, "id")) (*index)[rec::value_text(*id)] = list.size();
        }
        list.push_back(std::move(element));
    }
}

// Lists are searched by the text form of their `id`; non-objects never match.
const Record& first_with_id(const std::vector<Record>& list, std::string_view id) {
    for (const auto& r : list) {
        if (r.is_object() && rec::text(r, "id") == id) return r;
    }
    return rec::none();
}

// Stricter than the index, which takes an id of another type by its text form: here only a
// non-empty string counts.
bool has_text_id(const Record& r) {
    const Record* id = rec::find(r, "id");
    return id && id->is_string() && !id->get_ref<const std::string&>().empty();
}

// The index holds positions, not pointers, so a list may grow at its end, but reordering it or
// erasing from it would make lookups answer the wrong record.
const Record& indexed(const std::vector<Record>& list, const Index& index, std::string_view id) {
    auto it = index.find(std::string(id));
    return it == index.end() ? rec::none() : list[it->second];
}

}  // namespace

DataManager::DataManager(std::filesystem::path game_dir) : DataManager(std::move(game_dir), std::cout, std::cerr) {}

// The empty FileReader is the sign for the full constructor to install the disk reader.
DataManager::DataManager(std::filesystem::path game_dir, std::ostream& out, std::ostream& err)
    : DataManager(std::move(game_dir), FileReader(), out, err) {}

DataManager::DataManager(std::filesystem::path game_dir, FileReader read_file, std::ostream& out,
                         std::ostream& err)
    : game_dir_(std::move(game_dir)), read_file_(std::move(read_file)) {
    if (!read_file_) {
        // The lambda keeps its own copy of the directory, taken from the member because the
        // parameter has already been moved from.
        read_file_ = [dir = game_dir_](std::string_view rel_path, std::string& text) {
            return read_from_disk(dir, rel_path, text);
        };
    }
    // The order matters. The two checks work on loaded lists and collect the notes that _report
    // prints, and the built-in records join last, so they are neither counted in the report nor
    // able to hide a reference the files leave dangling.
    _load_all();
    _bound_values();
    _check_references();
    _report(out, err);
    _add_builtins();
}

const std::vector<std::string_view>& DataManager::data_files() {
    // _load_all picks files by their position here, 0 to 10, so inserting or reordering an entry
    // means changing the numbers there as well.
    static const std::vector<std::string_view> files = {
        "data/ingredients.json", "data/dishes.json",    "data/customers.json",    "data/dialogues.json",
        "data/levels.json",      "data/story.json",     "data/staff.json",        "data/rival.json",
        "data/equipment.json",   "data/rival_taunts.json", "data/art_map.json",
    };
    return files;
}

// Sets out only on success, and line and message only on failure.
bool DataManager::_parse(std::string_view text, Record& out, rec::Whole& line, std::string& message) {
    JsonRead read = read_json(text);
    if (read.ok) {
        out = std::move(read.value);
        return true;
    }
    line = read.line;
    message = std::move(read.message);
    return false;
}

// False means that exactly one entry was added to load_errors, either for a missing file or for a
// parse failure. True says only that the text is valid JSON; the caller still checks that the root
// has the type it wants.
bool DataManager::_read_json(std::string_view rel_path, Record& out) {
    std::string text;
    bool found = false;
    // A reader that throws is treated like one that answers false: the file is reported as missing
    // and loading goes on with the next.
    try {
        found = read_file_(rel_path, text);
    } catch (...) {
        found = false;
    }
    if (!found) {
        load_errors.push_back("缺少文件 " + std::string(rel_path));
        return false;
    }
    std::string_view body(text);
    // substr clips to the text's length, so a text shorter than the mark just compares unequal.
    if (body.substr(0, BOM.size()) == BOM) body.remove_prefix(BOM.size());

    // The value reported if _parse throws before it can give a line.
    rec::Whole line = 1;
    std::string message;
    try {
        if (_parse(body, out, line, message)) return true;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "unknown error";
    }
    load_errors.push_back(std::string(rel_path) + " 解析失败 行" + std::to_string(line) + "：" + message);
    return false;
}

void DataManager::_load_all() {
    load_errors.clear();
    const auto& files = data_files();
    // A failed read, or a root that is not an array, leaves the list and its index empty, so the
    // rest of the start can go on.
    auto array_file = [&](std::size_t i, std::vector<Record>& list, Index* index) {
        Record root;
        if (_read_json(files[i], root) && root.is_array()) fill(root, list, index);
    };

    array_file(0, ingredient_list, &ingredients);
    array_file(1, dish_list, &dishes);
    array_file(2, customer_list, &customers);
    array_file(3, dialogues, &dialogue_by_id);
    array_file(4, levels, nullptr);

    // Story has no list: the index owns the records.
    if (Record root; _read_json(files[5], root) && root.is_array()) {
        for (auto& entry : root) {
            // A later entry with the same id replaces the earlier one, as in the indexed lists,
            // but here the earlier record is gone altogether.
            if (const Record* id = rec::find(entry, "id")) story[rec::value_text(*id)] = std::move(entry);
        }
    }

    array_file(6, staff_list, nullptr);
    array_file(7, rival_events, nullptr);
    array_file(8, equipment_list, nullptr);

    array_file(9, rival_taunts, nullptr);
    for (std::size_t i = 0; i < rival_taunts.size(); ++i) {
        // a level that is no number has no whole-number form, so the taunt stays unindexed
        const Record* level = rec::find(rival_taunts[i], "level");
        // The map holds a position in rival_taunts. When two taunts share a level, the later one
        // overwrites the position and is the one rival_taunt() answers.
        if (level && level->is_number()) rival_taunt_by_level[rec::value_whole(*level, 0)] = i;
    }

    if (Record root; _read_json(files[10], root) && root.is_object()) art_map = std::move(root);

}

// Without one dish, or without one ingredient, the basket is empty and the first order
// can never be cooked. Added after the report, which tells what the files held.
void DataManager::_add_builtins() {
    // none_of is true for an empty list too, so a missing file and a table without usable ids both
    // switch the built-in dish on. The dish is not put into dish_list: dish() and has_dish()
    // answer it through this flag.
    builtin_dish_ = std::none_of(dish_list.begin(), dish_list.end(), has_text_id);
    // Leaves only when both tables have a record with a text id. If either has none, the built-in
    // ingredients are needed.
    if (!builtin_dish_ && std::any_of(ingredient_list.begin(), ingredient_list.end(), has_text_id)) return;
    for (const Record& ing : builtin_ingredients()) {
        const std::string id = rec::text(ing, "id");
        // An ingredient from the files wins over the built-in one. If the table has rice but no
        // dish is usable, only egg, scallion and soy_sauce are added.
        if (ingredients.count(id)) continue;
        // As in fill(), the position is taken before the record is appended.
        ingredients[id] = ingredient_list.size();
        ingredient_list.push_back(ing);
    }
}

namespace {

// "12 个（a, b, c, …）": a count and the first few ids.
std::string count_and_first(const std::vector<std::string>& ids) {
    // Five ids a to e give "5 个（a, b, c, …）"; two give "2 个（a, b）" without the ellipsis.
    std::string text = std::to_string(ids.size()) + " 个（";
    for (std::size_t i = 0; i < ids.size() && i < 3; ++i) text += (i ? ", " : "") + ids[i];
    return text + (ids.size() > 3 ? ", …）" : "）");
}

// At most n characters of UTF-8 text.
bool cut_to_chars(std::string& text, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so only bytes that start a character
        // are counted, and the cut falls just before character n + 1, never inside one. For n = 2,
        // "葱ab" has starts at bytes 0, 3 and 4; the third one cuts the text to 4 bytes, "葱a". Text
        // of exactly n characters is left alone and answers false.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == n) {
            text.resize(i);
            return true;
        }
    }
    return false;
}

std::string number_text(double v) {
    char text[32];
    // Prints the bounds without trailing zeros or an exponent: 50 as "50" and 1e12 as
    // "1000000000000".
    std::snprintf(text, sizeof text, "%.15g", v);
    return text;
}

// Both ends are allowed values.
struct Bound {
    const char* key;
    double low, high;
};

}  // namespace

// Counts and times from the files drive loops and sums (a cut click per click, a wait
// per customer): each is brought into a range a game can play, so no value can spin.
void DataManager::_bound_values() {
    constexpr std::size_t LONGEST_NAME = 24;   // longer names overflow the bubbles and the labels
    // Changes the records in place. Each key with values out of range yields one note naming the
    // records it touched, so a file can add several notes.
    auto bound = [this](const char* file, std::vector<Record>& list, std::initializer_list<Bound> bounds,
                        bool names) {
        for (const Bound& b : bounds) {
            std::vector<std::string> ids;
            for (Record& r : list) {
                if (!r.is_object()) continue;
                auto it = r.find(b.key);
                // Absent keys are not filled in, and a value that is not a number, such as a
                // quoted one, is left as it stands.
                if (it == r.end() || !it->is_number()) continue;
                const double v = it->get<double>();
                if (v >= b.low && v <= b.high) continue;
                // An out-of-range value goes to the nearer bound: a cut_clicks of 500 becomes 50,
                // a patience of 0 becomes 1.
                const double to = v < b.low ? b.low : b.high;
                // Keeps the number's kind. A whole cut_clicks of 80 becomes the whole number 50,
                // while a heat_time of 130.5 becomes 120.0. A whole field turns into a floating
                // one only if its bound has a fraction, which none of the bounds below has.
                if (it->is_number_float() || to != static_cast<double>(static_cast<rec::Whole>(to))) *it = to;
                else *it = static_cast<rec::Whole>(to);
                ids.push_back(rec::text(r, "id", "?"));
            }
            if (!ids.empty())
                content_notes.push_back(std::string(file) + " 的 " + b.key + " 超出范围，已限制在 " +
                                        number_text(b.low) + ".." + number_text(b.high) + "：" +
                                        count_and_first(ids));
        }
        if (!names) return;
        std::vector<std::string> ids;
        for (Record& r : list) {
            if (!r.is_object()) continue;
            auto it = r.find("name");
            if (it == r.end() || !it->is_string()) continue;
            // cut_to_chars shortens the stored name itself and answers true only if it did, so
            // names that fit are not listed.
            if (cut_to_chars(it->get_ref<std::string&>(), LONGEST_NAME)) ids.push_back(rec::text(r, "id", "?"));
        }
        if (!ids.empty())
            content_notes.push_back(std::string(file) + " 的 name 太长，已截到 " + std::to_string(LONGEST_NAME) +
                                    " 个字：" + count_and_first(ids));
    };
    bound("dishes.json", dish_list,
          {{"cut_clicks", 0, 50}, {"heat_time", 0, 120}, {"price", 0, 1e6}, {"cost", 0, 1e6}}, true);
    // The lower bound of 1 for patience, like that for customers_per_day below, rules out zero as
    // well as negative values.
    bound("customers.json", customer_list,
          {{"patience", 1, 600}, {"spawn_weight", 0, 1e6}, {"tip_bonus", 0, 100}}, true);
    bound("levels.json", levels,
          {{"customers_per_day", 1, 60}, {"rent", 0, 1e9}, {"cost_next", 0, 1e12}, {"rep_next", 0, 1e9},
           {"served_next", 0, 1e9}},
          false);
    bound("staff.json", staff_list, {{"wage", 0, 1e9}, {"cost", 0, 1e12}}, false);
}

// Repeated ids (the later record wins the lookups) and references to records that do
// not exist are told, so a content mistake shows at start instead of as raw ids in play.
void DataManager::_check_references() {
    auto repeated = [this](const char* file, const std::vector<Record>& list) {
        std::unordered_map<std::string, int> count;
        std::vector<std::string> ids;
        for (const Record& r : list) {
            if (!r.is_object() || !rec::has(r, "id")) continue;
            // Ids are compared in the same text form that fill() uses as its key, so what is
            // reported here is what collides in the index.
            const std::string id = rec::value_text(*rec::find(r, "id"));
            // Testing for exactly 2 lists an id once, however often it is repeated.
            if (++count[id] == 2) ids.push_back(id);
        }
        if (!ids.empty()) content_notes.push_back(std::string(file) + " 有重复的 id：" + count_and_first(ids));
    };
    repeated("ingredients.json", ingredient_list);
    repeated("dishes.json", dish_list);
    repeated("customers.json", customer_list);
    repeated("dialogues.json", dialogues);

    // Looks through the given keys of each record and collects the ids for which exists() answers
    // false. All the keys of one call share a single note.
    auto dangling = [this](const char* what, const std::vector<Record>& list, std::initializer_list<const char*> keys,
                           const std::function<bool(const std::string&)>& exists) {
        std::vector<std::string> missing;
        std::unordered_map<std::string, bool> told;
        for (const Record& r : list) {
            if (!r.is_object()) continue;
            for (const char* key : keys) {
                const Record* v = rec::find(r, key);
                if (!v) continue;
                std::vector<std::string> ids;
                // A key may hold a list of ids, like dish_pool, or a single one, like fixed_dish;
                // any other type is passed over.
                if (v->is_array()) ids = rec::text_list(*v);
                else if (v->is_string()) ids.push_back(v->get<std::string>());
                for (const std::string& id : ids)
                    if (!id.empty() && !exists(id) && !told[id]) {
                        // An id missing from several records is named only once.
                        told[id] = true;
                        missing.push_back(id);
                    }
            }
        }
        if (!missing.empty()) content_notes.push_back(std::string(what) + " 引用了不存在的记录：" + count_and_first(missing));
    };
    // Asks the index as the files left it. A dish that needs rice is therefore reported when the
    // ingredient table lacks it, even though _add_builtins may supply it afterwards.
    auto is_ingredient = [this](const std::string& id) { return ingredients.count(id) > 0; };
    auto is_dish = [this](const std::string& id) { return dishes.count(id) > 0; };
    dangling("dishes.json 的食材", dish_list, {"required", "optional"}, is_ingredient);
    dangling("levels.json 的 unlock_dishes", levels, {"unlock_dishes"}, is_dish);
    dangling("customers.json 的菜", customer_list, {"fixed_dish", "dish_pool"}, is_dish);
}

// Content notes go to err but do not change the verdict: DATA_OK depends on load_errors alone. The
// DATA_V2 line is printed in both cases.
void DataManager::_report(std::ostream& out, std::ostream& err) const {
    for (const auto& note : content_notes) err << "[DataManager] " << note << '\n';
    if (!load_errors.empty()) {
        for (const auto& e : load_errors) err << "[DataManager] " << e << '\n';
        err.flush();
        out << "DATA_ERRORS=" << load_errors.size() << '\n';
    } else {
        out << "DATA_OK ingredients=" << ingredient_list.size() << " dishes=" << dish_list.size()
            << " customers=" << customer_list.size() << " dialogues=" << dialogues.size()
            << " levels=" << levels.size() << " story=" << story.size() << '\n';
    }
    out << "DATA_V2 staff=" << staff_list.size() << " rival=" << rival_events.size()
        << " equipment=" << equipment_list.size() << " taunts=" << rival_taunts.size() << '\n';
    out.flush();
}

// ---- lookups ----

const Record& DataManager::dish(std::string_view id) const {
    const Record& found = indexed(dish_list, dishes, id);
    // The built-in dish is only a stand-by: a record found in the table comes first, and without
    // builtin_dish_ the id gets no special treatment.
    if (builtin_dish_ && rec::is_empty(found) && id == rec::text(builtin_dish(), "id")) return builtin_dish();
    return found;
}
const Record& DataManager::customer(std::string_view id) const {
    const Record& found = indexed(customer_list, customers, id);
    // Needs no flag, unlike the built-in dish: any table without a "regular" record gets this one,
    // even if it holds other customers.
    if (rec::is_empty(found) && id == rec::text(builtin_regular(), "id")) return builtin_regular();
    return found;
}
const Record& DataManager::ingredient(std::string_view id) const {
    return indexed(ingredient_list, ingredients, id);
}
const Record& DataManager::dialogue(std::string_view id) const { return indexed(dialogues, dialogue_by_id, id); }

const Record& DataManager::story_entry(std::string_view id) const {
    auto it = story.find(std::string(id));
    return it == story.end() ? rec::none() : it->second;
}

// Staff and equipment have no index, so this is a linear search, and of two equal ids the earlier
// wins, the opposite of the indexed tables.
const Record& DataManager::staff(std::string_view id) const { return first_with_id(staff_list, id); }
const Record& DataManager::equipment(std::string_view id) const { return first_with_id(equipment_list, id); }

bool DataManager::has_dish(std::string_view id) const {
    return dishes.count(std::string(id)) > 0 || (builtin_dish_ && id == rec::text(builtin_dish(), "id"));
}

bool DataManager::can_cook(std::string_view id) const {
    if (!has_dish(id)) return false;
    // Only required ingredients count; a missing optional one does not stop the dish. The
    // has_dish() test above comes first so that an unknown id is refused rather than judged by an
    // empty record.
    for (const auto& element : rec::list(dish(id), "required"))
        if (rec::is_empty(ingredient(rec::value_text(element)))) return false;
    return true;
}

std::string DataManager::fallback_dish_id() const {
    // Goes in file order, so the order of the dishes decides which one becomes the fallback.
    for (const Record& d : dish_list) {
        const std::string id = rec::text(d, "id", "");
        if (!id.empty() && can_cook(id)) return id;
    }
    return rec::text(builtin_dish(), "id");
}

const Record& DataManager::builtin_dish() {
    // The required and optional ids must all appear in builtin_ingredients(), or the dish could
    // not be cooked with the built-in set. As a function-local static it lives to the end of the
    // program, so dish() can hand out a reference.
    static const Record dish = {
        {"id", "egg_rice"},      {"name", "蛋炒饭"},    {"price", 8},
        {"cost", 3},             {"method", "炒"},      {"required", {"rice", "egg"}},
        {"optional", {"scallion", "soy_sauce"}},        {"cut_clicks", 1},
        {"heat_time", 3.0},      {"heat_zone", {0.44, 0.76}},
        {"unlock_level", 1},     {"desc", "隔夜饭配现打的蛋，粒粒分明——灼语食堂就是从这一锅开始的。"},
    };
    return dish;
}

const Record& DataManager::builtin_regular() {
    // _bound_values() does not run over the built-in records, so the numbers written here have to
    // lie within its ranges already, as patience 45 does within 1 to 600.
    static const Record regular = {
        {"id", "regular"},      {"name", "街坊食客"}, {"character", "auntie"}, {"min_level", 1},
        {"spawn_weight", 10},   {"fixed_dish", ""},   {"dish_pool", Record::array()},
        {"special", ""},        {"note", ""},         {"tip_bonus", 1.0},      {"patience", 45},
    };
    return regular;
}

const std::vector<Record>& DataManager::builtin_ingredients() {
    static const std::vector<Record> list = {
        {{"id", "rice"}, {"name", "米饭"}, {"category", "主食"}, {"color", "#F4EFE2"}},
        {{"id", "egg"}, {"name", "鸡蛋"}, {"category", "荤菜"}, {"color", "#F5D35A"}},
        {{"id", "scallion"}, {"name", "葱"}, {"category", "素菜"}, {"color", "#6BBF47"}},
        {{"id", "soy_sauce"}, {"name", "酱油"}, {"category", "调味"}, {"color", "#4A2916"}},
    };
    return list;
}

// Used by level_cfg() only when the level table is empty; a level number outside a filled table is
// clamped instead.
const Record& DataManager::default_level() {
    static const Record level = {
        {"stage", "A"}, {"name", "社区早餐档"},    {"cost_next", 300},           {"rep_next", 20},
        {"served_next", 15}, {"rent", 5}, {"customers_per_day", 6}, {"unlock_dishes", Record::array()},
    };
    return level;
}

const Record& DataManager::level_cfg(rec::Whole lv) const {
    if (levels.empty()) return default_level();
    // compare before subtracting: lv may be anywhere in the whole-number range
    std::size_t last = levels.size() - 1;
    // Levels count from 1 and positions from 0. With five levels, 1 gives position 0, 0 or any
    // negative number also gives 0, and 9 gives 4. The subtraction runs only for lv of at least 1,
    // so it cannot overflow.
    std::size_t pos = lv < 1 ? 0 : static_cast<std::size_t>(lv - 1) > last ? last : static_cast<std::size_t>(lv - 1);
    const Record& level = levels[pos];
    // A table entry that is not an object answers none, not the built-in level.
    return level.is_object() ? level : rec::none();
}

std::string DataManager::dish_name(std::string_view id) const { return rec::text(dish(id), "name", id); }
std::string DataManager::ingredient_name(std::string_view id) const {
    return rec::text(ingredient(id), "name", id);
}

// The answers point into dialogues, so they hold only while that list is unchanged. The result can
// be empty, for example when every fitting line is in recent.
std::vector<const Record*> DataManager::dialogue_candidates(std::string_view customer_id,
                                                            const std::vector<std::string>& recent) const {
    std::vector<const Record*> out;
    for (const auto& d : dialogues) {
        if (!d.is_object()) continue;
        // A line without a customer_type is open to every customer, just like one marked "any".
        std::string type = rec::text(d, "customer_type", "any");
        if (type != "any" && type != customer_id) continue;
        std::string id = rec::text(d, "id");
        if (std::find(recent.begin(), recent.end(), id) != recent.end()) continue;
        out.push_back(&d);
    }
    return out;
}

std::vector<const Record*> DataManager::rival_candidates(rec::Whole lv) const {
    std::vector<const Record*> out;
    for (const auto& e : rival_events) {
        // An event without min_level counts as level 1. The pointers lead into rival_events and
        // last as long as that list is unchanged.
        if (e.is_object() && rec::whole(e, "min_level", 1) <= lv) out.push_back(&e);
    }
    return out;
}

const Record& DataManager::rival_taunt(rec::Whole lv) const {
    // Level 14 looks up 10 and level 0 looks up 1. Inside the range there is no search for a
    // neighbour: a level without a taunt answers none.
    auto it = rival_taunt_by_level.find(rec::clamp(lv, TAUNT_MIN_LEVEL, TAUNT_MAX_LEVEL));
    return it == rival_taunt_by_level.end() ? rec::none() : rival_taunts[it->second];
}
