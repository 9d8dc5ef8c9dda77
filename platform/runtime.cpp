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
// Component

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    runtime().setComponentEnabled(*this, on);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && node_->activeInHierarchy() && !node_->destroyRequested();
}

RoutineId Component::startRoutine(Routine routine) { return runtime().startRoutine(*this, std::move(routine)); }
void Component::stopRoutine(RoutineId id) { runtime().stopRoutine(*this, id); }
void Component::stopAllRoutines() { runtime().stopRoutines(*this); }

// ---------------------------------------------------------------------------
// Node

Node::Node(Runtime& rt, std::string name) : runtime_(&rt), name_(std::move(name)) {}

Node::~Node() { life_->alive = false; }

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->activeSelf_) return false;
    return true;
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
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    if (wasActive != activeInHierarchy()) runtime_->nodeActivated(*this, active);
}

Vec3 Node::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void Node::setPosition(Vec3 world) { localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world; }

Quat Node::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Node::setRotation(Quat world) { localRotation_ = parent_ ? parent_->rotation().inverse() * world : world; }

Vec3 Node::lossyScale() const {
    return parent_ ? Vec3::scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vec3 Node::transformPoint(Vec3 local) const {
    Vec3 p = localPosition_ + localRotation_.rotate(Vec3::scale(localScale_, local));
    return parent_ ? parent_->transformPoint(p) : p;
}

Vec3 Node::inverseTransformPoint(Vec3 world) const {
    const Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
    const Vec3 unrotated = localRotation_.inverse().rotate(inParent - localPosition_);
    auto div = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {div(unrotated.x, localScale_.x), div(unrotated.y, localScale_.y), div(unrotated.z, localScale_.z)};
}

void Node::setParent(Node* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    for (Node* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = activeInHierarchy();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        auto div = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    if (parent_ && parent_->destroyRequested_) runtime_->destroy(*this);
    if (wasActive != activeInHierarchy()) runtime_->nodeActivated(*this, !wasActive);
}

Node* Node::findChild(std::string_view name) const {
    for (Node* c : children_)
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
    if (!destroyRequested_ && activeInHierarchy()) {
        // Handlers may add components to this object: iterate by index over
        // the components present when the message was sent.
        const std::size_t n = components_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component& c = *components_[i];
            const MessageTable* table = c.messages();
            if (!table) continue;
            const MessageTable::Entry* e = table->find(name);
            if (!e) continue;
            if (e->call(c, arg, e->method)) {
                answered = true;
            } else {
                runtime_->log().error("message \"" + std::string(name) + "\" to \"" + name_ +
                                      "\": the argument does not fit the handler");
            }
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
    if (kind == WaitKind::ScaledTime) task->until = task->runtime->time().scaledMicros() + micros;
    if (kind == WaitKind::RealTime) task->until = task->runtime->time().realMicros() + micros;
}

}  // namespace detail

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) return p.continuation;
    if (p.task) {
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
// Runtime

Runtime::Runtime() = default;

Runtime::~Runtime() {
    // Routine frames first: they may hold references into components.
    routines_.clear();
    // Components are torn down without callbacks; children before parents
    // is not needed since nodes only hold raw links to each other.
    for (auto& n : nodes_) n->life_->alive = false;
    components_.clear();
    nodes_.clear();
    services_.clear();
}

Node& Runtime::createNode(std::string name, Node* parent) {
    started_ = true;
    auto owned = std::unique_ptr<Node>(new Node(*this, std::move(name)));
    Node& n = *owned;
    n.order_ = nextOrder_++;
    nodes_.push_back(std::move(owned));
    if (parent) {
        n.parent_ = parent;
        parent->children_.push_back(&n);
        if (parent->destroyRequested_) destroy(n);
    }
    return n;
}

void Runtime::componentAdded(Component& c) {
    c.order_ = nextOrder_++;
    components_.push_back(&c);
    if (c.drawRole_ == Component::DrawRole::Renderer) renderers_.push_back(&c);
    if (c.drawRole_ == Component::DrawRole::Camera) cameras_.push_back(&c);
    if (building_ > 0) return;  // woken when the builder has finished
    wakeComponent(c);
}

void Runtime::wakeComponent(Component& c) {
    // onCreate (first time), onEnable, and a place in the start queue, while
    // the object stays active: a callback may deactivate or destroy it.
    const Node& n = c.node();
    auto awake = [&n] { return !n.destroyRequested() && n.activeInHierarchy(); };
    if (!awake()) return;
    if (!c.created_) {
        c.created_ = true;
        c.onCreate();
    }
    if (c.enabled_ && !c.live_ && awake()) {
        c.live_ = true;
        c.onEnable();
    }
    if (!c.startQueued_ && !c.started_) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
}

void Runtime::wakeNode(Node& n) {
    // onCreate and onEnable for every component of an active object.
    if (n.destroyRequested() || !n.activeInHierarchy()) return;
    const std::size_t count = n.components_.size();
    for (std::size_t i = 0; i < count; ++i) wakeComponent(*n.components_[i]);
}

void Runtime::wakeAfterBuild(std::size_t firstNode) {
    // Nodes made by the builder, in creation order. New nodes made by these
    // callbacks wake themselves (building_ is back to 0), so the range is fixed.
    std::vector<NodeRef> refs;
    for (std::size_t i = firstNode; i < nodes_.size(); ++i) refs.emplace_back(nodes_[i].get());
    for (NodeRef& r : refs)
        if (Node* n = r.get()) wakeNode(*n);
}

Node& Runtime::instantiate(const Template& tpl, Vec3 position, Quat rotation, Node* parent) {
    const std::size_t first = nodes_.size();
    ++building_;
    Node* root = nullptr;
    if (tpl.build) {
        root = &tpl.build(*this);
    } else {
        log_.error("template \"" + tpl.name + "\" has no builder");
        root = &createNode(tpl.name);
    }
    if (parent) root->setParent(parent, false);
    root->setPosition(position);
    root->setRotation(rotation);
    --building_;
    if (building_ == 0) wakeAfterBuild(first);
    return *root;
}

void Runtime::destroy(Node& node) {
    if (node.destroyRequested_) return;
    // The whole subtree is requested at once: no lookups, callbacks or
    // messages from now on, and its routines end.
    std::vector<Node*> stack{&node};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (!n->destroyRequested_) {
            n->destroyRequested_ = true;
            for (auto& c : n->components_) stopRoutines(*c);
        }
        for (Node* ch : n->children_) stack.push_back(ch);
    }
    destroyPending_ = true;
}

void Runtime::destroy(Node& node, float delaySeconds) {
    if (!(delaySeconds > 0.0f) || !std::isfinite(delaySeconds)) {
        destroy(node);
        return;
    }
    delayed_.push_back({NodeRef(&node), time_.scaledMicros() + secondsToMicros(delaySeconds)});
}

namespace {
bool findable(const Node& n) { return !n.destroyRequested() && n.activeInHierarchy(); }
}  // namespace

Node* Runtime::findByName(std::string_view name) const {
    for (const auto& n : nodes_)
        if (n->name_ == name && findable(*n)) return n.get();
    return nullptr;
}

Node* Runtime::findByTag(std::string_view tag) const {
    for (const auto& n : nodes_)
        if (n->tag_ == tag && findable(*n)) return n.get();
    return nullptr;
}

std::vector<Node*> Runtime::findAllByName(std::string_view name) const {
    std::vector<Node*> out;
    for (const auto& n : nodes_)
        if (n->name_ == name && findable(*n)) out.push_back(n.get());
    return out;
}

std::vector<Node*> Runtime::findAllByTag(std::string_view tag) const {
    std::vector<Node*> out;
    for (const auto& n : nodes_)
        if (n->tag_ == tag && findable(*n)) out.push_back(n.get());
    return out;
}

bool Runtime::callable(const Component& c) const {
    return c.enabled_ && c.live_ && !c.node_->destroyRequested_ && c.node_->activeInHierarchy();
}

void Runtime::setComponentEnabled(Component& c, bool on) {
    Node& n = c.node();
    if (n.destroyRequested() || !n.activeInHierarchy()) return;
    if (on) {
        wakeComponent(c);
    } else if (c.live_) {
        c.live_ = false;
        c.onDisable();
    }
}

void Runtime::sleepComponent(Component& c) {
    stopRoutines(c);
    if (c.live_) {
        c.live_ = false;
        c.onDisable();
    }
}

void Runtime::nodeActivated(Node& node, bool active) {
    if (building_ > 0 || node.destroyRequested()) return;
    // Every node of the subtree whose own flag lets the change through.
    std::vector<NodeRef> affected;
    std::vector<Node*> stack{&node};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n != &node && !n->activeSelf_) continue;
        affected.push_back(NodeRef(n));
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(*it);
    }
    for (NodeRef& r : affected) {
        Node* n = r.get();
        if (!n) continue;
        if (active) {
            wakeNode(*n);
        } else {
            const std::size_t count = n->components_.size();
            for (std::size_t i = 0; i < count; ++i) sleepComponent(*n->components_[i]);
        }
    }
}

