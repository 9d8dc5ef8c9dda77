#include "platform/runtime.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "platform/drawing.h"
#include "platform/render_gather.h"
#include "platform/routine_task.h"

namespace eng {

// ---------------------------------------------------------------------------
// The slot table of references

namespace detail {

SlotHandle takeSlot(Node* node, Runtime* owner) {
    std::uint32_t index = gFreeSlot;
    if (index != 0) {
        gFreeSlot = gNodeSlots[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(gNodeSlots.size());
        gNodeSlots.emplace_back();
    }
    NodeSlot& s = gNodeSlots[index];
    s.node = node;
    s.owner = owner;
    s.nextFree = 0;
    return {index, s.generation};
}

void releaseSlot(SlotHandle h) {
    if (h.index == 0 || h.index >= gNodeSlots.size()) return;
    NodeSlot& s = gNodeSlots[h.index];
    if (!s.node || s.generation != h.generation) return;  // released already (and maybe taken again)
    const std::uint32_t index = h.index;
    s.node = nullptr;
    // A slot whose generation would wrap round is never used again, so an
    // old reference can never match a new object.
    if (++s.generation == 0) return;
    s.nextFree = gFreeSlot;
    gFreeSlot = index;
}

void forgetOwner(const Runtime* owner) {
    for (NodeSlot& s : gNodeSlots)
        if (s.owner == owner) s.owner = nullptr;
}

void referenceGone(std::uint32_t index, const char* what) {
    const std::string text = std::string("dereferenced ") + what;
    if (index < gNodeSlots.size() && gNodeSlots[index].owner) gNodeSlots[index].owner->log().error(text);
    throw RefError(text);
}

void componentNotAttached() { throw RefError("a component was asked for its object before it was attached to one"); }

}  // namespace detail

// ---------------------------------------------------------------------------
// Component

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    runtime().setComponentEnabled(*this, on);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && node_ && node_->activeInHierarchy() && !node_->destroyRequested();
}

RoutineId Component::startRoutine(Routine routine) { return runtime().startRoutine(*this, std::move(routine)); }
void Component::stopRoutine(RoutineId id) { runtime().stopRoutine(*this, id); }
void Component::stopAllRoutines() { runtime().stopRoutines(*this); }

// ---------------------------------------------------------------------------
// Node

Node::Node(Runtime& rt, std::string name) : runtime_(&rt), name_(std::move(name)) {
    handle_ = detail::takeSlot(this, &rt);
}

Node::~Node() { detail::releaseSlot(handle_); }

void Node::releaseComponents() {
    // Over a list of their own: a destructor that adds a component to this
    // object adds it to the (fresh) list, which goes next.
    while (!components_.empty()) {
        std::vector<std::unique_ptr<Component>> going;
        going.swap(components_);
        going.clear();
    }
}

void Node::setTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    runtime_->retag(*this, old);
}

void Node::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        runtime_->log().warning("\"" + name_ + "\": layer " + std::to_string(layer) + " is not 0 to 31; it stays " +
                                std::to_string(layer_));
        return;
    }
    layer_ = static_cast<std::uint8_t>(layer);
}

void Node::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    runtime_->activityChanged(*this);
}


