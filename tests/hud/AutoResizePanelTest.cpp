// The battle HUD's layout on map 1's scene at 4:3, 16:9 and 19.5:9, with
// and without a loaded advert, after a screen change and a zoom.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/gameEngine.h"
#include "content/GameContent.h"
#include "content/PlayerDataTemplate.h"
#include "content/battle/BattleScene.h"
#include "hud/AutoResizePanel.h"
#include "hud/SpriteButton.h"
#include "platform/application.h"
#include "platform/headless.h"
#include "platform/physics.h"
#include "platform/runtime.h"
#include "platform/sprites.h"
#include "playerdata/DataManager.h"
#include "playerdata/VornAdsHelper.h"
#include "tests/platform/callback_errors.h"
#include "tests/platform/services_temp_dir.h"

namespace {

class HudLayoutTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (rt_) td_test::expectNoCallbackErrors(rt_->log());
        driver_.reset();
        rt_.reset();
    }

    // Map 1's battle on a screen of width x height pixels; with `advert`, the
    // scene's rewarded-advert object counts its advert as loaded, without
    // it the scene has no such object.
    void load(int width, int height, bool advert = false) {
        TearDown();
        eng::HeadlessOptions options;
        options.dataDir = dir_.path();
        options.screenWidth = width;
        options.screenHeight = height;
        rt_ = std::make_unique<eng::HeadlessRuntime>(options);
        content::registerGameContent(*rt_);
        ASSERT_NE(DataManager::FindOrCreate(*rt_, content::playerDataTemplate()), nullptr);
        rt_->registerScene("Battle", [advert](eng::Runtime& rt) {
            content::battle::buildBattleScene(rt, 1);
            eng::Node* ads = rt.findByTag(VornAdsHelper::kTag);
            ASSERT_NE(ads, nullptr);
            if (advert)
                ads->getComponent<VornAdsHelper>()->LoadedAdsStatus = VornAdsHelper::VORN_ADS_STATUS::SUCCESS_LOAD;
            else
                ads->setActive(false);
        });
        rt_->loadSceneNow("Battle");
        driver_ = std::make_unique<eng::HeadlessDriver>(*rt_);
        driver_->step();
        layout_ = rt_->findByTag("PanelCamera")->getComponent<AutoResizePanel>();
        ASSERT_NE(layout_, nullptr);
    }

    eng::Vec3 at(const char* name) { return rt_->findByName(name)->localPosition(); }
    eng::Vec3 colliderSize(const char* name) { return rt_->findByName(name)->getComponent<eng::BoxCollider>()->size(); }
    eng::Vec3 spriteScale(const char* name) { return rt_->findByName(name)->getComponent<eng::Sprite>()->scale(); }
    eng::Vec3 textScale(const char* name) { return rt_->findByName(name)->getComponent<eng::TextMesh>()->scale(); }

    td_test::TempDir dir_;
    std::unique_ptr<eng::HeadlessRuntime> rt_;
    std::unique_ptr<eng::HeadlessDriver> driver_;
    AutoResizePanel* layout_ = nullptr;
};

}  // namespace

