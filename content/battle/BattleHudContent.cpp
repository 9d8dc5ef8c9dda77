#include "content/battle/BattleHudContent.h"

#include <string>

#include "battle/BattleHud.h"
#include "content/battle/BattleArt.h"
#include "content/battle/BattleTemplates.h"
#include "hud/AutoResizePanel.h"
#include "hud/SpriteButton.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/sprites.h"

namespace content::battle {

namespace {

constexpr const char* kHudTag = "CollisionPanel";

// Text sizes in the tower panel: its buttons are 4 units wide ("HELLFIRE
// 100%", "Upgrade 160 $"), and the statistics ("Fire range 1234 > 1357")
// have about 5.5 units beside the panel's rim.
constexpr float kPanelButtonText = 7.0f;
constexpr float kPanelInfoText = 7.0f;
constexpr float kPanelNameText = 8.5f;

struct HudBuilder {
    eng::Runtime& rt;
    eng::Node& camera;

    eng::Node& group(const char* name) { return rt.createNode(name, &camera); }

    eng::Node& sprite(eng::Node& parent, const char* name, const char* frame, bool tagged = false) {
        eng::Node& n = rt.createNode(name, &parent);
        n.addComponent<eng::Sprite>(battleart::hud(), frame);
        if (tagged) n.setTag(kHudTag);
        return n;
    }

    // At the HUD's size of 10, as the layout sizes the labels it scales; the
    // tower panel's labels, which the layout leaves at their own size, are
    // set smaller so that they stay inside the panel and its buttons.
    eng::Node& text(eng::Node& parent, const char* name, const char* shown, float size = 10.0f,
                    eng::TextAnchor anchor = eng::TextAnchor::MiddleCenter) {
        eng::Node& n = rt.createNode(name, &parent);
        auto& t = n.addComponent<eng::TextMesh>(shown);
        t.setScale({size, size, size});
        t.setAnchor(anchor);
        return n;
    }

    // A button: its picture, its collider (the size it has on screen at the
    // HUD's size of 10), its click and the handler it sends to its target on
    // release, or on every held frame.
    SpriteButton& button(eng::Node& parent, const char* name, const char* frame, eng::Vec2 size,
                         const char* message, bool held = false, bool animated = false) {
        eng::Node& n = rt.createNode(name, &parent);
        n.setTag(kHudTag);
        if (animated)
            n.addComponent<eng::AnimatedSprite>(battleart::hud(), battleart::hudClips());
        else
            n.addComponent<eng::Sprite>(battleart::hud(), frame);
        if (animated) n.getComponent<eng::AnimatedSprite>()->setSprite(frame);
        n.addComponent<eng::BoxCollider>(eng::Vec3{size.x, size.y, 0.2f});
        n.addComponent<eng::AudioSource>();
        auto& b = n.addComponent<SpriteButton>();
        b.buttonPressedSound = clip("button_click", 0.2f);
        if (held)
            b.messageNameDown = message;
        else
            b.messageName = message;
        return b;
    }

    // A button whose picture the controller sets: no picture swaps.
    SpriteButton& codeButton(eng::Node& parent, const char* name, const char* frame, const char* message,
                             bool held = false, bool animated = false) {
        SpriteButton& b = button(parent, name, frame, {2.0f, 2.0f}, message, held, animated);
        b.buttonDownSprite.clear();
        b.buttonUpSprite.clear();
        b.buttonPressedSprite.clear();
        return b;
    }