void Node::setParent(Node* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    for (Node* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    if (parent_) parent_->removeChild(*this);
    parent_ = parent;
    if (parent_) parent_->addChild(*this);
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        auto div = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    if (parent_ && parent_->destroyRequested_) runtime_->destroy(*this);
    runtime_->activityChanged(*this);
}

void Node::addChild(Node& child) {
    child.childSlot_ = static_cast<std::uint32_t>(children_.size());
    children_.push_back(&child);
}

void Node::removeChild(Node& child) {
    if (child.childSlot_ < children_.size() && children_[child.childSlot_] == &child) {
        children_[child.childSlot_] = nullptr;
        ++childHoles_;
    }
    if (childHoles_ >= 16 && childHoles_ * 2 >= children_.size()) closeChildHoles();
}

void Node::closeChildHoles() const {
    std::size_t to = 0;
    for (Node* c : children_) {
        if (!c) continue;
        c->childSlot_ = static_cast<std::uint32_t>(to);
        children_[to++] = c;
    }
    children_.resize(to);
    childHoles_ = 0;
}

Node* Node::findChild(std::string_view name) const {
    for (Node* c : children())
        if (c->name_ == name) return c;
    return nullptr;
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

void Node::attachComponent(std::unique_ptr<Component> c) {
    c->node_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    runtime_->componentAdded(ref);
}

void Node::keepAcrossLoads() { root()->keep_ = true; }

bool Node::deliver(std::string_view name, const MessageArg& arg, Send mode) {
    bool answered = false;
    // Handlers may add components to this object: iterate by index over the
    // components present when the message was sent. A handler that destroys
    // or deactivates the object ends the delivery.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n && !destroyRequested_ && activeInHierarchy_; ++i) {
        Component& c = *components_[i];
        const MessageTable* table = c.messages();
        if (!table) continue;
        const MessageTable::Entry* e = table->find(name);
        if (!e) continue;
        // A handler is a callback: a scene switch it asks for waits until
        // the delivery is over (the switch would free this object), and one
        // that fails is logged while the components after it still answer.
        bool fits = true;
        try {
            Runtime::Busy busy(runtime_->callDepth_);
            fits = e->call(c, arg, e->method);
        } catch (const std::exception& ex) {
            runtime_->callFailed(c, ("message \"" + std::string(name) + "\"").c_str(), ex.what());
        } catch (...) {
            runtime_->callFailed(c, ("message \"" + std::string(name) + "\"").c_str(), "unknown error");
        }
        if (fits) {
            answered = true;
        } else {
            runtime_->log().error("message \"" + std::string(name) + "\" to \"" + name_ +
                                  "\": the argument does not fit the handler");
        }
    }
    if (!answered && mode == Send::RequireReceiver)
        runtime_->log().error("message \"" + std::string(name) + "\" has no receiver on \"" + name_ + "\"");
    return answered;
}

// ---------------------------------------------------------------------------
// Routines

namespace detail {

void suspendOn(RoutineTask* task, std::coroutine_handle<> where, WaitKind kind, float seconds) {
    if (!task) return;
    task->resumePoint = where;
    task->wait = kind;
    task->waitFrame = task->runtime->time().frameCount();
    task->waitEndPass = task->runtime->inEndOfFramePass();
    const std::int64_t micros = secondsToMicros(seconds);
    if (kind == WaitKind::ScaledTime) task->until = addMicros(task->runtime->time().scaledMicros(), micros);
    if (kind == WaitKind::RealTime) task->until = addMicros(task->runtime->time().realMicros(), micros);
}

}  // namespace detail

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // An inner routine that failed ends the whole routine: the routine that
    // awaits it does not run on.
    if (p.continuation && !(p.task && p.task->failed)) return p.continuation;
    if (p.task && !p.task->finished) {
        p.task->finished = true;
        p.task->wait = WaitKind::None;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    if (task) {
        task->failed = true;
        try {
            throw;
        } catch (const std::exception& e) {
            task->error = e.what();
        } catch (...) {
            task->error = "unknown error";
        }
    }
}

// ---------------------------------------------------------------------------
// Runtime: objects

Runtime::Runtime() = default;

Runtime::~Runtime() {
    // Routine frames first: they may hold references into components. The
    // destructors of a frame's locals run as it goes and may call back in:
    // nothing new starts from here on, no owner lists a routine any more
    // (a stop finds none), and the list is emptied from a copy of its own.
    tearingDown_ = true;
    for (auto& t : routines_) {
        if (!t || !t->owner) continue;
        t->owner->routines_.clear();
        t->owner = nullptr;
    }
    std::vector<std::unique_ptr<detail::RoutineTask>> frames;
    frames.swap(routines_);
    frames.clear();
    // Components are torn down without callbacks; references to the objects
    // test as gone from here on.
    for (auto& n : nodes_)
        if (n) detail::releaseSlot(n->handle_);
    detail::forgetOwner(this);
    // Components' own destructors may add components (or objects): by
    // index, each object's components go before any object does.
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i]) nodes_[i]->releaseComponents();
    components_.clear();
    for (PassList& list : passes_) list.items.clear();
    nodes_.clear();
    services_.clear();
}

template <class F>
void Runtime::call(Component& c, const char* what, F&& f) {
    Busy busy(callDepth_);
    try {
        f();
    } catch (const std::exception& e) {
        callFailed(c, what, e.what());
    } catch (...) {
        callFailed(c, what, "unknown error");
    }
}

void Runtime::callFailed(Component& c, const char* what, const char* error) {
    log_.error(std::string(what) + " of \"" + (c.node_ ? c.node_->name_ : std::string("?")) + "\" failed: " + error);
}

Node& Runtime::createNode(std::string name, Node* parent) {
    started_ = true;
    auto owned = std::unique_ptr<Node>(new Node(*this, std::move(name)));
    Node& n = *owned;
    n.order_ = nextOrder_++;
    n.slot_ = nodes_.size();
    nodes_.push_back(std::move(owned));
    ++liveNodes_;
    if (parent) {
        n.parent_ = parent;
        parent->addChild(n);
        n.activeInHierarchy_ = parent->activeInHierarchy_;
        if (parent->destroyRequested_) destroy(n);
    }
    return n;
}

void Runtime::componentAdded(Component& c) {
    c.order_ = nextOrder_++;
    c.doomed_ = c.node_->destroyRequested_;
    // Added to an object already destroyed (by a destructor as it goes, or
    // as the run ends): it goes with the object, never called nor listed.
    if (c.node_->dead_ || tearingDown_) {
        c.doomed_ = true;
        return;
    }
    c.listed_ = true;
    c.slot_ = static_cast<std::uint32_t>(components_.size());
    components_.push_back(&c);
    for (std::size_t p = 0; p < kPassCount; ++p) {
        c.passSlot_[p] = static_cast<std::uint32_t>(passes_[p].items.size());
        passes_[p].items.push_back(&c);
    }
    if (c.drawRole_ == Component::DrawRole::Renderer) {
        c.drawSlot_ = static_cast<std::uint32_t>(renderers_.size());
        renderers_.push_back(&c);
    } else if (c.drawRole_ == Component::DrawRole::Camera) {
        c.drawSlot_ = static_cast<std::uint32_t>(cameras_.size());
        cameras_.push_back(&c);
    }
    if (building_ > 0) {
        pendingWake_.push_back(&c);  // woken when the builder has finished
        return;
    }
    wakeComponent(c);
}