TEST_F(HudLayoutTest, FitsFourByThreeSixteenByNineAndNineteenPointFiveByNine) {
    struct Screen {
        int width, height;
    };
    for (const Screen s : {Screen{1024, 768}, Screen{1920, 1080}, Screen{2340, 1080}}) {
        load(s.width, s.height);
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        const float H = 10.0f;
        const float W = H * (static_cast<float>(s.width) / static_cast<float>(s.height));
        EXPECT_EQ(layout_->H, H);
        EXPECT_EQ(layout_->W, W);
        EXPECT_EQ(layout_->WSave, W);
        // The tower panel's column stands 3.2 units left of the right edge,
        // hidden behind the camera since the controller hid it.
        const float R = W - 3.2f;
        EXPECT_EQ(at("RightBackground"), (eng::Vec3{(R - 0.5f) * W / W, 0.0f, -1.0f}));
        EXPECT_EQ(at("Button_Sale"), (eng::Vec3{R * W / W, 0.25f * H, -1.1f}));
        EXPECT_EQ(at("labelTowerName"), (eng::Vec3{(R - 3.0f) * W / W, 0.65f * H, -1.2f}));
        // Command buttons from 1 unit left of the right edge, build buttons
        // from 1.5 units right of the left edge, 2.5 apart.
        const float y = -0.91f * H;
        EXPECT_EQ(at("Button_Options"), (eng::Vec3{(W - 1.0f) * W / W, y, 1.0f}));
        EXPECT_EQ(at("Button_Wave"), (eng::Vec3{(W - 1.0f - 7.5f) * W / W, y, 1.0f}));
        EXPECT_EQ(at("Button_MachineGun"), (eng::Vec3{(1.5f - W) * W / W, y, 1.0f}));
        EXPECT_EQ(at("Button_Howitzer"), (eng::Vec3{(1.5f - W + 12.5f) * W / W, y, 1.0f}));
        EXPECT_EQ(at("label_Howitzer").y, -0.95000005f * H);
        EXPECT_EQ(at("label_Howitzer").z, 0.5f);
        EXPECT_EQ(spriteScale("Button_Pause"), (eng::Vec3{10.0f, 10.0f, 10.0f}));
        EXPECT_EQ(textScale("label_Nitrogen"), (eng::Vec3{10.0f, 10.0f, 10.0f}));
        // Full-width strips and the top labels.
        EXPECT_EQ(at("downBorder"), (eng::Vec3{0.0f, y, 1.1f}));
        EXPECT_EQ(at("UpPanel"), (eng::Vec3{0.0f, 0.89f * H, 1.1f}));
        EXPECT_EQ(at("Label_Money"), (eng::Vec3{-11.37742f * W / W, (0.89f + 0.04f) * H, 0.5f}));
        EXPECT_EQ(at("Label_Time").x, 13.2f * W / W);
        // Touch blockers: the bars across the screen, the tower panel's column.
        EXPECT_EQ(colliderSize("ColliderDownPanel"), (eng::Vec3{2.0f * W, H / 10.0f * 1.8f, 0.0f}));
        EXPECT_EQ(colliderSize("ColliderUpPanel"), (eng::Vec3{2.0f * W, H / 10.0f * 1.8f, 0.0f}));
        EXPECT_EQ(colliderSize("ColliderRightPanel"), (eng::Vec3{H / 10.0f * 6.8f, H / 10.0f * 20.0f, 0.0f}));
        // Without an advert: six settings rows, the reward buttons out of view.
        EXPECT_EQ(at("ButtonResumeGame"), (eng::Vec3{0.0f, 0.65f * H, -1.1f}));
        EXPECT_EQ(at("labelExitGameSave"), (eng::Vec3{0.0f, -0.65f * H, -1.2f}));
        EXPECT_EQ(at("ButtonGetMoney").z, -0.1f);
        EXPECT_EQ(at("labelGetHealth").z, -0.2f);
        // An orthographic size of 10 keeps every recorded collider size.
        EXPECT_EQ(colliderSize("Button_Pause"), (eng::Vec3{2.0f, 2.0f, 0.0f}));
        EXPECT_EQ(colliderSize("ButtonRestartLevel"), (eng::Vec3{5.0f, 2.0f, 0.0f}));
    }
}

TEST_F(HudLayoutTest, ShowingAndHidingAPanelMovesOnlyItsDepth) {
    load(1024, 768);
    gameEngine* e = rt_->findByTag("Engine")->getComponent<gameEngine>();
    const eng::Vec3 hidden = at("Button_Upgrade");
    e->rightPanelShow();
    EXPECT_EQ(layout_->Z_RIGHT_PANEL, 1.2f);
    EXPECT_EQ(at("RightBackground").z, 1.2f);
    EXPECT_FLOAT_EQ(at("Button_Upgrade").z, 1.1f);
    EXPECT_FLOAT_EQ(at("labelUpgrade").z, 1.0f);
    EXPECT_EQ(at("Button_Upgrade").x, hidden.x);
    e->rightPanelHide();
    EXPECT_EQ(at("RightBackground").z, -1.0f);
    EXPECT_FLOAT_EQ(at("Button_Upgrade").z, -1.1f);
    EXPECT_FLOAT_EQ(at("progressUpgradeBorder").z, -1.2f);
    e->settingPanelShow();
    EXPECT_EQ(at("SettingPanel").z, 1.2f);
    EXPECT_FLOAT_EQ(at("ButtonExitGame").z, 1.1f);
}

