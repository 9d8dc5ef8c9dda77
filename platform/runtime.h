#pragma once
// The scene-and-object runtime: objects (nodes) with a transform and
// components, the callbacks the runtime makes on components, templates,
// destruction, scenes, the frame loop and the render step.
//
// ---------------------------------------------------------------------------
// One frame (Runtime::frame), in this order:
//   1. Clocks advance by the frame time (see time.h); services begin the
//      frame in the order the backend installed them (input takes its
//      snapshot; late answers of the advertising and game-services clients
//      are delivered).
//   2. Start pass: onStart for every component that has not started yet and
//      is enabled on an active object, in the order they were woken.
//   3. Fixed steps: as many as game time owes (none at time scale 0). Each
//      step runs a start pass, then onFixedStep on every started component.
//   4. Start pass again, then onFrame on every started component.
//   5. Routine pass: routines waiting for the next frame, game seconds or
//      real seconds resume, in the order they were started. A wait set in
//      this frame resumes in a later one.
//   6. onLateFrame on started components; then the render step: what each
//      camera sees is gathered into the frame's lists (render.h); then
//      onAfterRender, then onGui, on started components, whose immediate
//      drawing joins the frame; then the finished frame is presented to the
//      drawing service (drawing.h), which the backend draws or records.
//   7. End-of-frame pass: routines waiting for the end of the frame resume,
//      including those that began waiting earlier in this same frame.
//   8. Destruction: delayed destroys that fell due are requested; every
//      requested object is destroyed (onDisable, then onDestroy, children
//      with their parent), and references to it test as gone from now on.
//   9. A requested scene load takes effect (see below).
//  10. Services end the frame.
// Within each pass, components are called in creation order, so a seeded
// run replays exactly. Only enabled components of active objects whose
// destroy has not been requested get callbacks. A callback that throws
// (a dereferenced reference that is gone, ref.h) is logged with its name
// and its object's, and the pass goes on with the next component.
//
// Component lifecycle: onCreate (once, when its object is first active),
// onEnable (each time it becomes enabled on an active object), onStart
// (once, before its first fixed step or frame), onFixedStep, onFrame,
// onLateFrame, onAfterRender, onGui, onDisable (each time it stops being
// enabled and active), onDestroy (once, when its object is destroyed, if it
// was created), onApplicationPause(bool) on every active component.
// Outside a builder, a component added to an active object gets onCreate
// and onEnable during addComponent, and onStart in the next start pass.
//
// Building: while a scene's or a template's builder runs, nothing it adds
// gets a callback. Once it has finished, onCreate and onEnable run for
// everything the build added, object by object in creation order: the
// objects it made, the components it added to objects that already existed,
// and objects it activated. So every object of a scene exists before the
// first onCreate of that scene, and a component made by a template gets its
// onStart only after the code that instantiated it has finished (in the next
// start pass), never in the middle of the caller's field writes.
// Deactivating an object during a build takes effect at once (see
// Activation). Builders may nest (a template instantiated by a builder):
// the wake-up waits for the outermost one.
//
// Destroying, exactly:
//   - destroy(node): the node and its children are "destroy requested" at
//     once. From then on they are no longer found by name or tag, get no
//     callbacks and answer no messages, and their routines have ended. Their
//     memory, their components and every reference to them stay valid until
//     step 8 of the current frame; after it, references test as gone.
//   - destroy(node, seconds): nothing changes until that much game time has
//     passed (it stands still at time scale 0); at the end of the frame in
//     which it falls due the node is requested and destroyed in one go. A
//     delay that is not above zero (or not a number) acts at once; one
//     beyond the clock's range, or infinite, never falls due (time.h).
//   - Destroying during iteration (a callback that destroys others, or
//     itself) is safe: nothing is freed before step 8. A message handler
//     that destroys (or deactivates) its target ends the delivery on that
//     target (messages.h).
//   - In step 8, destroy callbacks may destroy more, make objects under a
//     dying parent, parent existing objects under one, or add components to
//     a dying object: all of it goes with that parent in the same step
//     (components added there get no callbacks). The same holds for the
//     destructors of a routine's locals, which run when destroy(node) ends
//     the routine.
//   - A component's own destructor runs when its object's memory goes (the
//     end of step 8, or the runtime's end); one that adds components to the
//     object adds them to the object that is going, with no callbacks.
//   - When the runtime itself is destroyed, the routines' frames go first;
//     a routine started from their destructors, or from a component's, is
//     refused.
//
// Activation: setActive(false), or parenting under an inactive object, ends
// the routines of every component of the object and its children that it
// makes inactive and calls onDisable on the enabled ones; setActive(true)
// calls onCreate (first time) and onEnable (inside a build: once the build
// has finished). Routines of an inactive object never resume, and inactive
// objects are not found by name or tag. Whether an object is active in the
// hierarchy is kept up to date as objects are activated and parented.
//
// Routines (routine.h): they run at once up to their first wait when
// started; a routine that fails (throws) is logged and ends, and so does a
// routine that awaits a routine that fails. Waits are clocked in whole
// microseconds and saturate (time.h).
//
// Services: a backend installs one service of every kind before the first
// object, scene or frame (backend.h); from then on, and once it has been
// handed out, a service cannot be replaced (the runtime refuses and logs
// it). Asking for a kind nobody installed is a programming error (logged,
// std::logic_error).
//
// Scenes: registerScene(name, builder). loadScene(name) takes effect at the
// end of the frame: every object not kept across loads is destroyed, the new
// scene is built, and timeSinceLevelLoad restarts. loadSceneNow(name)
// switches at once when nothing is running (start-up, a test between
// frames); called from inside a frame, a callback (a message handler too),
// a routine or a builder it acts as loadScene, so the objects being walked outlive the walk.
// loadSceneInBackground returns a SceneLoad whose progress climbs over a few
// frames to 0.9 and waits there until activation is allowed; the switch then
// happens at the end of that frame, progress becomes 1 and isDone true. A
// load ends with the scene that started it: when that scene is left by any
// other switch, the load is dropped (it never switches, nor waits on),
// also when that switch was asked for in the frame the load would switch.
//
// Costs: objects, components, routines, children and tag lists keep their
// order and leave a hole when one goes, closed in batches, so destroying
// costs what is destroyed, not what exists; findAllByTag costs what carries
// the tag. References are small handles (ref.h). A pass (fixed step, frame,
// late frame, after render, GUI) costs the components whose class has that
// callback: one that leaves it empty is called there once and then skipped,
// so an override must not call the base's empty body.
// ---------------------------------------------------------------------------

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/log.h"
#include "platform/math.h"
#include "platform/messages.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/time.h"