std::vector<Component*> Runtime::rendererComponents() const {
    std::vector<Component*> out;
    out.reserve(renderers_.size() - std::min(renderers_.size(), rendererHoles_));
    for (Component* c : renderers_)
        if (c) out.push_back(c);
    return out;
}

void Runtime::wakeComponent(Component& c) {
    // onCreate (first time), onEnable, and a place in the start queue, while
    // the object stays active: a callback may deactivate or destroy it.
    const Node& n = *c.node_;
    auto awake = [&n] { return !n.destroyRequested_ && n.activeInHierarchy_; };
    if (!awake()) return;
    if (!c.created_) {
        c.created_ = true;
        call(c, "onCreate", [&c] { c.onCreate(); });
    }
    if (c.enabled_ && !c.live_ && awake()) {
        c.live_ = true;
        call(c, "onEnable", [&c] { c.onEnable(); });
    }
    if (!c.startQueued_ && !c.started_ && awake()) {
        c.startQueued_ = true;
        c.startSlot_ = static_cast<std::uint32_t>(startQueue_.size());
        startQueue_.push_back(&c);
    }
}

void Runtime::wakeNode(Node& n) {
    // onCreate and onEnable for every component of an active object.
    if (n.destroyRequested_ || !n.activeInHierarchy_) return;
    const std::size_t count = n.components_.size();
    for (std::size_t i = 0; i < count; ++i) wakeComponent(*n.components_[i]);
}

void Runtime::wakeBuilt() {
    // Everything the build added or activated, object by object in creation
    // order; what these callbacks add wakes at once (building_ is 0 again).
    std::vector<Component*> woken;
    woken.swap(pendingWake_);
    std::stable_sort(woken.begin(), woken.end(), [](const Component* a, const Component* b) {
        return a->node_->order_ != b->node_->order_ ? a->node_->order_ < b->node_->order_ : a->order_ < b->order_;
    });
    for (Component* c : woken) wakeComponent(*c);
}

Node& Runtime::instantiate(const Template& tpl, Vec3 position, Quat rotation, Node* parent) {
    Node* root = nullptr;
    try {
        Busy building(building_);
        Busy busy(callDepth_);
        if (tpl.build) {
            root = &tpl.build(*this);
        } else {
            log_.error("template \"" + tpl.name + "\" has no builder");
            root = &createNode(tpl.name);
        }
        if (parent) root->setParent(parent, false);
        root->setPosition(position);
        root->setRotation(rotation);
    } catch (...) {
        // What was built before the failure lives on as built objects do.
        if (building_ == 0) wakeBuilt();
        throw;
    }
    if (building_ == 0) wakeBuilt();
    return *root;
}

void Runtime::activityChanged(Node& top) {
    // A node is active in the hierarchy when it and its parent are; only the
    // nodes whose state flips are visited, parents before children.
    std::vector<Node*> flipped;
    top.walkSubtree([&flipped](Node& n) {
        const bool now = n.activeSelf_ && (!n.parent_ || n.parent_->activeInHierarchy_);
        if (now == n.activeInHierarchy_) return false;
        n.activeInHierarchy_ = now;
        flipped.push_back(&n);
        return true;
    });
    if (flipped.empty()) return;
    const bool active = flipped.front()->activeInHierarchy_;
    for (Node* n : flipped) {
        if (n->destroyRequested_) continue;
        if (active) {
            // A build wakes what it activates once it has finished.
            if (!n->activeInHierarchy_) continue;
            if (building_ > 0) {
                for (auto& c : n->components_) pendingWake_.push_back(c.get());
            } else {
                wakeNode(*n);
            }
        } else {
            if (n->activeInHierarchy_) continue;  // a callback turned it back on
            for (std::size_t i = 0; i < n->components_.size(); ++i) sleepComponent(*n->components_[i]);
        }
    }
}

void Runtime::retag(Node& n, const std::string& from) {
    auto close = [](TagList& t) {
        std::size_t to = 0;
        for (Node* m : t.nodes) {
            if (!m) continue;
            m->tagSlot_ = static_cast<std::uint32_t>(to);
            t.nodes[to++] = m;
        }
        t.nodes.resize(to);
        t.holes = 0;
    };
    if (from != "Untagged") {
        if (auto it = tags_.find(from); it != tags_.end()) {
            TagList& t = it->second;
            if (n.tagSlot_ < t.nodes.size() && t.nodes[n.tagSlot_] == &n) {
                t.nodes[n.tagSlot_] = nullptr;
                ++t.holes;
            }
            if (t.holes == t.nodes.size()) tags_.erase(it);
            else if (t.holes >= 16 && t.holes * 2 >= t.nodes.size()) close(t);
        }
    }
    if (n.tag_ == "Untagged" || n.dead_) return;
    TagList& t = tags_[n.tag_];
    // A new object comes last; an older one retagged goes to its place.
    Node* last = nullptr;
    for (auto it = t.nodes.rbegin(); it != t.nodes.rend() && !last; ++it) last = *it;
    if (!last || last->order_ < n.order_) {
        n.tagSlot_ = static_cast<std::uint32_t>(t.nodes.size());
        t.nodes.push_back(&n);
        return;
    }
    close(t);
    auto at = std::upper_bound(t.nodes.begin(), t.nodes.end(), &n,
                               [](const Node* a, const Node* b) { return a->order_ < b->order_; });
    t.nodes.insert(at, &n);
    close(t);
}

