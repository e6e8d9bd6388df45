#include "engine/node.h"

#include <algorithm>

#include "engine/scene_tree.h"

Node::Node() : life_(std::make_shared<char>(0)) {}

Node::~Node() {
    // Children go first, while this node is still whole for their destructors.
    children_.clear();
    if (tree_) tree_->_node_leaving(*this);
}

void Node::_attach(std::unique_ptr<Node> child) {
    if (!child) return;
    child->parent_ = this;
    _ancestry_changed();
    Node& ref = *child;
    children_.push_back(std::move(child));
    queue_redraw();
    if (tree_) ref._set_tree(tree_);
    _child_added(ref);
}

void Node::_child_added(Node&) {}

std::unique_ptr<Node> Node::remove_child(Node& child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == &child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> out = std::move(*it);
    children_.erase(it);
    queue_redraw();
    out->parent_ = nullptr;
    _ancestry_changed();
    if (out->tree_) out->_set_tree(nullptr);
    return out;
}

void Node::free_children() {
    for (auto& c : children_) c->queue_free();
}

void Node::move_child(Node& child, std::size_t index) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == &child; });
    if (it == children_.end()) return;
    std::unique_ptr<Node> keep = std::move(*it);
    children_.erase(it);
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(keep));
    queue_redraw();
}

Node* Node::find_child(std::string_view name, bool recursive) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    if (recursive)
        for (auto& c : children_)
            if (Node* n = c->find_child(name, true)) return n;
    return nullptr;
}

void Node::queue_free() {
    if (queued_free_) return;
    queued_free_ = true;
    queue_parent_redraw();   // not drawn from now on
    if (tree_) tree_->_queue_free(*this);
}

// Always up to the root: a hidden subtree keeps its marks, so a mark met on the way
// says nothing about the nodes above it.
void Node::queue_redraw() {
    for (Node* n = this; n; n = n->parent_) n->dirty_ = true;
}

void Node::queue_parent_redraw() {
    if (parent_) parent_->queue_redraw();
    else dirty_ = true;
}

void Node::_set_tree(SceneTree* tree) {
    if (tree_ == tree) return;
    if (tree_ && !tree) {
        exit_tree();
        for (auto& c : children_) c->_set_tree(nullptr);
        tree_->_node_leaving(*this);
        tree_ = nullptr;
        return;
    }
    tree_ = tree;
    enter_tree();
    if (queued_free_ && tree_) tree_->_queue_free(*this);
    // enter_tree may add children, which then entered already; visiting twice is harmless.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->_set_tree(tree);
}

TimerHandle Node::after(double seconds, std::function<void()> callback) {
    auto t = std::make_shared<Timer>();
    // A timer started from a late timer's callback keeps the schedule exact.
    double late = tree_ ? tree_->_timer_lateness() : 0.0;
    t->remaining = std::max(0.0, seconds) - late;
    t->callback = std::move(callback);
    timers_.push_back(t);
    return TimerHandle(t);
}

Tween& Node::create_tween() {
    tweens_.push_back(std::make_shared<Tween>());
    return *tweens_.back();
}

void Node::kill_tweens() {
    for (auto& t : tweens_) t->kill();
}

void Node::cancel_timers() {
    for (auto& t : timers_) t->done = true;
}

void Node::process(double) {}
bool Node::unhandled_key(const KeyEvent&) { return false; }
void Node::enter_tree() {}
void Node::exit_tree() {}