RoutineId Runtime::startRoutine(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    if (owner.node().destroyRequested() || !owner.node().activeInHierarchy()) {
        log_.warning("routine not started: \"" + owner.node().name() + "\" is inactive or being destroyed");
        return {};
    }
    auto task = std::make_unique<detail::RoutineTask>();
    task->id = nextRoutine_++;
    task->runtime = this;
    task->owner = &owner;
    task->ownerLife = NodeRef(&owner.node());
    Routine::Handle h = routine.release();
    h.promise().task = task.get();
    task->root = h;
    task->resumePoint = h;
    detail::RoutineTask* raw = task.get();
    routines_.push_back(std::move(task));
    const RoutineId id{raw->id};
    raw->resume();
    return id;
}

void Runtime::stopRoutine(Component& owner, RoutineId id) {
    for (auto& t : routines_)
        if (t->owner == &owner && t->id == id.value) t->stop();
}

void Runtime::stopRoutines(const Component& owner) {
    for (auto& t : routines_)
        if (t->owner == &owner) t->stop();
}

void Runtime::resumeRoutines(bool endOfFrame) {
    const std::int64_t frame = time_.frameCount();
    const std::size_t n = routines_.size();
    inEndOfFrame_ = endOfFrame;
    for (std::size_t i = 0; i < n; ++i) {
        detail::RoutineTask& t = *routines_[i];
        if (t.finished || t.stopped || !t.ownerLife) continue;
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
        if (due) t.resume();
    }
    inEndOfFrame_ = false;
}