void Runtime::destroy(Node& node) {
    if (node.destroyRequested_) return;
    // The whole subtree is requested at once: no lookups, callbacks or
    // messages from now on, and its routines end.
    node.walkSubtree([this](Node& n) {
        if (!n.destroyRequested_) {
            n.destroyRequested_ = true;
            // By index: stopping a routine frees its frame at once, and the
            // destructors of its locals may add components to the object.
            for (std::size_t k = 0; k < n.components_.size(); ++k) {
                Component& c = *n.components_[k];
                c.doomed_ = true;
                stopRoutines(c);
            }
        }
        return true;
    });
    destroyQueue_.push_back(&node);
}

void Runtime::destroy(Node& node, float delaySeconds) {
    if (!(delaySeconds > 0.0f)) {  // NaN too
        destroy(node);
        return;
    }
    // Entries of objects gone meanwhile are dropped from time to time, so a
    // long run of delays that never fall due stays bounded.
    if (delayed_.size() >= delayedPruneAt_) {
        std::erase_if(delayed_, [](const Delayed& d) {
            const Node* n = d.node.get();
            return !n || n->destroyRequested_;
        });
        std::make_heap(delayed_.begin(), delayed_.end(), [](const Delayed& a, const Delayed& b) {
            return a.dueScaledMicros != b.dueScaledMicros ? a.dueScaledMicros > b.dueScaledMicros : a.sequence > b.sequence;
        });
        delayedPruneAt_ = std::max<std::size_t>(64, 2 * delayed_.size());
    }
    delayed_.push_back({NodeRef(&node), addMicros(time_.scaledMicros(), secondsToMicros(delaySeconds)), delayedSequence_++});
    std::push_heap(delayed_.begin(), delayed_.end(), [](const Delayed& a, const Delayed& b) {
        return a.dueScaledMicros != b.dueScaledMicros ? a.dueScaledMicros > b.dueScaledMicros : a.sequence > b.sequence;
    });
}

namespace {
bool findable(const Node& n) { return !n.destroyRequested() && n.activeInHierarchy(); }
}  // namespace

Node* Runtime::findByName(std::string_view name) const {
    for (const auto& n : nodes_)
        if (n && n->name_ == name && findable(*n)) return n.get();
    return nullptr;
}

Node* Runtime::findByTag(std::string_view tag) const {
    if (tag == "Untagged") {
        for (const auto& n : nodes_)
            if (n && n->tag_ == tag && findable(*n)) return n.get();
        return nullptr;
    }
    const auto it = tags_.find(tag);
    if (it == tags_.end()) return nullptr;
    for (Node* n : it->second.nodes)
        if (n && findable(*n)) return n;
    return nullptr;
}

std::vector<Node*> Runtime::findAllByName(std::string_view name) const {
    std::vector<Node*> out;
    for (const auto& n : nodes_)
        if (n && n->name_ == name && findable(*n)) out.push_back(n.get());
    return out;
}

std::vector<Node*> Runtime::findAllByTag(std::string_view tag) const {
    std::vector<Node*> out;
    if (tag == "Untagged") {
        for (const auto& n : nodes_)
            if (n && n->tag_ == tag && findable(*n)) out.push_back(n.get());
        return out;
    }
    const auto it = tags_.find(tag);
    if (it == tags_.end()) return out;
    out.reserve(it->second.nodes.size() - it->second.holes);
    for (Node* n : it->second.nodes)
        if (n && findable(*n)) out.push_back(n);
    return out;
}

bool Runtime::callable(const Component& c) const {
    // live_ holds only while the object is active (deactivation turns it
    // off), so the component alone answers, without a visit to its object.
    return c.live_ && c.enabled_ && !c.doomed_;
}

void Runtime::setComponentEnabled(Component& c, bool on) {
    Node& n = *c.node_;
    if (n.destroyRequested_ || !n.activeInHierarchy_) return;
    if (on) {
        if (building_ > 0) pendingWake_.push_back(&c);
        else wakeComponent(c);
    } else if (c.live_) {
        c.live_ = false;
        call(c, "onDisable", [&c] { c.onDisable(); });
    }
}

void Runtime::sleepComponent(Component& c) {
    stopRoutines(c);
    if (c.live_) {
        c.live_ = false;
        call(c, "onDisable", [&c] { c.onDisable(); });
    }
}

// ---------------------------------------------------------------------------
// Runtime: routines

RoutineId Runtime::startRoutine(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    // The run is ending (a frame's destructors call in as it goes).
    if (tearingDown_) return {};
    if (owner.node().destroyRequested_ || !owner.node().activeInHierarchy_) {
        log_.warning("routine not started: \"" + owner.node().name() + "\" is inactive or being destroyed");
        return {};
    }
    auto task = std::make_unique<detail::RoutineTask>();
    task->id = nextRoutine_++;
    task->runtime = this;
    task->owner = &owner;
    Routine::Handle h = routine.release();
    h.promise().task = task.get();
    task->root = h;
    task->resumePoint = h;
    detail::RoutineTask* raw = task.get();
    raw->slot = static_cast<std::uint32_t>(routines_.size());
    routines_.push_back(std::move(task));
    owner.routines_.push_back(raw);
    const RoutineId id{raw->id};
    runTask(*raw);
    return id;
}