namespace eng {

class Runtime;
class Node;
class Component;

namespace detail {
struct RoutineTask;
Node* attachedNode(const Component& c);
[[noreturn]] void componentNotAttached();
}  // namespace detail

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Its object. Asking a component that is not attached yet (in its own
    // constructor) is a programming error: RefError is thrown.
    Node& node() const {
        if (!node_) detail::componentNotAttached();
        return *node_;
    }
    Runtime& runtime() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const;
    // When it was added, counted across the whole run with its objects.
    std::uint64_t creationOrder() const { return order_; }

    // Callbacks (see the lifecycle at the top of this file).
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    // The five per-frame callbacks. Their empty bodies here tell the runtime
    // that the component's class has nothing to do in that pass, so it is
    // called there no more (an override therefore never calls them).
    virtual void onFixedStep() { idle_ |= kIdleFixedStep; }
    virtual void onFrame() { idle_ |= kIdleFrame; }
    virtual void onLateFrame() { idle_ |= kIdleLateFrame; }
    virtual void onAfterRender() { idle_ |= kIdleAfterRender; }
    virtual void onGui() { idle_ |= kIdleGui; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}

    // The names this component answers; see messages.h and ENG_MESSAGES.
    virtual const MessageTable* messages() const { return nullptr; }

    // Routines owned by this component (see routine.h).
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Shortcuts to the component's object.
    template <class T>
    T* getComponent() const;
    Time& time() const;
    Log& log() const;

protected:
    // What the render step gathers: renderers (drawing.h) and cameras (camera.h).
    enum class DrawRole : std::uint8_t { None, Renderer, Camera };
    explicit Component(DrawRole role) : drawRole_(role) {}

private:
    friend class Runtime;
    friend class Node;
    friend Node* detail::attachedNode(const Component& c);
    friend ObjectArg detail::objectOf(Component& c);
    Node* node_ = nullptr;
    std::uint64_t order_ = 0;     // creation order across the whole run
    std::vector<detail::RoutineTask*> routines_;  // running, in the order started
    std::uint32_t slot_ = 0;      // place in the runtime's list of components
    std::uint32_t drawSlot_ = 0;  // place in its list of renderers or cameras
    std::uint32_t startSlot_ = 0; // place in the start queue while queued
    // Places in the runtime's lists of the per-frame passes, and the passes
    // the component's class leaves empty (see onFixedStep).
    std::uint32_t passSlot_[5] = {};
    enum : std::uint8_t {
        kIdleFixedStep = 1,
        kIdleFrame = 2,
        kIdleLateFrame = 4,
        kIdleAfterRender = 8,
        kIdleGui = 16,
    };
    std::uint8_t idle_ = 0;
    DrawRole drawRole_ = DrawRole::None;
    bool enabled_ = true;
    bool created_ = false;        // onCreate has run
    bool live_ = false;           // onEnable ran and onDisable has not since
    bool doomed_ = false;         // its object's destroy has been requested
    bool listed_ = false;         // in the runtime's lists (not when added to a destroyed object)
    bool started_ = false;
    bool startQueued_ = false;
};

// A template: a builder of an object tree, returning its root.
struct Template {
    std::string name;
    std::function<Node&(Runtime&)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

class Node {
public:
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    Runtime& runtime() const { return *runtime_; }
    NodeRef ref() { return NodeRef(this); }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    // The layer (0 to 31) cameras choose what they show by; 0 unless set.
    // A value outside 0..31 is logged and ignored.
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every parent up to the root (kept up to date as
    // objects are activated and parented, not walked each time).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool destroyRequested() const { return destroyRequested_; }

    // Transform. Rotation and scale compose from the parent; positions
    // inherit the parent's rotation and scale.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) { localRotation_ = q; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 lossyScale() const;
    // World point of a point given in this node's local space, and back.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    Node* parent() const { return parent_; }
    // keepWorld: the world position, rotation and scale stay as they were.
    void setParent(Node* parent, bool keepWorld = true);
    // In sibling order. Do not parent or unparent this object's children
    // while walking the list; collect them first.
    const std::vector<Node*>& children() const {
        if (childHoles_) closeChildHoles();
        return children_;
    }
    // Direct child by name, or null.
    Node* findChild(std::string_view name) const;
    Node* root();

    // Components.
    template <class T, class... Args>
    T& addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    // This object first, then its children depth first in sibling order.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its parents upward.
    template <class T>
    T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Returns true when at least one component answered.
    bool sendMessage(std::string_view name, Send mode = Send::RequireReceiver) {
        return deliver(name, MessageArg{}, mode);
    }
    template <class A>
    bool sendMessage(std::string_view name, A&& arg, Send mode = Send::RequireReceiver) {
        return deliver(name, detail::toArg(std::forward<A>(arg)), mode);
    }

    // Survive scene loads (the whole tree of this root).
    void keepAcrossLoads();
    bool keptAcrossLoads() const { return keep_; }

private:
    friend class Runtime;
    friend class NodeRef;
    Node(Runtime& rt, std::string name);
    bool deliver(std::string_view name, const MessageArg& arg, Send mode);
    void attachComponent(std::unique_ptr<Component> c);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
    void addChild(Node& child);
    void removeChild(Node& child);
    // Visits this object and its subtree depth first in sibling order,
    // parents before children; `visit` returns whether to go into the
    // children of the object it was given.
    template <class F>
    void walkSubtree(F&& visit);
    void closeChildHoles() const;
    // Destroys the components, and those their destructors add.
    void releaseComponents();

    Runtime* runtime_;
    detail::SlotHandle handle_;  // what references to this object hold
    std::string name_;
    std::string tag_ = "Untagged";
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Node* parent_ = nullptr;
    // Children in sibling order. A child that leaves leaves a hole, closed
    // before anyone reads the list (or once holes are half of it), so that
    // many children leaving costs what they are, not what stays.
    mutable std::vector<Node*> children_;
    mutable std::uint32_t childHoles_ = 0;
    std::uint32_t childSlot_ = 0;  // place in the parent's children_
    std::uint32_t tagSlot_ = 0;    // place in the runtime's list of its tag
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t order_ = 0;
    std::size_t slot_ = 0;  // place in the runtime's list of objects
    std::uint8_t layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool destroying_ = false;  // its destroy callbacks have begun
    bool dead_ = false;        // destroyed; freed at the end of the destruction step
    bool keep_ = false;
};

// A background scene load.
class SceneLoad {
public:
    const std::string& sceneName() const { return scene_; }
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowActivation() const { return allow_; }
    void setAllowActivation(bool allow) { allow_ = allow; }

private:
    friend class Runtime;
    std::string scene_;
    float progress_ = 0.0f;
    int framesLoaded_ = 0;
    bool allow_ = true;
    bool done_ = false;
};

// A platform service (input, audio, preferences store, ...). The runtime owns
// one of each kind; each kind's header says what it offers. A backend
// installs every kind before the first scene (backend.h); the headless one
// is in headless.h.
class Service {
public:
    virtual ~Service() = default;
    virtual void beginFrame() {}
    virtual void endFrame() {}
    // The application went to the background (true) or came back (false);
    // services hear it after the components.
    virtual void applicationPause(bool /*paused*/) {}
};

namespace detail {
std::size_t newServiceKey();
// A small number per service kind, the same in every runtime.
template <class S>
std::size_t serviceKey() {
    static const std::size_t key = newServiceKey();
    return key;
}
}  // namespace detail

class Runtime {
public:
    Runtime();
    virtual ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Log& log() { return log_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }

