#pragma once
// Removes an explosion object once its explosion effect or its particles
// are over, as every effect object of the battle goes when its own effect
// ends.

#include "platform/particles.h"
#include "platform/runtime.h"

namespace content::battle {

class EffectLifetime : public eng::Component {
public:
    void onFrame() override {
        if (const auto* effect = node().getComponentInChildren<eng::ExplosionEffect>(true)) {
            if (effect->explodeCount() > 0 && !effect->isExploding()) runtime().destroy(node());
            return;
        }
        if (const auto* ps = node().getComponentInChildren<eng::ParticleSystem>(true)) {
            if (ps->playCount() > 0 && !ps->isAlive()) runtime().destroy(node());
            return;
        }
        runtime().destroy(node());
    }
};

}  // namespace content::battle
