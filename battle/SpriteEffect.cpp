/*
 * Drives throwaway visuals from the engine's start, frame and after-render callbacks. In both
 * sprite effects onStart caches the sprite and applies the settings, and onFrame counts down to
 * the fade and the removal. SpriteEffect measures game time, while SpriteAnimateEffect counts
 * frames. DrawRadius rebuilds its quads on each render and carries only its phase over to the next
 * one.
 */
#include "battle/SpriteEffect.h"

#include <array>
#include <cmath>

#include "platform/random.h"

// ---------------------------------------------------------------------------
// SpriteEffect

void SpriteEffect::DestroyWhenTriggerered() { runtime().destroy(node()); }

void SpriteEffect::onStart() {
    sprite = getComponent<eng::AnimatedSprite>();
    eng::AnimatedSprite* s = sprite.get();
    if (s && !isAnimate && !imageName.empty()) s->setSprite(imageName);
    if (isRandomAngle)
        node().setRotation(eng::Quat::fromEulerZ(static_cast<float>(runtime().service<eng::Random>().rangeInt(0, 360))));
    if (isAnimate) {
        // A clip that cannot play would never end: the effect goes at once.
        if (!s) {
            DestroyWhenTriggerered();
        } else {
            // The handler is installed before play, so it is in place for any clip end that play
            // leads to.
            s->setClipEndHandler([this](eng::AnimatedSprite&, const eng::AnimationClip&) { DestroyWhenTriggerered(); });
            if (!s->play(animateName)) DestroyWhenTriggerered();
        }
    }
    timeStamp = time().time();
}

void SpriteEffect::onFrame() {
    // An animated effect is removed by its clip-end handler, so the timer must leave it alone.
    if (isAnimate || duration == 0.0f) return;
    const float t = time().time() - timeStamp;
    if (t < duration) return;
    // Removal goes by game time but alpha drops per frame: at 60 frames a second, a durationFade
    // of 1 ends near alpha 0.4, not 0.
    if (t >= duration + durationFade) runtime().destroy(node());
    alpha -= 0.01f;
    if (eng::AnimatedSprite* s = sprite.get()) s->setColor({1.0f, 1.0f, 1.0f, alpha});
}

// ---------------------------------------------------------------------------
// SpriteAnimateEffect

void SpriteAnimateEffect::DestroyWhenTriggerered() { runtime().destroy(node()); }

void SpriteAnimateEffect::onStart() {
    r = g = b = a = 255.0f;
    sprite = getComponent<eng::AnimatedSprite>();
    if (eng::AnimatedSprite* s = sprite.get()) {
        s->setSprite(imageName);
        if (isAnimate) {
            s->play(animateName);
            s->setClipEndHandler([this](eng::AnimatedSprite&, const eng::AnimationClip&) { DestroyWhenTriggerered(); });
        }
    }
    counter = 0;
    counterFade = 0;
}

void SpriteAnimateEffect::onFrame() {
    counter += 1;
    if (counter >= 60) {
        counter = 0;
        if (duration > 0) {
            duration -= 1;
            // Whole steps remain, so fading has not begun. When duration reaches 0 the code falls
            // through and spends the first durationFade step in the same frame.
            if (duration > 0) return;
        }
        if (duration == 0) {
            if (durationFade > 0) durationFade -= 1;
            // Tested only on every 60th frame. With duration 0 and durationFade up to 5, a reaches
            // 0 at frame 255 and the object goes at frame 300.
            if (durationFade == 0 && a <= 0.0f) runtime().destroy(node());
        }
    }
    if (duration == 0) {
        if (durationFade != 0) counterFade += 1;
        if (a > 0.0f) a -= 1.0f;
        // The components go to the sprite as they are, on the 0-to-1 scale.
        if (!isAnimate)
            if (eng::AnimatedSprite* s = sprite.get()) s->setColor({r, g, b, a});
    }
}

// ---------------------------------------------------------------------------
// DrawRadius

void DrawRadius::onAfterRender() {
    if (!mat) {
        log().error(kNoMaterialError);
        return;
    }
    drawRadar({0.5f, 0.5f}, 0.4f);
}

void DrawRadius::drawRadar(eng::Vec2 center, float radius) {
    constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
    constexpr float kInner = 0.02f;
    // Halved, so the 0.4 passed by onAfterRender gives a band from 0.02 to 0.2 around the centre.
    const float outer = radius * 0.5f;
    // Passed unchanged as components of the 0-to-1 scale.
    const eng::Color color{160.0f, 160.0f, 190.0f, 100.0f};
    eng::Drawing& drawing = runtime().service<eng::Drawing>();
    auto at = [&](float deg, float rad) {
        const double a = static_cast<double>(deg) * kDegToRad;
        return eng::Vec2{center.x + rad * static_cast<float>(std::cos(a)), center.y + rad * static_cast<float>(std::sin(a))};
    };
    float a0 = -static_cast<float>(radarPhase) - 1.0f;
    // Each quad spans one degree, going downward in angle; the 361st covers the same degree as the
    // first.
    for (int i = 0; i <= 360; ++i) {
        const float a1 = a0 - 1.0f;
        corner1 = at(a0, kInner);
        corner2 = at(a0, outer);
        corner3 = at(a1, outer);
        corner4 = at(a1, kInner);
        angle = a0;
        drawing.drawQuad(*mat, std::array<eng::Vec2, 4>{corner1, corner2, corner3, corner4}, color);
        a0 = a1;
    }
    radarPhase += 8;
    // The phase takes the values 0, 8 and so on up to 360; 368 wraps to 0, so a cycle lasts 46
    // renders.
    if (radarPhase > 360) radarPhase = 0;
}