    // Objects ---------------------------------------------------------------
    // A new empty object. Outside a builder it is live at once, so a
    // component added to it gets onCreate and onEnable during addComponent.
    // Under a parent whose destroy is requested it is requested too.
    Node& createNode(std::string name, Node* parent = nullptr);
    Node& instantiate(const Template& tpl, Vec3 position, Quat rotation = Quat::identity(), Node* parent = nullptr);
    void destroy(Node& node);
    void destroy(Node& node, float delaySeconds);

    // Active objects whose destroy has not been requested, in creation order.
    Node* findByName(std::string_view name) const;
    Node* findByTag(std::string_view tag) const;
    std::vector<Node*> findAllByName(std::string_view name) const;
    std::vector<Node*> findAllByTag(std::string_view tag) const;
    template <class T>
    T* findComponent() const;  // first enabled component of type T on an active object
    // Objects not yet destroyed (those whose destroy is requested included).
    std::size_t nodeCount() const { return liveNodes_; }

    // Scenes ----------------------------------------------------------------
    using SceneBuilder = std::function<void(Runtime&)>;
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    // Takes effect at the end of the frame. An unknown name is logged and ignored.
    bool loadScene(std::string_view name);
    // Null (and logged) for an unknown name.
    std::shared_ptr<SceneLoad> loadSceneInBackground(std::string_view name);
    const std::string& activeSceneName() const { return activeScene_; }
    // Frames a background load takes to reach 0.9.
    void setBackgroundLoadFrames(int frames) { backgroundLoadFrames_ = frames < 1 ? 1 : frames; }
    // Builds a scene now, outside the frame loop (start-up and tests); from
    // inside a frame, callback, routine or builder it waits for the end of
    // the frame, as loadScene does.
    void loadSceneNow(std::string_view name);