TEST_F(HudLayoutTest, ALoadedAdvertAddsTwoRowsOnTop) {
    load(1920, 1080, true);
    const float H = 10.0f;
    EXPECT_TRUE(layout_->advertLoaded());
    EXPECT_EQ(at("ButtonGetMoney"), (eng::Vec3{0.0f, 0.7f * H, -1.1f}));
    EXPECT_EQ(at("ButtonGetHealth"), (eng::Vec3{0.0f, 0.5f * H, -1.1f}));
    EXPECT_EQ(at("ButtonExitGameSave").y, -0.71f * H);
    // Buttons 0.9 of their height, labels 0.2 world units above them.
    EXPECT_EQ(spriteScale("ButtonResumeGame"), (eng::Vec3{H, H * 0.9f, H}));
    EXPECT_EQ(at("labelResumeGame").y, 0.3f * H + 0.2f);
    EXPECT_EQ(at("labelGetMoney"), (eng::Vec3{0.0f, 0.7f * H + 0.2f, -1.2f}));
    // The reward buttons send to the engine object.
    eng::Node* engine = rt_->findByTag("Engine");
    EXPECT_EQ(rt_->findByName("ButtonGetMoney")->getComponent<SpriteButton>()->targetObject.get(), engine);
    EXPECT_EQ(rt_->findByName("ButtonGetHealth")->getComponent<SpriteButton>()->targetObject.get(), engine);
    // Repeated layouts do not move the labels further up.
    layout_->UpdatePanel();
    EXPECT_EQ(at("labelResumeGame").y, 0.3f * H + 0.2f);
    // The advert used: six rows again, the reward rows out of view.
    rt_->findByTag("VornAds")->getComponent<VornAdsHelper>()->LoadedAdsStatus =
        VornAdsHelper::VORN_ADS_STATUS::NEED_TO_LOAD;
    layout_->UpdatePanel();
    EXPECT_EQ(at("ButtonGetMoney"), (eng::Vec3{0.0f, 0.7f * H, -0.1f}));
    EXPECT_EQ(at("labelGetMoney"), (eng::Vec3{0.0f, 0.7f * H + 0.2f, -0.2f}));
    EXPECT_EQ(at("ButtonResumeGame").y, 0.65f * H);
    EXPECT_EQ(spriteScale("ButtonResumeGame"), (eng::Vec3{H, H, H}));
}

TEST_F(HudLayoutTest, AScreenChangeScalesFixedPlacesAndAZoomScalesRecordedColliders) {
    load(1024, 768);
    const float WSave = layout_->WSave;
    rt_->service<eng::Application>().setScreenSize(2340, 1080);
    layout_->UpdatePanel();
    const float W = 10.0f * (2340.0f / 1080.0f);
    EXPECT_EQ(layout_->W, W);
    EXPECT_EQ(layout_->WSave, WSave);
    EXPECT_EQ(at("Button_Options").x, (WSave - 1.0f) * W / WSave);
    EXPECT_EQ(at("downBorder").x, 0.0f);
    // A bigger HUD size scales sprites and the colliders' first sizes.
    eng::Camera* cam = rt_->findByTag("PanelCamera")->getComponent<eng::Camera>();
    cam->setOrthographicSize(12.0f);
    layout_->UpdatePanel();
    EXPECT_EQ(spriteScale("Button_Pause"), (eng::Vec3{12.0f, 12.0f, 12.0f}));
    EXPECT_EQ(colliderSize("Button_Pause"), (eng::Vec3{12.0f / 10.0f * 2.0f, 12.0f / 10.0f * 2.0f, 0.0f}));
    layout_->UpdatePanel();
    EXPECT_EQ(colliderSize("Button_Pause"), (eng::Vec3{12.0f / 10.0f * 2.0f, 12.0f / 10.0f * 2.0f, 0.0f}));
    EXPECT_EQ(at("Button_Pause").y, -0.91f * 12.0f);
}

TEST_F(HudLayoutTest, WithoutAHudCameraTheLayoutDoesNothing) {
    AutoResizePanel panel;
    panel.UpdatePanel();  // no camera, no objects: nothing to do, nothing breaks
    EXPECT_EQ(panel.H, 0.0f);
}
