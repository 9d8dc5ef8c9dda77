#pragma once
// Short-lived sprites: death splashes, blood decals and the road arrows.
//
// SpriteEffect either plays a clip and goes when it ends, or shows a frame
// for `duration` seconds of game time, then fades by 0.01 alpha a frame and
// goes at `duration` + `durationFade`; a duration of 0 keeps it until
// someone sets one. Its settings are read before its first frame, so its
// creator writes them right after creating it.
//
// SpriteAnimateEffect is a variant counted in steps of 60 frames, and
// DrawRadius a radar ring drawn after its camera has rendered. No code makes
// or refers to these two; a scene or template may carry them. DrawPath marks
// a road's lane for the map's author and does nothing in the game.

#include <optional>
#include <string>

#include "platform/drawing.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/runtime.h"
#include "platform/sprites.h"

class SpriteEffect : public eng::Component {
public:
    eng::Ref<eng::AnimatedSprite> sprite;  // the sprite on the same object
    std::string imageName;                 // frame shown when not animated
    std::string animateName;               // clip played when animated
    bool isAnimate = false;
    float duration = 0.0f;      // seconds of game time fully shown; 0 = stays
    float durationFade = 0.0f;  // seconds of fading afterwards
    float timeStamp = 0.0f;     // game time of the first frame
    float alpha = 1.0f;
    bool isRandomAngle = true;

    // Clip-end handler of an animated effect: destroys the object.
    void DestroyWhenTriggerered();

    void onStart() override;
    void onFrame() override;
};

class SpriteAnimateEffect : public eng::Component {
public:
    eng::Ref<eng::AnimatedSprite> sprite;
    std::string imageName;
    std::string animateName;
    bool isAnimate = false;
    int duration = 0;      // steps of 60 frames fully shown
    int durationFade = 0;  // steps of 60 frames of fading
    int counter = 0;
    int counterFade = 0;
    // Colour components, passed to the sprite as they are (not / 255).
    float r = 255.0f, g = 255.0f, b = 255.0f, a = 255.0f;

    void DestroyWhenTriggerered();

    void onStart() override;
    void onFrame() override;
};

class DrawRadius : public eng::Component {
public:
    static constexpr const char* kNoMaterialError = "Please Assign a material on the inspector";

    std::optional<eng::Material> mat;  // set in the scene; none: nothing is drawn
    int radarPhase = 0;        // degrees
    // The current quad's corners (0..1 screen coordinates) and angle.
    eng::Vec2 corner1, corner2, corner3, corner4;
    float angle = 0.0f;

    // Draws 361 quads around the screen centre and turns the ring by 8 degrees.
    void drawRadar(eng::Vec2 center, float radius);

    void onAfterRender() override;
};

class DrawPath : public eng::Component {
public:
    int PathNumber = 0;     // road
    int PathAlternative = 0;  // lane
};
