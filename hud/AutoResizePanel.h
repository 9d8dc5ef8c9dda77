#pragma once
// The battle HUD fitted to any screen, on the HUD camera object (tag
// "PanelCamera"): the tower panel on the right, the settings panel in the
// middle, the command and build buttons along the bottom, the status labels
// along the top. Buttons and labels scale with the HUD camera's orthographic
// size; the touch-blocking colliders of the three bars are sized to the
// screen; the tower panel and the settings panel are shown and hidden by
// depth alone (1.2 shown, -1 hidden, behind the HUD camera).
//
// Everything is laid out once when the layout is created and again on every
// UpdatePanel: the controller calls it when it shows or hides a panel, the
// rewarded adverts when an advert becomes available or has been shown, the
// zoom after every zoom step. The settings panel has eight rows (get money
// and get health on top) while an advert counts as loaded, six otherwise.
//
// Fixed x positions are world units at the aspect the HUD was created with
// and scale by W / WSave; y positions are fractions of the HUD camera's
// half-height H.

#include <string>

#include "battle/BattleHud.h"
#include "platform/camera.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/runtime.h"

class gameEngine;
class VornAdsHelper;

class AutoResizePanel : public BattleHudLayout {
public:
    // One HUD object found by name, with the size its box collider had
    // before the layout first resized it (0, 0, 0 until then).
    struct HudPart {
        eng::NodeRef object;
        eng::Vec3 sizeBoxCollider{};
    };

    static constexpr float Y_DOWN_PANEL = -0.91f;  // bottom bar, fraction of H
    static constexpr float Y_UP_PANEL = 0.89f;     // top bar, fraction of H

    eng::Ref<eng::Camera> panelCamera;
    float H = 0.0f;      // the HUD camera's orthographic size (half the visible height)
    float W = 0.0f;      // H times its aspect (half the visible width)
    float WSave = 0.0f;  // H times aspect when the layout was created
    eng::Ref<VornAdsHelper> VornAdsHelperComponent;  // none without an object tagged "VornAds"
    eng::Ref<gameEngine> gEngine;

    // Tower panel.
    HudPart RightBackground, Plate, Button_Sale, Button_Upgrade, Button_Activate, Button_Nearest, Button_Strong,
        Button_Weak, progressUpgrade, progressUpgradeBorder;
    HudPart labelTowerInfo, labelTowerName, labelSale, labelUpgrade, labelActivate, labelNearest, labelStrong,
        labelWeak;
    HudPart ColliderRightPanel;
    // Settings panel.
    HudPart SettingPanel, ButtonGetMoney, ButtonGetHealth, ButtonResumeGame, ButtonRestartLevel, Music_Button,
        Sound_Button, ButtonExitGame, ButtonExitGameSave;
    HudPart labelGetMoney, labelGetHealth, labelResumeGame, labelRestartLevel, labelMusic, labelSound, labelExitGame,
        labelExitGameSave;
    // Bottom bar.
    HudPart downBorder, Button_Options, Button_Speed, Button_Pause, Button_Wave, Button_MachineGun,
        Button_RocketLauncher, Button_Nitrogen, Button_Lightning, Button_Flamethrower, Button_Howitzer;
    HudPart label_MachineGun, label_RocketLauncher, label_Nitrogen, label_Lightning, label_Flamethrower,
        label_Howitzer;
    HudPart ColliderDownPanel;
    // Top bar.
    HudPart UpPanel;
    HudPart Label_Health, Label_Info, Label_Money, Label_Wave, Label_Time;
    HudPart ColliderUpPanel;

    // Lays the whole HUD out again.
    void UpdatePanel() override;
    // The screen's shape for the battle's win report (AspectRatio).
    std::string AspectRatioText(int width, int height) const override;

    // Placements (local positions). The plain form puts a sprite or a text
    // at (x * W / WSave, y * H, z); the scaling form also sets its own scale
    // to (H * w, H * h, H) and sizes its box collider to H / 10 times the
    // size it had first; setPosPanel puts a full-width strip at
    // (x * W, y * H, z). Text placements commit the text.
    void setPosPanelStatic(HudPart& part, float x, float y, float z);
    void setPosPanelStatic(HudPart& part, float x, float y, float z, float w, float h);
    void setPosPanel(HudPart& part, float x, float y, float z);

    // Whether the settings panel shows its two advert rows.
    bool advertLoaded() const;

    void onCreate() override;

private:
    void findParts();
    void layTowerPanel();
    void laySettingsPanel();
    void layBottomBar();
    void layTopBar();
    static void keepPlaceAtDepth(HudPart& part, float z);
};
