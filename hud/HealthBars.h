#pragma once
// Two health bars drawn in the immediate-mode GUI pass that a scene may use
// (no code refers to them; a unit's own bar is ProgressBarHealth):
//   - HealthBar rows drawn by a HealthBarManager made from a template;
//   - HealthProgressBar, on a unit, coloured by the unit's health.
// Both draw a border rectangle in borderColor and, over it, the filled part
// in one of their colours, in pixels with y down from the screen's top.

#include <cstdint>
#include <vector>

#include "platform/drawing.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/runtime.h"

class UnitEnemy;
class HealthBarManager;

class HealthBar : public eng::Component {
public:
    std::vector<float> values{1.0f};        // one bar row per element
    eng::Template healthBarManagerPrefab;   // the drawing object's template
    eng::NodeRef healthBarManagerObject;    // made from it
    void onStart() override;
};

class HealthBarManager : public eng::Component {
public:
    std::int32_t pixelOffset = 4;
    std::int32_t barHeight = 5;
    std::int32_t barSpacing = 4;
    std::int32_t borderSize = 1;
    std::vector<eng::Color> colors;  // from the scene
    eng::Color borderColor = eng::Color::white();
    eng::TextureRef baseTexture;     // from the scene
    std::vector<eng::Ref<HealthBar>> display;

    // Registers a bar unless it is registered already.
    void Show(HealthBar& bar);
    void onGui() override;
};

class HealthProgressBar : public eng::Component {
public:
    std::int32_t pixelOffset = 4;
    std::int32_t barHeight = 5;
    std::int32_t barWidth = 50;
    std::int32_t barSpacing = 4;
    std::int32_t borderSize = 1;
    std::vector<eng::Color> colors;  // at least three: full, hurt, nearly dead
    eng::Color borderColor = eng::Color::white();
    eng::TextureRef baseTexture;
    eng::Ref<UnitEnemy> unitEnemy;
    std::int32_t counterTimerStart = 0;
    std::int32_t counterTimerEnd = 0;
    bool isShow = false;

    // The colour by health: 1 strictly between 30 and 60 %, 2 below 30 %,
    // else 0.
    static int colorIndex(float healthPercent);

    void onStart() override;
    void onFrame() override;
    void onGui() override;
};