void Runtime::runTask(detail::RoutineTask& t) {
    {
        Busy busy(callDepth_);
        t.resume();
    }
    if (t.finished || t.stopped) routineEnded(t);
}

void Runtime::routineEnded(detail::RoutineTask& task) {
    if (task.owner) {
        auto& own = task.owner->routines_;
        own.erase(std::remove(own.begin(), own.end(), &task), own.end());
        task.owner = nullptr;
    }
    // A routine that ended itself is still on the stack: its record goes
    // once it has returned (runTask calls again then).
    if (task.running) return;
    routines_[task.slot].reset();
    ++routineHoles_;
}

void Runtime::stopRoutine(Component& owner, RoutineId id) {
    for (detail::RoutineTask* t : owner.routines_) {
        if (t->id == id.value) {
            t->stop();
            routineEnded(*t);
            return;
        }
    }
}

void Runtime::stopRoutines(Component& owner) {
    if (owner.routines_.empty()) return;
    std::vector<detail::RoutineTask*> own;
    own.swap(owner.routines_);
    for (detail::RoutineTask* t : own) {
        t->stop();
        t->owner = nullptr;
        routineEnded(*t);
    }
}

void Runtime::resumeRoutines(bool endOfFrame) {
    const std::int64_t frame = time_.frameCount();
    const std::size_t n = routines_.size();
    inEndOfFrame_ = endOfFrame;
    for (std::size_t i = 0; i < n; ++i) {
        detail::RoutineTask* task = routines_[i].get();
        if (!task || task->finished || task->stopped || !task->owner) continue;
        detail::RoutineTask& t = *task;
        bool due = false;
        switch (t.wait) {
            case WaitKind::None: break;
            case WaitKind::NextFrame: due = !endOfFrame && t.waitFrame < frame; break;
            case WaitKind::ScaledTime:
                due = !endOfFrame && t.waitFrame < frame && time_.scaledMicros() >= t.until;
                break;
            case WaitKind::RealTime:
                due = !endOfFrame && t.waitFrame < frame && time_.realMicros() >= t.until;
                break;
            case WaitKind::EndOfFrame:
                // A wait begun during this end-of-frame pass belongs to the next one.
                due = endOfFrame && (t.waitFrame < frame || !t.waitEndPass);
                break;
        }
        if (!due) continue;
        // Routines of an inactive object never resume (deactivation ends
        // them; this holds even if something slipped past).
        const Node& owner = *t.owner->node_;
        if (owner.destroyRequested_ || !owner.activeInHierarchy_) continue;
        runTask(t);
    }
    inEndOfFrame_ = false;
}

void Runtime::compactRoutines() {
    // An ended routine leaves a hole at once; holes are closed once they
    // are half the list, so the cost follows the routines that end.
    if (routineHoles_ < 32 || routineHoles_ * 2 < routines_.size()) return;
    std::size_t to = 0;
    for (std::size_t from = 0; from < routines_.size(); ++from) {
        if (!routines_[from]) continue;
        routines_[from]->slot = static_cast<std::uint32_t>(to);
        if (to != from) routines_[to] = std::move(routines_[from]);
        ++to;
    }
    routines_.resize(to);
    routineHoles_ = 0;
}

// ---------------------------------------------------------------------------
// Runtime: passes

void Runtime::runStartPass() {
    // Items appended while the pass runs are started in the same pass, after
    // the component that made them has finished its own onStart. What cannot
    // start now leaves the queue; waking it again queues it again.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c) continue;
        startQueue_[i] = nullptr;
        c->startQueued_ = false;
        if (c->started_ || !callable(*c)) continue;
        c->started_ = true;
        call(*c, "onStart", [c] { c->onStart(); });
    }
    startQueue_.clear();
}

template <class F>
void Runtime::forEachStarted(Pass pass, std::uint8_t idleBit, F&& f) {
    // Components made during the pass wait for the next one. By index: the
    // list may grow meanwhile.
    PassList& list = passes_[pass];
    const std::size_t n = list.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        if (!c || !c->started_ || !callable(*c)) continue;
        f(*c);
        if (c->idle_ & idleBit) {
            // Its class has nothing to do in this pass.
            list.items[i] = nullptr;
            ++list.holes;
        }
    }
}

void Runtime::runFixedStep() {
    runStartPass();
    time_.fixedMicros_ = Time::later(time_.fixedMicros_, time_.fixedStepMicros_);
    time_.inFixedStep_ = true;
    forEachStarted(kFixedStepPass, Component::kIdleFixedStep,
                   [this](Component& c) { call(c, "onFixedStep", [&c] { c.onFixedStep(); }); });
    time_.inFixedStep_ = false;
}