    // Frame loop --------------------------------------------------------------
    // One whole frame of `realDeltaMicros` (at least 1) real time.
    void frame(std::int64_t realDeltaMicros);
    // Test drivers: one fixed step alone (game and real time advance by one
    // step, no frame callbacks), or one frame without fixed steps.
    void fixedStepOnly();
    void frameWithoutFixedSteps(std::int64_t realDeltaMicros);

    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    void applicationPause(bool paused);
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // A development pause: logged, and the game goes on.
    void debugBreak();

    // Services ----------------------------------------------------------------
    // The installed service of kind S. A kind no backend installed is a
    // programming error: logged, and std::logic_error is thrown.
    template <class S>
    S& service();
    // The installed service of kind S, or null.
    template <class S>
    S* findService() const;
    // Whether a service of kind S is installed (without handing it out).
    template <class S>
    bool hasService() const {
        const std::size_t key = detail::serviceKey<S>();
        return key < serviceSlots_.size() && serviceSlots_[key].service;
    }
    // Installs the service of kind S (the backend does, before the first
    // scene). Replacing an installed one is refused, logged, and leaves the
    // installed one in place, once the run has started (the first object,
    // scene or frame) or once that service has been handed out by service()
    // or findService(): what was registered with it would be lost. Returns
    // the service in place.
    template <class S>
    S& setService(std::unique_ptr<S> s);
    // The first object, scene or frame has been made or run.
    bool started() const { return started_; }

