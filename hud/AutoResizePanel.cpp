/*
 * Places and sizes the battle's HUD for the current view of the panel camera. Set-up looks the
 * scene's objects up by name, records the starting half-width in WSave and lays everything out
 * once; UpdatePanel can then be called again to fit a changed view. Each pass first refreshes the
 * half-height H and half-width W, which the four lay methods and their placement helpers read.
 * Positions are computed afresh from constants, so repeating a pass does not add up. A part whose
 * object is missing is skipped by every helper.
 */
#include "hud/AutoResizePanel.h"

#include <utility>

#include "battle/gameEngine.h"
#include "hud/AspectRatio.h"
#include "hud/SpriteButton.h"
#include "platform/physics.h"
#include "platform/sprites.h"
#include "playerdata/VornAdsHelper.h"

namespace {

// Text is committed after its node has moved or been rescaled; nodes without a text mesh are left
// alone.
void commitIfText(eng::Node& n) {
    if (eng::TextMesh* t = n.getComponent<eng::TextMesh>()) t->commit();
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up.

void AutoResizePanel::findParts() {
    // Pairs each scene name with the member that holds the object. The strings must match the
    // scene's names exactly, including the mixed label, label_ and Label_ prefixes.
    std::pair<const char*, HudPart*> parts[] = {
        {"RightBackground", &RightBackground}, {"Plate", &Plate}, {"Button_Sale", &Button_Sale},
        {"Button_Upgrade", &Button_Upgrade}, {"Button_Activate", &Button_Activate},
        {"Button_Nearest", &Button_Nearest}, {"Button_Strong", &Button_Strong}, {"Button_Weak", &Button_Weak},
        {"progressUpgrade", &progressUpgrade}, {"progressUpgradeBorder", &progressUpgradeBorder},
        {"labelTowerInfo", &labelTowerInfo}, {"labelTowerName", &labelTowerName}, {"labelSale", &labelSale},
        {"labelUpgrade", &labelUpgrade}, {"labelActivate", &labelActivate}, {"labelNearest", &labelNearest},
        {"labelStrong", &labelStrong}, {"labelWeak", &labelWeak}, {"ColliderRightPanel", &ColliderRightPanel},
        {"SettingPanel", &SettingPanel}, {"ButtonGetMoney", &ButtonGetMoney}, {"ButtonGetHealth", &ButtonGetHealth},
        {"ButtonResumeGame", &ButtonResumeGame}, {"ButtonRestartLevel", &ButtonRestartLevel},
        {"Music_Button", &Music_Button}, {"Sound_Button", &Sound_Button}, {"ButtonExitGame", &ButtonExitGame},
        {"ButtonExitGameSave", &ButtonExitGameSave}, {"labelGetMoney", &labelGetMoney},
        {"labelGetHealth", &labelGetHealth}, {"labelResumeGame", &labelResumeGame},
        {"labelRestartLevel", &labelRestartLevel}, {"labelMusic", &labelMusic}, {"labelSound", &labelSound},
        {"labelExitGame", &labelExitGame}, {"labelExitGameSave", &labelExitGameSave}, {"downBorder", &downBorder},
        {"Button_Options", &Button_Options}, {"Button_Speed", &Button_Speed}, {"Button_Pause", &Button_Pause},
        {"Button_Wave", &Button_Wave}, {"Button_MachineGun", &Button_MachineGun},
        {"Button_RocketLauncher", &Button_RocketLauncher}, {"Button_Nitrogen", &Button_Nitrogen},
        {"Button_Lightning", &Button_Lightning}, {"Button_Flamethrower", &Button_Flamethrower},
        {"Button_Howitzer", &Button_Howitzer}, {"label_MachineGun", &label_MachineGun},
        {"label_RocketLauncher", &label_RocketLauncher}, {"label_Nitrogen", &label_Nitrogen},
        {"label_Lightning", &label_Lightning}, {"label_Flamethrower", &label_Flamethrower},
        {"label_Howitzer", &label_Howitzer}, {"ColliderDownPanel", &ColliderDownPanel}, {"UpPanel", &UpPanel},
        {"Label_Health", &Label_Health}, {"Label_Info", &Label_Info}, {"Label_Money", &Label_Money},
        {"Label_Wave", &Label_Wave}, {"Label_Time", &Label_Time}, {"ColliderUpPanel", &ColliderUpPanel},
    };
    for (auto& [name, part] : parts) {
        part->object = runtime().findByName(name);
        // The scene must provide every one; a missing one is left out of the
        // layout rather than taking the battle down.
        if (!part->object) log().error(std::string("AutoResizePanel: the scene has no HUD object \"") + name + "\"");
    }
}

// Changes the depth alone, so x and y stay where the scene or an earlier layout put them.
void AutoResizePanel::keepPlaceAtDepth(HudPart& part, float z) {
    eng::Node* n = part.object.get();
    if (!n) return;
    const eng::Vec3 p = n->localPosition();
    n->setLocalPosition({p.x, p.y, z});
}

// The order matters: the parts must be found before the reward buttons are wired and given their
// depths, and the panel depths and WSave must be set before UpdatePanel, whose placements read
// them.
void AutoResizePanel::onCreate() {
    eng::Runtime& rt = runtime();
    // 1.
    if (eng::Node* ads = rt.findByTag(VornAdsHelper::kTag)) VornAdsHelperComponent = ads->getComponent<VornAdsHelper>();
    // 2.
    panelCamera = eng::Camera::byTag(rt, "PanelCamera");
    findParts();
    // 3. The reward buttons talk to the controller.
    if (eng::Node* engine = rt.findByTag("Engine")) {
        gEngine = engine->getComponent<gameEngine>();
        // A reward button that is missing, or has no SpriteButton, is passed over. With no
        // "Engine" object this whole step is skipped and the buttons keep the target they had.
        for (HudPart* part : {&ButtonGetHealth, &ButtonGetMoney})
            if (eng::Node* n = part->object.get())
                if (SpriteButton* b = n->getComponent<SpriteButton>()) b->targetObject = *engine;
    }
    // 4.
    keepPlaceAtDepth(ButtonGetMoney, -0.1f);
    keepPlaceAtDepth(ButtonGetHealth, -0.1f);
    keepPlaceAtDepth(labelGetMoney, -0.2f);
    keepPlaceAtDepth(labelGetHealth, -0.2f);
    // 5.
    Z_SETTING_PANEL = Z_SHOWN;
    Z_RIGHT_PANEL = Z_SHOWN;
    // The half-width at start-up, the reference for every x given in world units. The placements
    // divide by it, so it has to be set before the first layout.
    if (const eng::Camera* cam = panelCamera.get()) WSave = cam->orthographicSize() * cam->aspect();
    // 6.
    UpdatePanel();
}

// ---------------------------------------------------------------------------
// Placements.

void AutoResizePanel::setPosPanelStatic(HudPart& part, float x, float y, float z) {
    // Here x is in world units of the starting view and y is a fraction of the half-height. With
    // WSave 16, an x of 12.8 stays at 12.8 while W is 16 and becomes 16 when W grows to 20: four
    // fifths of the way to the edge in both cases.
    eng::Node* n = part.object.get();
    if (!n) return;
    n->setLocalPosition({x * W / WSave, y * H, z});
    commitIfText(*n);
}

// Places the part as the shorter overload does, then scales it with the half-height; w and h
// stretch it relative to H. Text is scaled and committed and the method ends there, while for
// other parts the sprite and the touch box are sized separately.
void AutoResizePanel::setPosPanelStatic(HudPart& part, float x, float y, float z, float w, float h) {
    eng::Node* n = part.object.get();
    if (!n) return;
    n->setLocalPosition({x * W / WSave, y * H, z});
    const eng::Vec3 scale{H * w, H * h, H};
    if (eng::TextMesh* t = n->getComponent<eng::TextMesh>()) {
        t->setScale(scale);
        t->commit();
        return;
    }
    if (eng::Sprite* s = n->getComponent<eng::Sprite>()) s->setScale(scale);
    if (eng::BoxCollider* box = n->getComponent<eng::BoxCollider>()) {
        // The scene's box size is kept on the first pass, and later passes scale from that copy.
        // Scaling the box's current size instead would compound with each layout.
        if (part.sizeBoxCollider.x == 0.0f && part.sizeBoxCollider.y == 0.0f) part.sizeBoxCollider = box->size();
        // The kept size applies as it is at H = 10; at H = 12 the box is 1.2 times as large. w and
        // h do not affect it.
        box->setSize({H / 10.0f * part.sizeBoxCollider.x, H / 10.0f * part.sizeBoxCollider.y, 0.0f});
    }
}

// Unlike setPosPanelStatic, x is a fraction of the current half-width here, so 1 would be the
// right edge whatever the starting view was.
void AutoResizePanel::setPosPanel(HudPart& part, float x, float y, float z) {
    eng::Node* n = part.object.get();
    if (!n) return;
    n->setLocalPosition({x * W, y * H, z});
    commitIfText(*n);
}

// A missing helper counts as no advert, which selects the six-row settings panel.
bool AutoResizePanel::advertLoaded() const {
    const VornAdsHelper* ads = VornAdsHelperComponent.get();
    return ads && ads->LoadedAdsStatus == VornAdsHelper::VORN_ADS_STATUS::SUCCESS_LOAD;
}

// ---------------------------------------------------------------------------
// The layout.

void AutoResizePanel::layTowerPanel() {
    const float ZR = Z_RIGHT_PANEL;
    // The right edge of the starting view is at x = WSave, so the column's centre starts 3.2 units
    // inside it. That margin stretches with the width: with WSave 16 it is 3.2 at first and 4 when
    // W is 20.
    const float R = WSave - 3.2f;
    // Depth falls in steps of 0.1 from the background to the buttons and then to their labels.
    // Each button and its label share x and y, so the two must be changed together.
    setPosPanelStatic(RightBackground, R - 0.5f, 0.0f, ZR);
    setPosPanelStatic(Plate, R, 0.5648528f, ZR - 0.1f);
    setPosPanelStatic(Button_Sale, R, 0.25f, ZR - 0.1f);
    setPosPanelStatic(progressUpgrade, R - 0.08f, 0.12f, ZR - 0.1f);
    setPosPanelStatic(progressUpgradeBorder, R - 0.08f, 0.12f, ZR - 0.2f);
    setPosPanelStatic(Button_Upgrade, R, -0.02f, ZR - 0.1f);
    setPosPanelStatic(Button_Activate, R, -0.19f, ZR - 0.1f);
    setPosPanelStatic(Button_Nearest, R, -0.37f, ZR - 0.1f);
    setPosPanelStatic(Button_Strong, R, -0.53f, ZR - 0.1f);
    setPosPanelStatic(Button_Weak, R, -0.69f, ZR - 0.1f);
    setPosPanelStatic(labelTowerInfo, R - 3.0f, 0.5f, ZR - 0.2f);
    setPosPanelStatic(labelTowerName, R - 3.0f, 0.65f, ZR - 0.2f);
    setPosPanelStatic(labelSale, R, 0.25f, ZR - 0.2f);
    setPosPanelStatic(labelUpgrade, R, -0.02f, ZR - 0.2f);
    setPosPanelStatic(labelActivate, R, -0.19f, ZR - 0.2f);
    setPosPanelStatic(labelNearest, R, -0.37f, ZR - 0.2f);
    setPosPanelStatic(labelStrong, R, -0.53f, ZR - 0.2f);
    setPosPanelStatic(labelWeak, R, -0.69f, ZR - 0.2f);
}

void AutoResizePanel::laySettingsPanel() {
    const float ZS = Z_SETTING_PANEL;
    setPosPanelStatic(SettingPanel, 0.0f, 0.0f, ZS);
    struct Row {
        HudPart* button;
        HudPart* label;
        float y;
    };
    // With an advert loaded, the two reward rows join the panel: eight rows about 0.2 apart, with
    // buttons at 0.9 of full height to fit. Otherwise six full-height rows are spread 0.26 apart.
    if (advertLoaded()) {
        const Row rows[] = {
            {&ButtonGetMoney, &labelGetMoney, 0.7f},         {&ButtonGetHealth, &labelGetHealth, 0.5f},
            {&ButtonResumeGame, &labelResumeGame, 0.3f},     {&ButtonRestartLevel, &labelRestartLevel, 0.1f},
            {&Music_Button, &labelMusic, -0.1f},             {&Sound_Button, &labelSound, -0.3f},
            {&ButtonExitGame, &labelExitGame, -0.5f},        {&ButtonExitGameSave, &labelExitGameSave, -0.71f},
        };
        for (const Row& row : rows) {
            setPosPanelStatic(*row.button, 0.0f, row.y, ZS - 0.1f, 1.0f, 0.9f);
            setPosPanelStatic(*row.label, 0.0f, row.y, ZS - 0.2f, 1.0f, 1.0f);
        }
        // The labels sit 0.2 world units above their buttons.
        for (const Row& row : rows) {
            // This nudge is in world units and does not scale with H. It starts from the position
            // the loop above has just set, so it does not pile up over repeated layouts.
            if (eng::Node* n = row.label->object.get()) {
                const eng::Vec3 p = n->localPosition();
                n->setLocalPosition({p.x, p.y + 0.2f, p.z});
            }
        }
        return;
    }
    // The reward parts get no row and no new scale here; their x and y stay as they are, at fixed
    // depths that do not follow Z_SETTING_PANEL.
    keepPlaceAtDepth(ButtonGetMoney, -0.1f);
    keepPlaceAtDepth(ButtonGetHealth, -0.1f);
    keepPlaceAtDepth(labelGetMoney, -0.2f);
    keepPlaceAtDepth(labelGetHealth, -0.2f);
    const Row rows[] = {
        {&ButtonResumeGame, &labelResumeGame, 0.65f}, {&ButtonRestartLevel, &labelRestartLevel, 0.39f},
        {&Music_Button, &labelMusic, 0.13f},          {&Sound_Button, &labelSound, -0.13f},
        {&ButtonExitGame, &labelExitGame, -0.39f},    {&ButtonExitGameSave, &labelExitGameSave, -0.65f},
    };
    for (const Row& row : rows) {
        setPosPanelStatic(*row.button, 0.0f, row.y, ZS - 0.1f, 1.0f, 1.0f);
        setPosPanelStatic(*row.label, 0.0f, row.y, ZS - 0.2f, 1.0f, 1.0f);
    }
}

void AutoResizePanel::layBottomBar() {
    setPosPanel(downBorder, 0.0f, Y_DOWN_PANEL, 1.1f);
    // The four control buttons run leftwards from 1 unit inside the right edge, 2.5 apart. With
    // WSave 16 they start at 15, 12.5, 10 and 7.5.
    const float f = WSave - 1.0f;
    setPosPanelStatic(Button_Options, f, Y_DOWN_PANEL, 1.0f, 1.0f, 1.0f);
    setPosPanelStatic(Button_Speed, f - 2.5f, Y_DOWN_PANEL, 1.0f, 1.0f, 1.0f);
    setPosPanelStatic(Button_Pause, f - 5.0f, Y_DOWN_PANEL, 1.0f, 1.0f, 1.0f);
    setPosPanelStatic(Button_Wave, f - 7.5f, Y_DOWN_PANEL, 1.0f, 1.0f, 1.0f);
    // The tower buttons run rightwards from 1.5 units inside the left edge, which is at -WSave.
    // With WSave 16 the six go from -14.5 to -2, clear of the control buttons, which begin at 7.5.
    const float g = 1.5f - WSave;
    HudPart* buttons[] = {&Button_MachineGun, &Button_RocketLauncher, &Button_Nitrogen,
                          &Button_Lightning,  &Button_Flamethrower,   &Button_Howitzer};
    // Paired with the buttons by index, so both arrays must keep the same order.
    HudPart* labels[] = {&label_MachineGun, &label_RocketLauncher, &label_Nitrogen,
                         &label_Lightning,  &label_Flamethrower,   &label_Howitzer};
    const float labelY = Y_DOWN_PANEL - 0.04f;
    for (int i = 0; i < 6; ++i) {
        const float x = g + 2.5f * static_cast<float>(i);
        setPosPanelStatic(*buttons[i], x, Y_DOWN_PANEL, 1.0f, 1.0f, 1.0f);
        setPosPanelStatic(*labels[i], x, labelY, 0.5f, 1.0f, 1.0f);
    }
}

void AutoResizePanel::layTopBar() {
    setPosPanel(UpPanel, 0.0f, Y_UP_PANEL, 1.1f);
    const float y = Y_UP_PANEL + 0.04f;
    // These x values are fixed offsets from the centre, not measured from an edge as in the bottom
    // bar. They hold exactly in the starting view and stretch by W / WSave afterwards.
    setPosPanelStatic(Label_Money, -11.37742f, y, 0.5f);
    setPosPanelStatic(Label_Health, -7.033315f, y, 0.5f);
    setPosPanelStatic(Label_Wave, -1.034311f, y, 0.5f);
    setPosPanelStatic(Label_Info, 7.44704f, y, 0.5f);
    setPosPanelStatic(Label_Time, 13.2f, y, 0.5f);
}

void AutoResizePanel::UpdatePanel() {
    const eng::Camera* cam = panelCamera.get();
    // Without a camera there is no view to measure, so the previous layout stays in place.
    if (!cam) return;
    // 1.
    H = cam->orthographicSize();
    // The orthographic size is half the view's height, so times the aspect it gives half the
    // width. Both must be fresh before the lay methods run.
    W = H * cam->aspect();
    // 2 to 6.
    layTowerPanel();
    laySettingsPanel();
    layBottomBar();
    layTopBar();
    // 7. The touch blockers (their positions are the scene's).
    auto size = [](HudPart& part, eng::Vec3 s) {
        if (eng::Node* n = part.object.get())
            if (eng::BoxCollider* box = n->getComponent<eng::BoxCollider>()) box->setSize(s);
    };
    // W and H are half sizes, so 2 * W spans the full width, and H / 10 * 20 below spans the full
    // height. At H = 10 the bars' boxes are 1.8 high and the right panel's is 6.8 wide.
    size(ColliderDownPanel, {2.0f * W, H / 10.0f * 1.8f, 0.0f});
    size(ColliderUpPanel, {2.0f * W, H / 10.0f * 1.8f, 0.0f});
    size(ColliderRightPanel, {H / 10.0f * 6.8f, H / 10.0f * 20.0f, 0.0f});
}

// For example, 1920 by 1080 gives "(16.0, 9.0)", and a zero or negative size gives "(0.0, 0.0)".
std::string AutoResizePanel::AspectRatioText(int width, int height) const {
    return AspectRatio::Format(AspectRatio::GetAspectRatio(width, height));
}
