// JSON text to records, with the line of the first fault for the load report.
//
// nlohmann's own parse() throws out_of_range for numbers like 1e400 and that exception
// carries no position, so we parse through a SAX builder of our own: every fault, of
// either kind, arrives with the offset of the last character read. The builder also
// caps nesting, because copying or comparing records recurses and a data file of
// a hundred thousand '[' must not take the game's stack down later.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/data_manager.h"

namespace {

constexpr std::size_t MAX_DEPTH = 128;

class RecordBuilder final {
public:
    explicit RecordBuilder(Record& root) : root_(root) {}

    bool null() { return _put(Record(nullptr)); }
    bool boolean(bool v) { return _put(Record(v)); }
    bool number_integer(Record::number_integer_t v) { return _put(Record(v)); }
    bool number_unsigned(Record::number_unsigned_t v) { return _put(Record(v)); }
    bool number_float(Record::number_float_t v, const std::string&) { return _put(Record(v)); }
    bool string(std::string& v) { return _put(Record(std::move(v))); }
    bool binary(Record::binary_t& v) { return _put(Record::binary(std::move(v))); }
    bool start_object(std::size_t) { return _open(Record::object()); }
    bool key(std::string& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return _close(); }
    bool start_array(std::size_t) { return _open(Record::array()); }
    bool end_array() { return _close(); }

    bool parse_error(std::size_t position, const std::string&, const Record::exception& ex) {
        failed_ = true;
        position_ = position;
        message_ = ex.what();
        return false;
    }

    bool failed() const { return failed_; }
    bool too_deep() const { return too_deep_; }
    std::size_t position() const { return position_; }
    const std::string& message() const { return message_; }

private:
    bool _put(Record v) {
        _place(std::move(v));
        return true;
    }

    // Where the next value goes; containers stay where they are while open (a child is
    // always the last element of its parent), so the stack's pointers hold.
    Record* _place(Record v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Record& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        Record& slot = top[key_];  // a repeated key: the last one wins
        slot = std::move(v);
        return &slot;
    }

    bool _open(Record container) {
        if (stack_.size() >= MAX_DEPTH) {
            too_deep_ = true;
            return false;
        }
        stack_.push_back(_place(std::move(container)));
        return true;
    }
    bool _close() {
        stack_.pop_back();
        return true;
    }

    Record& root_;
    std::vector<Record*> stack_;
    std::string key_;
    bool failed_ = false;
    bool too_deep_ = false;
    std::size_t position_ = 0;
    std::string message_;
};

// Offset just past the bracket that opens level MAX_DEPTH + 1. The builder stopped there,
// so everything before it was valid JSON and brackets outside strings are structure.
std::size_t too_deep_offset(std::string_view text) {
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MAX_DEPTH) return i + 1;
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return text.size();
}

// "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
std::string readable(std::string message) {
    if (message.rfind("[json.exception.", 0) == 0) {
        auto end = message.find("] ");
        if (end != std::string::npos) message.erase(0, end + 2);
    }
    return message;
}

// The parser's offset is 1-based and names the last character read.
rec::Whole line_at(std::string_view text, std::size_t offset) {
    std::size_t before = offset > 0 ? std::min(offset - 1, text.size()) : 0;
    return 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(before), '\n');
}

}  // namespace

bool DataManager::_parse(std::string_view text, Record& out, rec::Whole& line, std::string& message) {
    Record value;
    RecordBuilder builder(value);
    bool ok = Record::sax_parse(text.begin(), text.end(), &builder);
    if (ok && !builder.failed()) {
        out = std::move(value);
        return true;
    }
    if (builder.too_deep()) {
        line = line_at(text, too_deep_offset(text));
        message = "nesting deeper than " + std::to_string(MAX_DEPTH) + " levels";
    } else {
        line = line_at(text, builder.position());
        message = readable(builder.message());
    }
    return false;
}