void Runtime::runFramePasses() {
    runStartPass();
    forEachStarted(kFramePass, Component::kIdleFrame, [this](Component& c) { call(c, "onFrame", [&c] { c.onFrame(); }); });
    resumeRoutines(false);
    forEachStarted(kLateFramePass, Component::kIdleLateFrame,
                   [this](Component& c) { call(c, "onLateFrame", [&c] { c.onLateFrame(); }); });
    renderStep();
    forEachStarted(kAfterRenderPass, Component::kIdleAfterRender,
                   [this](Component& c) { call(c, "onAfterRender", [&c] { c.onAfterRender(); }); });
    forEachStarted(kGuiPass, Component::kIdleGui, [this](Component& c) { call(c, "onGui", [&c] { c.onGui(); }); });
    presentFrame();
    resumeRoutines(true);
}

namespace {
// Marks the runtime as inside a frame for as long as it lives.
struct InFrame {
    explicit InFrame(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~InFrame() { flag_ = was_; }
    bool& flag_;
    bool was_;
};
}  // namespace

// The frame loop does not nest: a frame asked for from a callback, a routine,
// a message handler or a builder would free objects that the outer pass is
// still walking, and would make every component hear two frames in one.
bool Runtime::refuseNestedFrame() {
    if (!(inFrame_ || callDepth_ > 0 || building_ > 0 || destroying_)) return false;
    log_.error("a frame cannot run inside another frame, a callback or a build; it was skipped");
    return true;
}

void Runtime::frame(std::int64_t realDeltaMicros) {
    if (refuseNestedFrame()) return;
    started_ = true;
    InFrame inFrame(inFrame_);
    time_.advance(realDeltaMicros < 1 ? 1 : realDeltaMicros);
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->beginFrame();
    runStartPass();
    const int steps = time_.owedFixedSteps();
    for (int i = 0; i < steps; ++i) runFixedStep();
    endOfFrameWork();
}

void Runtime::frameWithoutFixedSteps(std::int64_t realDeltaMicros) {
    if (refuseNestedFrame()) return;
    started_ = true;
    InFrame inFrame(inFrame_);
    time_.advance(realDeltaMicros < 1 ? 1 : realDeltaMicros);
    time_.fixedMicros_ = time_.scaledMicros_;  // nothing owed
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->beginFrame();
    endOfFrameWork();
}

void Runtime::fixedStepOnly() {
    if (refuseNestedFrame()) return;
    started_ = true;
    InFrame inFrame(inFrame_);
    // Game and real time move on by exactly one step.
    time_.realMicros_ = Time::later(time_.realMicros_, time_.fixedStepMicros_);
    time_.scaledMicros_ = Time::later(time_.scaledMicros_, time_.fixedStepMicros_);
    runFixedStep();
    time_.fixedMicros_ = time_.scaledMicros_;
    processDestruction();
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        switchScene(name);
    }
}

void Runtime::endOfFrameWork() {
    runFramePasses();
    processDestruction();
    advanceBackgroundLoads();
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        switchScene(name);
    }
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->endFrame();
}

// ---------------------------------------------------------------------------
// Runtime: destruction

void Runtime::processDestruction() {
    const bool outer = !destroying_;
    destroying_ = true;
    // Delayed destroys that fell due, in the order they were asked for.
    std::vector<Delayed> due;
    auto later = [](const Delayed& a, const Delayed& b) {
        return a.dueScaledMicros != b.dueScaledMicros ? a.dueScaledMicros > b.dueScaledMicros : a.sequence > b.sequence;
    };
    while (!delayed_.empty() && delayed_.front().dueScaledMicros <= time_.scaledMicros()) {
        std::pop_heap(delayed_.begin(), delayed_.end(), later);
        due.push_back(std::move(delayed_.back()));
        delayed_.pop_back();
    }
    std::sort(due.begin(), due.end(), [](const Delayed& a, const Delayed& b) { return a.sequence < b.sequence; });
    for (const Delayed& d : due)
        if (Node* n = d.node.get()) destroy(*n);

    // Destroy callbacks may request more; go on until none is left. Each
    // requested object goes with the topmost requested object above it,
    // roots in creation order.
    std::vector<Node*> dead;
    while (!destroyQueue_.empty()) {
        std::vector<Node*> queue;
        queue.swap(destroyQueue_);
        std::vector<Node*> roots;
        roots.reserve(queue.size());
        for (Node* n : queue) {
            if (n->dead_) continue;
            Node* r = n;
            while (r->parent_ && r->parent_->destroyRequested_ && !r->parent_->dead_) r = r->parent_;
            if (!r->destroying_) roots.push_back(r);
        }
        std::sort(roots.begin(), roots.end(), [](const Node* a, const Node* b) { return a->order_ < b->order_; });
        roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
        for (Node* r : roots)
            if (!r->destroying_) destroyNow(*r, dead);
    }
    destroying_ = !outer;
    if (!outer) return;
    // The frames of stopped routines are already gone (routine_task.h), so
    // the objects can go now; the routines' records go in batches.
    compactRoutines();
    for (Node* n : dead) freeNode(*n);
    compactLists();
}

