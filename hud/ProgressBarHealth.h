#pragma once
// The small health bar an enemy unit carries on a child object. The unit
// writes the health fraction and a hide time, activates the bar and sends it
// "ShowProgress"; the bar scales and colours its sprite, stays level while
// the unit turns, and hides itself once the hide time has passed in game
// time while at least 60 % of health remains. From the first hit that leaves
// less, the bar stays until the unit goes.

#include "battle/BattleHud.h"
#include "platform/ref.h"
#include "platform/runtime.h"
#include "platform/sprites.h"

class ProgressBarHealth : public UnitHealthBar {
public:
    eng::Ref<eng::Sprite> sprite;  // the bar picture, set in the unit's template
    // The unit writes `progress` (health fraction 0..1) and `time` (game
    // time after which a bar showing at least 60 % hides), both declared by
    // UnitHealthBar. progress is full from construction on and never reset
    // by a callback: the unit writes it before the bar's first activation,
    // and that first hit must show what it left. (Inside this class the
    // clock is reached through runtime().time().)

    // Sprite scale (10 x progress, 10, 10) and the colour band of progress.
    void ShowProgress();
    ENG_MESSAGES(ENG_ON(ProgressBarHealth, ShowProgress))

    static constexpr eng::Color kGreen{0.0f, 1.0f, 0.0f, 0.6f};
    static constexpr eng::Color kOrange{1.0f, 0.7f, 0.0f, 0.6f};
    static constexpr eng::Color kRed{1.0f, 0.0f, 0.0f, 0.6f};

    void onStart() override;
    void onFrame() override;

private:
    bool showsGreen() const { return progress >= 0.6f && progress <= 1.0f; }
    void keepLevel();
};
