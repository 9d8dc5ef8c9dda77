/*
 * Draws health bars straight to the screen in the GUI pass, in two independent ways. A HealthBar
 * makes its manager from a template when it starts and registers itself there; the manager then
 * draws one row per value, as wide as the object appears on screen. HealthProgressBar instead
 * reads its unit's health at drawing time and uses a fixed pixel width, with a frame counter
 * deciding how long a healthy unit's bar stays visible. Both go through drawBar.
 */
#include "hud/HealthBars.h"

#include "battle/UnitEnemy.h"
#include "platform/application.h"
#include "platform/camera.h"
#include "platform/sprites.h"

namespace {

// The world-space box of what the first renderer on `n` shows.
bool boundsOf(const eng::Node& n, eng::Bounds& out) {
    if (const eng::Renderer* r = n.getComponent<eng::Renderer>()) {
        out = r->bounds();
        return true;
    }
    return false;
}

// The border rectangle goes first and spans the full width, so the unfilled part shows in the
// border colour. A 50 by 5 bar with border 1 gets a 52 by 7 backing, and a fill of 0.4 covers 20
// pixels.
void drawBar(eng::Drawing& drawing, const eng::TextureRef& texture, float left, float top, float fullWidth,
             float fill, float height, float border, eng::Color borderColor, eng::Color color) {
    drawing.drawTexture({left - border, top - border, fullWidth + 2.0f * border, height + 2.0f * border}, texture,
                        borderColor);
    drawing.drawTexture({left, top, fullWidth * fill, height}, texture, color);
}

}  // namespace

// ---------------------------------------------------------------------------

void HealthBar::onStart() {
    // Row 0 must exist before it is set to full; further rows keep their values.
    if (values.empty()) values.push_back(1.0f);
    values[0] = 1.0f;
    if (!healthBarManagerPrefab) return;
    eng::Node& manager = runtime().instantiate(healthBarManagerPrefab, node().position());
    healthBarManagerObject = manager;
    if (HealthBarManager* m = manager.getComponentInChildren<HealthBarManager>()) {
        // The manager draws nothing while its colour list is empty, so slot 0 is created if needed
        // and then set to translucent green, replacing any colour the scene gave it.
        if (m->colors.empty()) m->colors.resize(1);
        m->colors[0] = {0.0f, 1.0f, 0.0f, 0.6f};
        m->Show(*this);
    }
}

void HealthBarManager::Show(HealthBar& bar) {
    for (const eng::Ref<HealthBar>& r : display)
        if (r.get() == &bar) return;
    display.emplace_back(&bar);
}

void HealthBarManager::onGui() {
    const eng::Camera* cam = eng::Camera::main(runtime());
    // An empty colour list would also make the modulo below divide by zero.
    if (!cam || colors.empty()) return;
    eng::Drawing& drawing = runtime().service<eng::Drawing>();
    const float screenHeight = static_cast<float>(runtime().service<eng::Application>().screenHeight());
    for (const eng::Ref<HealthBar>& ref : display) {
        const HealthBar* bar = ref.get();
        eng::Bounds b;
        if (!bar || !boundsOf(bar->node(), b)) continue;
        const eng::Vec3 at = bar->node().position();
        // Projects the top left and top right corners of the bounds, so the bar's width follows
        // the camera's zoom.
        const eng::Vec3 l = cam->worldToScreenPoint(at + eng::Vec3{-b.extents.x, b.extents.y, 0.0f});
        const eng::Vec3 r = cam->worldToScreenPoint(at + eng::Vec3{b.extents.x, b.extents.y, 0.0f});
        const float w = r.x - l.x;
        const float left = l.x - static_cast<float>(pixelOffset);
        // Screen points count y from the bottom and drawing counts from the top: at height 600 a
        // point at 400 with offset 4 gives 196. With height 5 and spacing 4 the next row starts at
        // 205.
        float top = screenHeight - l.y - static_cast<float>(pixelOffset);
        for (std::size_t i = 0; i < bar->values.size(); ++i) {
            drawBar(drawing, baseTexture, left, top, w, bar->values[i], static_cast<float>(barHeight),
                    static_cast<float>(borderSize), borderColor, colors[i % colors.size()]);
            top += static_cast<float>(barHeight + barSpacing);
        }
    }
}

// ---------------------------------------------------------------------------

int HealthProgressBar::colorIndex(float a) {
    if (a > 30.0f && a < 60.0f) return 1;
    if (a < 30.0f) return 2;
    return 0;
}

void HealthProgressBar::onStart() {
    unitEnemy = getComponent<UnitEnemy>();
    counterTimerStart = 0;
    counterTimerEnd = 0;
}

void HealthProgressBar::onFrame() {
    if (isShow) {
        // The request is used up here and restarts the count even if one is running. The counter
        // stands at 1 after this frame and meets 90 after 89 more; it counts frames, not seconds.
        isShow = false;
        counterTimerStart = 0;
        counterTimerEnd = 90;
        counterTimerStart += 1;
    } else if (counterTimerStart != counterTimerEnd) {
        counterTimerStart += 1;
    }
}

void HealthProgressBar::onGui() {
    const UnitEnemy* unit = unitEnemy.get();
    const eng::Camera* cam = eng::Camera::main(runtime());
    // colorIndex returns up to 2, so three colours are required.
    if (!unit || !cam || colors.size() < 3) return;
    const float fraction = unit->HealthCurrent / unit->HealthFull;
    const int index = colorIndex(fraction * 100.0f);
    // Equal counters mean no display is running, which is also the state after onStart. Only
    // colour 0 is hidden this way; a hurt unit's bar stays up.
    if (index == 0 && counterTimerStart == counterTimerEnd) return;
    // Without a body sprite the extents stay zero and the bar is placed at the unit's own
    // position.
    eng::Bounds b{};
    if (const eng::AnimatedSprite* body = unit->sprite.get()) b = body->bounds();
    const eng::Vec3 at = unit->node().position();
    const eng::Vec3 p = cam->worldToScreenPoint(eng::Vec3{at.x, at.y, 0.0f} + eng::Vec3{-b.extents.x, b.extents.y, 0.0f});
    const float screenHeight = static_cast<float>(runtime().service<eng::Application>().screenHeight());
    drawBar(runtime().service<eng::Drawing>(), baseTexture, p.x - static_cast<float>(pixelOffset),
            screenHeight - p.y - static_cast<float>(pixelOffset), static_cast<float>(barWidth), fraction,
            static_cast<float>(barHeight), static_cast<float>(borderSize), borderColor,
            colors[static_cast<std::size_t>(index)]);
}