    // Internals used by Node, Component and routines.
    void componentAdded(Component& c);
    void setComponentEnabled(Component& c, bool on);
    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(Component& owner, RoutineId id);
    void stopRoutines(Component& owner);
    void routineEnded(detail::RoutineTask& task);
    bool inEndOfFramePass() const { return inEndOfFrame_; }
    // Renderer components whose objects are not yet destroyed, in creation order.
    std::vector<Component*> rendererComponents() const;

private:
    friend class Node;
    // Counts a callback or a builder on the stack, so that what must not
    // happen in the middle of one (a scene switch) waits.
    struct Busy {
        explicit Busy(int& depth) : depth_(depth) { ++depth_; }
        ~Busy() { --depth_; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        int& depth_;
    };
    template <class F>
    void call(Component& c, const char* what, F&& f);
    void callFailed(Component& c, const char* what, const char* error);
    void activityChanged(Node& top);
    void retag(Node& n, const std::string& from);
    void wakeBuilt();
    void compactRoutines();
    void runTask(detail::RoutineTask& t);
    void compactLists();
    void freeNode(Node& n);
    void runStartPass();
    void runFixedStep();
    void runFramePasses();
    bool refuseNestedFrame();
    void resumeRoutines(bool endOfFrame);
    void processDestruction();
    void destroyNow(Node& root, std::vector<Node*>& dead);
    void switchScene(const std::string& name);
    void endOfFrameWork();
    void advanceBackgroundLoads();
    void wakeNode(Node& n);
    void wakeComponent(Component& c);
    void sleepComponent(Component& c);
    bool callable(const Component& c) const;
    // The per-frame passes, each with the components that may have work in
    // it, in creation order; a component whose class leaves the pass's
    // callback empty leaves the list after its first call.
    enum Pass : std::size_t { kFixedStepPass, kFramePass, kLateFramePass, kAfterRenderPass, kGuiPass, kPassCount };
    template <class F>
    void forEachStarted(Pass pass, std::uint8_t idleBit, F&& f);
    void renderStep();
    void presentFrame();
    Service* installService(std::size_t key, std::unique_ptr<Service> s, const std::type_info& type);
    [[noreturn]] void missingService(const std::type_info& type);