void Runtime::destroyNow(Node& root, std::vector<Node*>& dead) {
    // Callbacks first, object by object, parents before children; then the
    // subtree is unlinked and its slots freed. A callback may make or parent
    // more objects under the subtree: they go with it, in later rounds.
    std::vector<Node*> order;
    auto collect = [&order](Node* from) {
        from->walkSubtree([&order](Node& n) {
            if (n.destroying_) return false;
            n.destroying_ = true;
            n.destroyRequested_ = true;
            for (auto& c : n.components_) c->doomed_ = true;
            order.push_back(&n);
            return true;
        });
    };
    collect(&root);
    std::size_t done = 0;
    while (done < order.size()) {
        const std::size_t end = order.size();
        for (std::size_t i = done; i < end; ++i) {
            Node* n = order[i];
            // By index: a callback may add components to the object.
            for (std::size_t k = 0; k < n->components_.size(); ++k) {
                Component& c = *n->components_[k];
                stopRoutines(c);
                if (c.live_) {
                    c.live_ = false;
                    call(c, "onDisable", [&c] { c.onDisable(); });
                }
            }
            for (std::size_t k = 0; k < n->components_.size(); ++k) {
                Component& c = *n->components_[k];
                if (c.created_) call(c, "onDestroy", [&c] { c.onDestroy(); });
            }
        }
        done = end;
        for (std::size_t i = 0; i < done; ++i) {
            const auto& kids = order[i]->children();
            for (std::size_t k = 0; k < kids.size(); ++k)
                if (!kids[k]->destroying_) collect(kids[k]);
        }
    }
    for (Node* n : order) n->dead_ = true;
    // Off any parent that lives on (the root's, or one a callback moved an
    // object of the subtree under).
    for (Node* n : order) {
        if (n->parent_ && !n->parent_->dead_) {
            n->parent_->removeChild(*n);
            n->parent_ = nullptr;
        }
    }
    for (Node* n : order) {
        detail::releaseSlot(n->handle_);
        if (n->tag_ != "Untagged") retag(*n, n->tag_);
        // By index, as a routine's end may add components (they get none of
        // the callbacks, and go with the object).
        for (std::size_t k = 0; k < n->components_.size(); ++k) {
            Component* c = n->components_[k].get();
            stopRoutines(*c);
            if (!c->listed_) continue;
            c->listed_ = false;
            components_[c->slot_] = nullptr;
            ++componentHoles_;
            for (std::size_t p = 0; p < kPassCount; ++p) {
                PassList& list = passes_[p];
                if (c->passSlot_[p] < list.items.size() && list.items[c->passSlot_[p]] == c) {
                    list.items[c->passSlot_[p]] = nullptr;
                    ++list.holes;
                }
            }
            if (c->drawRole_ == Component::DrawRole::Renderer) {
                renderers_[c->drawSlot_] = nullptr;
                ++rendererHoles_;
            } else if (c->drawRole_ == Component::DrawRole::Camera) {
                cameras_[c->drawSlot_] = nullptr;
                ++cameraHoles_;
            }
            if (c->startQueued_ && c->startSlot_ < startQueue_.size() && startQueue_[c->startSlot_] == c)
                startQueue_[c->startSlot_] = nullptr;
        }
        --liveNodes_;
        dead.push_back(n);
    }
}

void Runtime::freeNode(Node& n) {
    const std::size_t slot = n.slot_;
    n.releaseComponents();
    nodes_[slot].reset();
    ++nodeHoles_;
}

void Runtime::compactLists() {
    // Holes are closed once they are half a list, keeping creation order;
    // each kept entry learns its new place.
    auto shrink = [](auto& list, std::size_t& holes, auto&& moved) {
        if (holes < 32 || holes * 2 < list.size()) return;
        std::size_t to = 0;
        for (std::size_t from = 0; from < list.size(); ++from) {
            if (!list[from]) continue;
            if (to != from) list[to] = std::move(list[from]);
            moved(*list[to], to);
            ++to;
        }
        list.resize(to);
        holes = 0;
    };
    shrink(nodes_, nodeHoles_, [](Node& n, std::size_t at) { n.slot_ = at; });
    auto slotMoved = [](Component& c, std::size_t at) { c.slot_ = static_cast<std::uint32_t>(at); };
    auto drawMoved = [](Component& c, std::size_t at) { c.drawSlot_ = static_cast<std::uint32_t>(at); };
    shrink(components_, componentHoles_, slotMoved);
    for (std::size_t p = 0; p < kPassCount; ++p)
        shrink(passes_[p].items, passes_[p].holes,
               [p](Component& c, std::size_t at) { c.passSlot_[p] = static_cast<std::uint32_t>(at); });
    shrink(renderers_, rendererHoles_, drawMoved);
    shrink(cameras_, cameraHoles_, drawMoved);
}

// ---------------------------------------------------------------------------
// Runtime: scenes

void Runtime::registerScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool Runtime::hasScene(std::string_view name) const { return scenes_.count(std::string(name)) > 0; }

bool Runtime::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        log_.error("scene \"" + std::string(name) + "\" cannot be loaded: no scene has that name");
        return false;
    }
    pendingScene_ = std::string(name);
    return true;
}

std::shared_ptr<SceneLoad> Runtime::loadSceneInBackground(std::string_view name) {
    if (!hasScene(name)) {
        log_.error("scene \"" + std::string(name) + "\" cannot be loaded: no scene has that name");
        return nullptr;
    }
    auto load = std::make_shared<SceneLoad>();
    load->scene_ = std::string(name);
    loads_.push_back(load);
    return load;
}

