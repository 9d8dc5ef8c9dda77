#pragma once
// Placeholder art and small builders for the menu scenes: sprite
// collections whose pictures are plain named rectangles, cameras, buttons
// and labels. The names are what the code shows and looks up; the pictures
// themselves come later.

#include <initializer_list>
#include <string>

#include "hud/SpriteButton.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/math.h"
#include "platform/runtime.h"
#include "platform/sprites.h"

namespace content::art {

// Every menu camera sits here, looking along +z; its size is 10, so it
// shows y from -10 to 10.
inline constexpr eng::Vec3 kCameraPosition{0.0f, 0.0f, -10.0f};
inline constexpr float kCameraSize = 10.0f;
// Buttons stand in front of the pictures behind them.
inline constexpr float kButtonZ = -0.5f;
// The background: 3 by 2 units at scale 1, fitted to the view by the code.
inline constexpr eng::Vec2 kBackgroundSize{3.0f, 2.0f};
inline constexpr float kBackgroundZ = 0.5f;

// A collection of pictures of one size.
eng::SpriteCollectionRef collection(std::string name, std::initializer_list<const char*> sprites, eng::Vec2 size);

// The camera tagged "MainCamera". With `music`, it carries two audio
// sources: sound effects, then the looping music (not yet playing).
eng::Camera& mainCamera(eng::Runtime& rt, const eng::AudioClipRef& music = nullptr);

eng::Sprite& sprite(eng::Runtime& rt, const std::string& name, eng::Node* parent, const eng::SpriteCollectionRef& c,
                    const char* spriteName, eng::Vec3 localPosition);

// The object "BG" with the background picture.
eng::Sprite& background(eng::Runtime& rt, const eng::SpriteCollectionRef& c, const char* spriteName);

// A button showing `up`, with `up` + "_press" while pressed (when the
// collection has it), the click sound, and `message` for `target`.
SpriteButton& button(eng::Runtime& rt, const std::string& name, eng::Node* parent, const eng::SpriteCollectionRef& c,
                     const char* up, eng::Vec3 localPosition, eng::Node* target, const char* message);

// Text at kLabelScale: a line 0.7 units tall under the menus' camera of size
// 10 (sprites.h), readable on any screen.
inline constexpr float kLabelScale = 10.0f;
eng::TextMesh& label(eng::Runtime& rt, const std::string& name, eng::Node* parent, eng::Vec3 localPosition,
                     std::string text, float scale = kLabelScale);

// The sound every menu button makes when released over it.
const eng::AudioClipRef& clickSound();

}  // namespace content::art