    eng::Node& blocker(eng::Node& parent, const char* name, eng::Vec3 local) {
        eng::Node& n = rt.createNode(name, &parent);
        n.setTag(kHudTag);
        n.setLocalPosition(local);
        n.addComponent<eng::BoxCollider>(eng::Vec3{1.0f, 1.0f, 0.0f});
        return n;
    }
};

}  // namespace

eng::Node& buildBattleHud(eng::Runtime& rt) {
    eng::Node& cam = rt.createNode("Panel Camera");
    cam.setTag("PanelCamera");
    cam.setLocalPosition({kHudX, 0.0f, 0.0f});
    auto& camera = cam.addComponent<eng::Camera>();
    camera.setOrthographicSize(kHudSize);
    camera.setNearClip(0.3f);
    camera.setFarClip(100.0f);
    camera.setDepth(1.0f);
    camera.setCullingMask(kHudLayerMask);
    // In order: effects, voice, music, the towers' sounds.
    for (int i = 0; i < 4; ++i) cam.addComponent<eng::AudioSource>();

    HudBuilder hud{rt, cam};

    // Tower panel.
    eng::Node& right = hud.group("PanelRight");
    eng::Node& background = hud.sprite(right, "RightBackground", "panel_right", true);
    background.addComponent<eng::BoxCollider>(eng::Vec3{6.8f, 20.0f, 0.0f});
    hud.blocker(background, "ColliderRightPanel", {0.3f, 0.0f, 0.0f});
    hud.sprite(right, "Plate", "panel_plate");
    const eng::Vec2 panelButton{4.0f, 1.3f};
    struct PanelRow {
        const char* button;
        const char* message;
        const char* label;
        const char* shown;
    };
    const PanelRow rows[] = {
        {"Button_Sale", "ButtonClick_Sale", "labelSale", "Sell"},
        {"Button_Upgrade", "ButtonClick_Upgrade", "labelUpgrade", "Upgrade"},
        {"Button_Activate", "ButtonClick_Activate", "labelActivate", "HELLFIRE"},
        {"Button_Nearest", "ButtonClick_Nearest", "labelNearest", "Nearest"},
        {"Button_Strong", "ButtonClick_Strong", "labelStrong", "Strongest"},
        {"Button_Weak", "ButtonClick_Weak", "labelWeak", "Weakest"},
    };
    for (const PanelRow& row : rows) {
        SpriteButton& b = hud.button(right, row.button, "panel_button_up", panelButton, row.message);
        b.buttonDownSprite = "panel_button_down";
        b.buttonUpSprite = "panel_button_up";
        b.buttonPressedSprite = "panel_button_up";
        hud.text(right, row.label, row.shown, kPanelButtonText);
    }
    hud.sprite(right, "progressUpgrade", "progressbarUpgrade1");
    hud.sprite(right, "progressUpgradeBorder", "progressbarUpgradeBorder");
    // The name and the statistics start at the panel's left and run right,
    // whatever their length.
    hud.text(right, "labelTowerInfo", "", kPanelInfoText, eng::TextAnchor::MiddleLeft);
    hud.text(right, "labelTowerName", "", kPanelNameText, eng::TextAnchor::MiddleLeft);

    // Settings panel; its background takes presses between its buttons.
    eng::Node& settings = hud.group("PanelSetting");
    eng::Node& settingBack = hud.sprite(settings, "SettingPanel", "panel_settings", true);
    settingBack.addComponent<eng::BoxCollider>(eng::Vec3{12.0f, 17.0f, 0.0f});
    struct SettingRow {
        const char* button;
        const char* message;
        const char* label;
        const char* shown;
    };
    const SettingRow settingRows[] = {
        {"ButtonGetMoney", "ButtonClick_GetMoney", "labelGetMoney", "+100 $"},
        {"ButtonGetHealth", "ButtonClick_GetHealth", "labelGetHealth", "+10 Health"},
        {"ButtonResumeGame", "ButtonClick_OPTIONS", "labelResumeGame", "Resume"},
        {"ButtonRestartLevel", "ButtonClick_RestartLevel", "labelRestartLevel", "Restart"},
        {"Music_Button", "ButtonClick_Music", "labelMusic", "Music ON"},
        {"Sound_Button", "ButtonClick_Sound", "labelSound", "Sound ON"},
        {"ButtonExitGame", "ButtonClick_ExitGame", "labelExitGame", "Exit"},
        {"ButtonExitGameSave", "ButtonClick_ExitGameSave", "labelExitGameSave", "Save game"},
    };
    for (const SettingRow& row : settingRows) {
        hud.button(settings, row.button, "button_up", {5.0f, 2.0f}, row.message);
        hud.text(settings, row.label, row.shown);
    }

    // Bottom bar: border, commands, build buttons with their prices.
    eng::Node& down = hud.group("PanelDown");
    eng::Node& border = hud.sprite(down, "downBorder", "bar_down");
    border.getComponent<eng::Sprite>()->setScale({2.0f * 13.4f, 1.0f, 1.0f});
    hud.blocker(border, "ColliderDownPanel", {0.0f, 0.0f, 0.05f});
    hud.codeButton(down, "Button_Options", "btn_options", "ButtonClick_OPTIONS", false, true)
        .getComponent<eng::AnimatedSprite>()
        ->setDefaultClip("btn_options_blink");
    hud.codeButton(down, "Button_Speed", "btn_speed", "ButtonClick_SPEED");
    hud.codeButton(down, "Button_Pause", "btn_pause", "ButtonClick_PAUSE");
    // The restart plays the wave button's blink until the first wave is called.
    hud.codeButton(down, "Button_Wave", "btn_wave", "ButtonClick_WAVE", false, true)
        .getComponent<eng::AnimatedSprite>()
        ->setDefaultClip("btn_wave_blink");
    struct BuildButton {
        const char* button;
        const char* icon;
        const char* message;
        const char* label;
        const char* price;
    };
    // The nitrogen button shows the "tower4" pictures and the lightning
    // button the "tower3" ones.
    const BuildButton build[] = {
        {"Button_MachineGun", "tower1_icon_active", "ButtonClick_TOWER_MACHINE_GUN", "label_MachineGun", "20"},
        {"Button_RocketLauncher", "tower2_icon_active", "ButtonClick_TOWER_ROCKET_LAUNCHER", "label_RocketLauncher",
         "50"},
        {"Button_Nitrogen", "tower4_icon_active", "ButtonClick_TOWER_NITROGEN", "label_Nitrogen", "30"},
        {"Button_Lightning", "tower3_icon_active", "ButtonClick_TOWER_LIGHTNING", "label_Lightning", "60"},
        {"Button_Flamethrower", "tower5_icon_active", "ButtonClick_TOWER_FLAMETHROWER", "label_Flamethrower", "120"},
        {"Button_Howitzer", "tower6_icon_active", "ButtonClick_TOWER_HOWITZER", "label_Howitzer", "200"},
    };
    // Drag-to-build needs the type set while the press is held.
    for (const BuildButton& b : build) {
        hud.codeButton(down, b.button, b.icon, b.message, true);
        hud.text(down, b.label, b.price);
    }

    // Top bar.
    eng::Node& up = hud.group("PanelUp");
    eng::Node& upBar = hud.sprite(up, "UpPanel", "bar_up");
    upBar.getComponent<eng::Sprite>()->setScale({2.0f * 13.4f, 1.0f, 1.0f});
    hud.blocker(upBar, "ColliderUpPanel", {0.0f, 0.0f, 0.05f});
    hud.text(up, "Label_Health", "Health");
    hud.text(up, "Label_Info", "");
    hud.text(up, "Label_Money", "0$");
    hud.text(up, "Label_Wave", "Wave");
    hud.text(up, "Label_Time", "");

    // The HUD camera shows the HUD alone, the main camera all but the HUD.
    setLayerInSubtree(cam, kHudLayer);

    // The layout comes last on the camera object, once its objects exist.
    cam.addComponent<AutoResizePanel>();
    return cam;
}

}  // namespace content::battle