void Runtime::runStartPass() {
    // Items appended while the pass runs are started in the same pass, after
    // the component that made them has finished its own onStart.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c) continue;
        if (c->started_) {
            startQueue_[i] = nullptr;
            continue;
        }
        if (!callable(*c)) continue;  // stays queued until enabled and active
        c->started_ = true;
        c->startQueued_ = false;
        startQueue_[i] = nullptr;
        c->onStart();
    }
    startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), nullptr), startQueue_.end());
}

template <class F>
void Runtime::forEachStarted(F&& f) {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && callable(*c)) f(*c);
    }
}

void Runtime::runFixedStep() {
    runStartPass();
    time_.fixedMicros_ += time_.fixedStepMicros_;
    time_.inFixedStep_ = true;
    forEachStarted([](Component& c) { c.onFixedStep(); });
    time_.inFixedStep_ = false;
}

void Runtime::runFramePasses() {
    runStartPass();
    forEachStarted([](Component& c) { c.onFrame(); });
    resumeRoutines(false);
    forEachStarted([](Component& c) { c.onLateFrame(); });
    renderStep();
    forEachStarted([](Component& c) { c.onAfterRender(); });
    forEachStarted([](Component& c) { c.onGui(); });
    presentFrame();
    resumeRoutines(true);
}

void Runtime::frame(std::int64_t realDeltaMicros) {
    started_ = true;
    time_.advance(realDeltaMicros < 1 ? 1 : realDeltaMicros);
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->beginFrame();
    runStartPass();
    const int steps = time_.owedFixedSteps();
    for (int i = 0; i < steps; ++i) runFixedStep();
    endOfFrameWork();
}

void Runtime::frameWithoutFixedSteps(std::int64_t realDeltaMicros) {
    started_ = true;
    time_.advance(realDeltaMicros < 1 ? 1 : realDeltaMicros);
    time_.fixedMicros_ = time_.scaledMicros_;  // nothing owed
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->beginFrame();
    endOfFrameWork();
}

