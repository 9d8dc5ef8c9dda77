#include "scenes/FadeCamera.h"

#include "platform/math.h"

namespace {
constexpr eng::Vec3 kLocalPosition{0.0f, 10.0f, 0.0f};
constexpr float kTiltDegrees = -90.0f;
constexpr float kScale = 30.0f;
}  // namespace

void FadeCover::onCreate() {
    eng::Node* camera = runtime().findByTag("PanelCamera");
    if (!camera) camera = runtime().findByTag("MainCamera");
    if (camera)
        node().setParent(camera, false);
    else
        log().warning("fade cover \"" + node().name() + "\": no camera to hang in front of");
    node().setLocalPosition(kLocalPosition);
    node().setLocalRotation(eng::Quat::fromEuler(kTiltDegrees, 0.0f, 0.0f));
    node().setLocalScale({kScale, kScale, kScale});

    shown = eng::firstRenderer(node());
    // Drawn by the camera it hangs in front of, whichever layers that shows.
    if (camera) {
        node().setLayer(camera->layer());
        if (eng::Renderer* r = shown.get()) r->node().setLayer(camera->layer());
    }
    setAlpha(static_cast<float>(alphaStart));
    afterSetUp();
}

float FadeCover::alpha() const {
    if (const eng::Renderer* r = shown.get()) return r->material().color("_Color").a;
    return alphaWithoutRenderer;
}

void FadeCover::setAlpha(float a) {
    alphaWithoutRenderer = a;
    if (eng::Renderer* r = shown.get()) r->material().setColor("_Color", eng::Color{1.0f, 1.0f, 1.0f, a});
}

eng::Routine FadeCover::Blackout(bool inverse) {
    // The cover's colour is read once, when the fade starts.
    shown = eng::firstRenderer(node());
    float a = alpha();
    auto unfinished = [&] { return inverse ? a > 0.0f : a < 1.0f; };
    bool more = unfinished();
    co_await eng::WaitEndOfFrame{};
    while (more) {
        a = inverse ? a - kAlphaStep : a + kAlphaStep;
        setAlpha(a);
        more = unfinished();
        co_await eng::WaitEndOfFrame{};
    }
    close();
}

void FadeCamera::afterSetUp() { startRoutine(Blackout(true)); }

void FadeCamera::close() { runtime().destroy(node()); }

void FadeCameraLoadScene::startFade(std::string s) {
    // Told again while fading, the cover goes on darkening from where it
    // is, toward the newest scene; one fade, one load.
    stopAllRoutines();
    levelName = std::move(s);
    startRoutine(Blackout(false));
}

bool FadeCameraLoadScene::anotherCoverLoads() const {
    // Covers hang from the same camera. One that has asked for its scene is
    // still there: the scene changes at the end of the frame it asked in.
    const eng::Node* camera = node().parent();
    if (!camera) return false;
    for (const eng::Node* n : camera->children()) {
        if (n == &node()) continue;
        if (const auto* other = n->getComponent<FadeCameraLoadScene>(); other && other->loadAsked) return true;
    }
    return false;
}

void FadeCameraLoadScene::close() {
    if (levelName.empty()) {
        runtime().destroy(node());
        return;
    }
    // Two covers that finish in the same frame: the first one's scene is
    // loaded, and this one goes with the old scene.
    if (anotherCoverLoads()) return;
    // A name no scene of the game has is refused (and logged); the cover
    // then clears the view instead of leaving it dark for good.
    loadAsked = runtime().loadScene(levelName);
    if (!loadAsked) runtime().destroy(node());
}
