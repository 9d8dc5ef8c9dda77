/*
 * Places HUD panels and bars from the main camera's visible width. The two panels are shown and
 * hidden by moving them in depth, with isEnable making repeated calls harmless, while the button
 * bars are placed once at start and do not follow later camera changes.
 */
#include "hud/HudPanelScripts.h"

#include "platform/application.h"
#include "platform/camera.h"

namespace {
// Half the main camera's visible width (0 without a main camera).
float halfWidth(eng::Runtime& rt) {
    const eng::Camera* cam = eng::Camera::main(rt);
    return cam ? cam->orthographicSize() * cam->aspect() : 0.0f;
}
}  // namespace

void RightPanel::onStart() {
    transform_ = &node();
    // Only marks the panel as shown without moving it, so Show has no effect until Hide has run.
    isEnable = true;
}

// Read again on each Show and Hide. At size 10 and aspect 1.6 the half-width is 16, giving x =
// 12.8.
float RightPanel::panelX() const { return halfWidth(runtime()) - 3.2f; }

void RightPanel::Show() {
    if (isEnable || !transform_) return;
    const eng::Vec3 p = transform_->localPosition();
    transform_->setLocalPosition({panelX(), p.y, 1.0f});
    isEnable = true;
}

void RightPanel::Hide() {
    if (!isEnable || !transform_) return;
    const eng::Vec3 p = transform_->localPosition();
    transform_->setLocalPosition({panelX(), p.y, -7.0f});
    isEnable = false;
}

void SettingPanel::onStart() {
    transform_ = &node();
    isEnable = true;
}

void SettingPanel::Show() {
    if (isEnable || !transform_) return;
    const eng::Vec3 p = transform_->localPosition();
    transform_->setLocalPosition({p.x, p.y, 1.0f});
    isEnable = true;
}

void SettingPanel::Hide() {
    if (!isEnable || !transform_) return;
    const eng::Vec3 p = transform_->localPosition();
    transform_->setLocalPosition({p.x, p.y, -7.0f});
    isEnable = false;
}

void PanelAutoResize::onFrame() {
    const eng::Application& app = runtime().service<eng::Application>();
    width = app.screenWidth();
    height = app.screenHeight();
    scalePr = height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.0f;
}

void TowerButtonsAutoResize::onStart() {
    const eng::Vec3 p = node().localPosition();
    // A visible width of 32 gives x = -14.4.
    node().setLocalPosition({-0.45f * (2.0f * halfWidth(runtime())), p.y, 0.0f});
}

void DownMenuButtonsAutoResize::onStart() {
    const eng::Vec3 p = node().localPosition();
    node().setLocalPosition({halfWidth(runtime()) - 8.5f, p.y, 0.0f});
}