void Runtime::fixedStepOnly() {
    started_ = true;
    // Game and real time move on by exactly one step.
    time_.realMicros_ += time_.fixedStepMicros_;
    time_.scaledMicros_ += time_.fixedStepMicros_;
    runFixedStep();
    time_.fixedMicros_ = time_.scaledMicros_;
    processDestruction();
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

void Runtime::processDestruction() {
    // Delayed destroys that fell due.
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        if (!it->node) {
            it = delayed_.erase(it);
        } else if (time_.scaledMicros() >= it->dueScaledMicros) {
            Node* n = it->node.get();
            it = delayed_.erase(it);
            destroy(*n);
        } else {
            ++it;
        }
    }
    // onDestroy handlers may request more; loop until none is left.
    while (destroyPending_) {
        destroyPending_ = false;
        std::vector<Node*> roots;
        for (auto& n : nodes_)
            if (n->destroyRequested_ && !n->dead_ && (!n->parent_ || !n->parent_->destroyRequested_)) roots.push_back(n.get());
        for (Node* r : roots) destroyNow(*r);
    }
    compact();
}

void Runtime::destroyNow(Node& root) {
    // Callbacks first, children with their parent, then unlink and free.
    std::vector<Node*> order;
    std::vector<Node*> stack{&root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        order.push_back(n);
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(*it);
    }
    for (Node* n : order) {
        for (auto& c : n->components_) {
            stopRoutines(*c);
            if (c->live_) {
                c->live_ = false;
                c->onDisable();
            }
        }
        for (auto& c : n->components_)
            if (c->created_) c->onDestroy();
    }
    if (root.parent_) {
        auto& sib = root.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &root), sib.end());
        root.parent_ = nullptr;
    }
    for (Node* n : order) {
        n->life_->alive = false;
        n->dead_ = true;
    }
    componentsRemoved_ = true;
}

void Runtime::compact() {
    if (!componentsRemoved_) {
        std::erase_if(routines_, [](const auto& t) { return t->finished || t->stopped; });
        return;
    }
    componentsRemoved_ = false;
    // Routines of dead components go before the components they point to.
    std::erase_if(routines_, [](const auto& t) { return t->finished || t->stopped || !t->ownerLife; });
    std::erase_if(components_, [](Component* c) { return c->node_->dead_; });
    std::erase_if(startQueue_, [](Component* c) { return c && c->node_->dead_; });
    std::erase_if(renderers_, [](Component* c) { return c->node_->dead_; });
    std::erase_if(cameras_, [](Component* c) { return c->node_->dead_; });
    std::erase_if(nodes_, [](const std::unique_ptr<Node>& n) { return n->dead_; });
}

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
    switchScene(std::string(name));
}

void Runtime::switchScene(const std::string& name) {
    started_ = true;
    // Everything not kept across loads goes with the old scene.
    for (auto& n : nodes_)
        if (!n->parent_ && !n->keep_ && !n->dead_) destroy(*n);
    processDestruction();
    activeScene_ = name;
    time_.levelLoadMicros_ = time_.scaledMicros_;
    const auto it = scenes_.find(name);
    if (it == scenes_.end()) return;
    const SceneBuilder builder = it->second;  // a builder may register scenes
    const std::size_t first = nodes_.size();
    ++building_;
    builder(*this);
    --building_;
    if (building_ == 0) wakeAfterBuild(first);
}

void Runtime::applicationPause(bool paused) {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (callable(*c)) c->onApplicationPause(paused);
    }
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->applicationPause(paused);
}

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

void Runtime::debugBreak() { log_.warning("debugger break requested; the game goes on"); }

}  // namespace eng

namespace eng::detail {

void RoutineTask::resume() {
    if (finished || stopped || !resumePoint) return;
    running = true;
    wait = WaitKind::None;
    const std::coroutine_handle<> h = resumePoint;
    h.resume();
    running = false;
    if (failed) {
        runtime->log().error("routine of \"" + (ownerLife ? ownerLife->name() : std::string("?")) +
                             "\" ended with an error: " + error);
        finished = true;
    }
}

}  // namespace eng::detail
