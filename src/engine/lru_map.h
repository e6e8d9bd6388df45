// A map that keeps its most recently used entries: beyond max_entries (or max_cost,
// when entries have a cost) the least recently used one is evicted through on_evict.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

template <class K, class V, class Hash = std::hash<K>>
class LruMap final {
public:
    using Evict = std::function<void(V&)>;

    explicit LruMap(std::size_t max_entries, Evict on_evict = {}, std::size_t max_cost = 0)
        : max_entries_(max_entries == 0 ? 1 : max_entries), max_cost_(max_cost), on_evict_(std::move(on_evict)) {}
    ~LruMap() { clear(); }
    LruMap(const LruMap&) = delete;
    LruMap& operator=(const LruMap&) = delete;

    // The entry for k, now the most recent; nullptr when absent.
    V* find(const K& k) {
        auto it = index_.find(k);
        if (it == index_.end()) return nullptr;
        items_.splice(items_.begin(), items_, it->second);
        return &it->second->value;
    }
    // Adds or replaces the entry for k, then evicts what no longer fits (never k itself).
    V& insert(const K& k, V v, std::size_t cost = 0) {
        if (auto it = index_.find(k); it != index_.end()) _drop(it->second);
        items_.push_front(Item{k, std::move(v), cost});
        index_.emplace(k, items_.begin());
        cost_ += cost;
        while (items_.size() > 1 && (items_.size() > max_entries_ || (max_cost_ > 0 && cost_ > max_cost_)))
            _drop(std::prev(items_.end()));
        return items_.front().value;
    }
    void clear() {
        while (!items_.empty()) _drop(items_.begin());
    }
    // Drops (through on_evict) every entry whose value answers true; answers how many.
    template <class Pred>
    std::size_t erase_if(Pred pred) {
        std::size_t dropped = 0;
        for (auto it = items_.begin(); it != items_.end();) {
            auto next = std::next(it);
            if (pred(std::as_const(it->value))) {
                _drop(it);
                ++dropped;
            }
            it = next;
        }
        return dropped;
    }
    std::size_t size() const { return items_.size(); }
    std::size_t cost() const { return cost_; }

private:
    struct Item {
        K key;
        V value;
        std::size_t cost;
    };
    void _drop(typename std::list<Item>::iterator it) {
        if (on_evict_) on_evict_(it->value);
        cost_ -= it->cost;
        index_.erase(it->key);
        items_.erase(it);
    }

    std::size_t max_entries_, max_cost_, cost_ = 0;
    Evict on_evict_;
    std::list<Item> items_;
    std::unordered_map<K, typename std::list<Item>::iterator, Hash> index_;
};
