#include "hud/ProgressBarHealth.h"

void ProgressBarHealth::keepLevel() {
    if (eng::Sprite* s = sprite.get()) s->node().setRotation(eng::Quat::identity());
}

void ProgressBarHealth::onStart() {
    if (eng::Sprite* s = sprite.get()) {
        // Just above the unit's head and in front of it.
        s->node().setLocalPosition({-0.05f, 0.0f, -4.0f});
        s->node().setRotation(eng::Quat::identity());
    }
}

void ProgressBarHealth::ShowProgress() {
    eng::Sprite* s = sprite.get();
    if (!s || !node().activeInHierarchy()) return;
    const float p = progress;
    s->setScale({10.0f * p, 10.0f, 10.0f});
    if (showsGreen())
        s->setColor(kGreen);
    else if (p >= 0.3f && p < 0.6f)
        s->setColor(kOrange);
    else if (p < 0.3f)
        s->setColor(kRed);
    // Above 1 (more health than full) the colour stays as it was.
}

void ProgressBarHealth::onFrame() {
    // Game time: a paused battle keeps its bars up.
    if (showsGreen() && runtime().time().time() > time) node().setActive(false);
    keepLevel();
}