    Log log_;
    Time time_;
    // Objects and components in creation order. A destroyed one leaves a
    // hole (null) that a later compaction closes, so that destroying costs
    // what is destroyed, not what exists.
    std::vector<std::unique_ptr<Node>> nodes_;
    std::vector<Component*> components_;
    std::vector<Component*> renderers_;
    std::vector<Component*> cameras_;
    std::size_t nodeHoles_ = 0;
    std::size_t componentHoles_ = 0;
    std::size_t rendererHoles_ = 0;
    std::size_t cameraHoles_ = 0;
    std::size_t liveNodes_ = 0;
    struct PassList {
        std::vector<Component*> items;  // holes (null) like the list of components
        std::size_t holes = 0;
    };
    PassList passes_[kPassCount];
    std::vector<Component*> startQueue_;                 // waiting for onStart
    std::vector<Component*> pendingWake_;                // added or activated during a build
    // Objects by tag, each list in creation order ("Untagged" is not kept).
    struct TagHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Each list keeps holes like the list of objects.
    struct TagList {
        std::vector<Node*> nodes;
        std::size_t holes = 0;
    };
    std::unordered_map<std::string, TagList, TagHash, std::equal_to<>> tags_;
    // Running routines in the order they were started (an ended one leaves
    // a hole); each owner also lists its own.
    std::vector<std::unique_ptr<detail::RoutineTask>> routines_;
    std::size_t routineHoles_ = 0;
    std::vector<Node*> destroyQueue_;                    // requested, not yet destroyed
    struct Delayed {
        NodeRef node;
        std::int64_t dueScaledMicros;
        std::uint64_t sequence;
    };
    std::vector<Delayed> delayed_;                       // a heap, soonest first
    std::uint64_t delayedSequence_ = 0;
    std::size_t delayedPruneAt_ = 64;
    std::unordered_map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    std::vector<std::shared_ptr<SceneLoad>> loads_;
    std::vector<std::unique_ptr<Service>> services_;     // installation order
    struct ServiceSlot {
        Service* service = nullptr;
        bool handedOut = false;
    };
    mutable std::vector<ServiceSlot> serviceSlots_;      // by detail::serviceKey
    std::uint64_t nextOrder_ = 1;
    std::uint64_t nextRoutine_ = 1;
    int building_ = 0;          // >0 while a scene or template builder runs
    int callDepth_ = 0;         // callbacks and builders on the stack
    bool inFrame_ = false;
    bool destroying_ = false;   // the destruction step runs
    bool tearingDown_ = false;  // the runtime itself is being destroyed
    int backgroundLoadFrames_ = 5;
    int targetFrameRate_ = -1;
    bool quitRequested_ = false;
    bool inEndOfFrame_ = false;
    bool started_ = false;
};

// ---------------------------------------------------------------------------
// Inline and template definitions.

inline NodeRef::NodeRef(Node* node) {
    if (node) {
        index_ = node->handle_.index;
        generation_ = node->handle_.generation;
    }
}

inline Node* detail::attachedNode(const Component& c) { return c.node_; }

// The transform, here so that the walk up the parents is inlined where the
// game moves its objects every frame.
inline Vec3 Node::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

inline void Node::setPosition(Vec3 world) { localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world; }

inline Quat Node::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

inline void Node::setRotation(Quat world) { localRotation_ = parent_ ? parent_->rotation().inverse() * world : world; }

inline Vec3 Node::lossyScale() const {
    return parent_ ? Vec3::scale(parent_->lossyScale(), localScale_) : localScale_;
}

inline Vec3 Node::transformPoint(Vec3 local) const {
    Vec3 p = localPosition_ + localRotation_.rotate(Vec3::scale(localScale_, local));
    return parent_ ? parent_->transformPoint(p) : p;
}

inline Vec3 Node::inverseTransformPoint(Vec3 world) const {
    const Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
    const Vec3 unrotated = localRotation_.inverse().rotate(inParent - localPosition_);
    auto div = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {div(unrotated.x, localScale_.x), div(unrotated.y, localScale_.y), div(unrotated.z, localScale_.z)};
}

template <class T>
Ref<T>::Ref(T* component) : node_(component ? detail::attachedNode(*component) : nullptr), ptr_(component) {}

inline ObjectArg detail::objectOf(Component& c) { return ObjectArg{NodeRef(c.node_), &c}; }

template <class R>
R detail::componentAs(const ObjectArg& o) {
    using T = std::remove_pointer_t<decltype(std::declval<R>().get())>;
    Node* n = o.node.get();
    if (!n) return R();
    if (o.component) return R(dynamic_cast<T*>(o.component));
    return R(n->template getComponent<T>());
}

inline Runtime& Component::runtime() const { return node().runtime(); }
inline Time& Component::time() const { return runtime().time(); }
inline Log& Component::log() const { return runtime().log(); }

template <class T>
T* Component::getComponent() const {
    return node_->getComponent<T>();
}

template <class T, class... Args>
T& Node::addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attachComponent(std::move(owned));
    return ref;
}

template <class T>
T* Node::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Node::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void Node::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (const Node* child : children()) {
        child->collectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class F>
void Node::walkSubtree(F&& visit) {
    std::vector<Node*> stack{this};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (!visit(*n)) continue;
        const auto& kids = n->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
}

template <class T>
T* Node::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> Node::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* Node::getComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
        if (T* t = n->getComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Runtime::findComponent() const {
    for (Component* c : components_)
        if (c && callable(*c))
            if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class S>
S* Runtime::findService() const {
    const std::size_t key = detail::serviceKey<S>();
    if (key >= serviceSlots_.size() || !serviceSlots_[key].service) return nullptr;
    serviceSlots_[key].handedOut = true;
    return static_cast<S*>(serviceSlots_[key].service);
}

template <class S>
S& Runtime::setService(std::unique_ptr<S> s) {
    static_assert(std::is_base_of_v<Service, S>, "a service derives from eng::Service");
    return *static_cast<S*>(installService(detail::serviceKey<S>(), std::move(s), typeid(S)));
}

template <class S>
S& Runtime::service() {
    if (S* s = findService<S>()) return *s;
    missingService(typeid(S));
}

}  // namespace eng
