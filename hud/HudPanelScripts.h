#pragma once
// Small scripts a battle scene may attach to its HUD panels and bars. No
// code refers to them; the HUD layout (AutoResizePanel) does their work in
// the game's own scenes.

#include "platform/runtime.h"

// Slides the tower panel in at the right edge (Show) and out behind the
// camera (Hide).
class RightPanel : public eng::Component {
public:
    bool isEnable = true;  // shown
    void Show();
    void Hide();
    void onStart() override;

private:
    float panelX() const;
    eng::Node* transform_ = nullptr;
};

// Brings the settings panel in front (Show) or behind the camera (Hide).
class SettingPanel : public eng::Component {
public:
    bool isEnable = true;
    void Show();
    void Hide();
    void onStart() override;

private:
    eng::Node* transform_ = nullptr;
};

// Records the screen's size in pixels and its ratio every frame.
class PanelAutoResize : public eng::Component {
public:
    int width = 0;
    int height = 0;
    float scalePr = 0.0f;
    float scale1 = 0.0f;  // never set
    void onFrame() override;
};

// Puts the build bar at 0.45 of the main camera's visible width left of centre.
class TowerButtonsAutoResize : public eng::Component {
public:
    void onStart() override;
};

// Puts the command buttons 8.5 units left of the main camera's right edge.
class DownMenuButtonsAutoResize : public eng::Component {
public:
    void onStart() override;
};
