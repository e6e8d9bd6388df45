// The node tree. A parent owns its children; frees are queued and applied at the end
// of the frame, so a handler may remove its own widget. Timers and tweens belong to a
// node and die with it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/input_event.h"
#include "engine/timer.h"
#include "engine/tween.h"

class Canvas;
class SceneTree;

class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- children ----
    template <class T, class... A>
    T& add_child(A&&... args) {
        return add_child(std::make_unique<T>(std::forward<A>(args)...));
    }
    template <class T>
    T& add_child(std::unique_ptr<T> child) {
        static_assert(std::is_base_of_v<Node, T>);
        T& ref = *child;
        _attach(std::unique_ptr<Node>(std::move(child)));
        return ref;
    }
    // Detaches a child and hands it back (nullptr when it is not ours).
    std::unique_ptr<Node> remove_child(Node& child);
    // Queues every child for freeing and hides them from input and drawing at once.
    void free_children();
    void move_child(Node& child, std::size_t index);

    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    std::size_t child_count() const { return children_.size(); }
    Node* parent() const { return parent_; }
    Node* find_child(std::string_view name, bool recursive = true) const;
    // The nearest ancestor of type T (for a widget that needs its host).
    template <class T>
    T* find_ancestor() const {
        for (Node* n = parent_; n; n = n->parent_)
            if (auto* t = dynamic_cast<T*>(n)) return t;
        return nullptr;
    }

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

    // ---- lifetime ----
    void queue_free();
    bool is_queued_for_deletion() const { return queued_free_; }
    // Expires when the node is destroyed: guards for signals and deferred work.
    std::weak_ptr<void> life() const { return life_; }

    SceneTree* tree() const { return tree_; }
    // Changes whenever any node anywhere gains or loses a parent, or any theme is set:
    // what a node inherits from its ancestors may be kept while it stays the same.
    static std::uint64_t ancestry_epoch() { return ancestry_epoch_; }
    bool is_inside_tree() const { return tree_ != nullptr; }

    // ---- drawing ----
    // What this node draws changed: its kept picture, if it has one, and every
    // ancestor's are drawn again in the next frame. Setters call it.
    void queue_redraw();
    bool redraw_queued() const { return dirty_; }

    // ---- time ----
    // One-shot: callback runs once, seconds from now, unless the node dies first.
    TimerHandle after(double seconds, std::function<void()> callback);
    Tween& create_tween();
    void kill_tweens();
    void cancel_timers();

    // ---- hooks ----
    virtual void process(double dt);
    // Unhandled keys reach nodes in reverse draw order (the topmost overlay first);
    // answer true to consume the key.
    virtual bool unhandled_key(const KeyEvent& ev);
    virtual void enter_tree();
    virtual void exit_tree();

    // ---- used by SceneTree ----
    std::vector<std::shared_ptr<Timer>>& _timers() { return timers_; }
    std::vector<std::shared_ptr<Tween>>& _tweens() { return tweens_; }
    const std::vector<std::shared_ptr<Timer>>& _timers() const { return timers_; }
    const std::vector<std::shared_ptr<Tween>>& _tweens() const { return tweens_; }
    void _set_tree(SceneTree* tree);
    void _drawn() { dirty_ = false; }

protected:
    virtual void _child_added(Node& child);
    // Only how this node is put down changed (its opacity, whether it shows): the
    // ancestors draw again, a kept picture of its own stays.
    void queue_parent_redraw();
    static void _ancestry_changed() { ++ancestry_epoch_; }

private:
    void _attach(std::unique_ptr<Node> child);

    std::string name_;
    Node* parent_ = nullptr;
    SceneTree* tree_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::shared_ptr<Timer>> timers_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::shared_ptr<char> life_;
    bool queued_free_ = false;
    bool dirty_ = true;
    inline static std::uint64_t ancestry_epoch_ = 0;
};