void Runtime::advanceBackgroundLoads() {
    std::shared_ptr<SceneLoad> activate;
    for (auto& load : loads_) {
        if (load->done_) continue;
        if (load->framesLoaded_ < backgroundLoadFrames_) {
            ++load->framesLoaded_;
            load->progress_ = 0.9f * static_cast<float>(load->framesLoaded_) / static_cast<float>(backgroundLoadFrames_);
        }
        if (load->framesLoaded_ >= backgroundLoadFrames_ && load->allow_ && !activate) activate = load;
    }
    // A switch already asked for leaves the scene that started the loads,
    // and they end with it: none takes that switch's place.
    if (!pendingScene_.empty()) return;
    if (activate) {
        activate->progress_ = 1.0f;
        activate->done_ = true;
        pendingScene_ = activate->scene_;
    }
    std::erase_if(loads_, [](const auto& l) { return l->done_; });
}

void Runtime::loadSceneNow(std::string_view name) {
    if (!hasScene(name)) {
        log_.error("scene \"" + std::string(name) + "\" cannot be loaded: no scene has that name");
        return;
    }
    // Inside a frame, a callback, a routine or a builder the objects being
    // walked must outlive the walk: the switch waits for the end of the frame.
    if (inFrame_ || callDepth_ > 0 || building_ > 0 || destroying_) {
        pendingScene_ = std::string(name);
        return;
    }
    switchScene(std::string(name));
}

void Runtime::switchScene(const std::string& name) {
    started_ = true;
    // Everything not kept across loads goes with the old scene.
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        Node* n = nodes_[i].get();
        if (n && !n->parent_ && !n->keep_ && !n->dead_) destroy(*n);
    }
    processDestruction();
    // A background load ends with the scene that started it: kept, one held
    // at its gate would wait for good, and one let through would switch
    // away from the scene that follows.
    loads_.clear();
    activeScene_ = name;
    time_.levelLoadMicros_ = time_.scaledMicros_;
    const auto it = scenes_.find(name);
    if (it == scenes_.end()) return;
    const SceneBuilder builder = it->second;  // a builder may register scenes
    try {
        Busy building(building_);
        Busy busy(callDepth_);
        builder(*this);
    } catch (...) {
        if (building_ == 0) wakeBuilt();
        throw;
    }
    if (building_ == 0) wakeBuilt();
}

void Runtime::applicationPause(bool paused) {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && callable(*c)) call(*c, "onApplicationPause", [c, paused] { c->onApplicationPause(paused); });
    }
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->applicationPause(paused);
}

void Runtime::debugBreak() { log_.warning("debugger break requested; the game goes on"); }

// ---------------------------------------------------------------------------
// Services

namespace detail {
std::size_t newServiceKey() {
    static std::atomic<std::size_t> next{0};
    return next++;
}
}  // namespace detail

namespace {
std::string typeName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    std::free(readable);
    return name;
}
}  // namespace

Service* Runtime::installService(std::size_t key, std::unique_ptr<Service> s, const std::type_info& type) {
    if (key >= serviceSlots_.size()) serviceSlots_.resize(key + 1);
    ServiceSlot& slot = serviceSlots_[key];
    if (!s) {
        log_.error("service " + typeName(type) + ": nothing to install");
        if (slot.service) return slot.service;
        throw std::logic_error("service " + typeName(type) + ": nothing to install");
    }
    if (slot.service) {
        if (started_ || slot.handedOut) {
            log_.error("service " + typeName(type) + " is not replaced: " +
                       (started_ ? "the run has started" : "it is already in use") +
                       "; a backend installs every service before the first scene");
            return slot.service;
        }
        for (auto& owned : services_) {
            if (owned.get() == slot.service) {
                owned = std::move(s);
                slot.service = owned.get();
                return slot.service;
            }
        }
    }
    services_.push_back(std::move(s));
    slot.service = services_.back().get();
    return slot.service;
}

void Runtime::missingService(const std::type_info& type) {
    const std::string text = "no " + typeName(type) +
                             " service is installed: a backend installs every service before the first scene "
                             "(the headless one: eng::HeadlessBackend)";
    log_.error(text);
    throw std::logic_error(text);
}

// ---------------------------------------------------------------------------
// The render step

void Runtime::renderStep() {
    Drawing* drawing = findService<Drawing>();
    if (!drawing) return;
    RenderFrame& frame = drawing->frame_;
    if (drawing->gathersFrames()) {
        detail::gatherRenderFrame(*this, renderers_, cameras_, frame);
    } else {
        detail::clearGathered(frame);
    }
}

void Runtime::presentFrame() {
    Drawing* drawing = findService<Drawing>();
    if (!drawing) return;
    drawing->frame_.frame = time_.frameCount();
    drawing->present(drawing->frame_);
}

}  // namespace eng

namespace eng::detail {

void RoutineTask::resume() {
    if (finished || stopped || !resumePoint) return;
    running = true;
    wait = WaitKind::None;
    const std::coroutine_handle<> h = resumePoint;
    h.resume();
    running = false;
    if (stopped) freeFrame();  // it stopped itself while running
    if (failed && !reported) {
        reported = true;
        runtime->log().error("routine of \"" + (owner ? owner->node().name() : std::string("?")) +
                             "\" ended with an error: " + error);
        finished = true;
    }
}

}  // namespace eng::detail
