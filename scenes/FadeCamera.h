#pragma once
// The two fade covers: a large tinted quad hung in front of the view camera
// whose alpha steps by 0.05 once per rendered frame, after the frame is drawn.
//
//   - FadeCamera, the fade-in cover: made opaque, it clears over 20 frames
//     and removes itself one frame later. Scenes that are entered by fade
//     carry one, so they appear out of the dark.
//   - FadeCameraLoadScene, the scene-change cover: made transparent, it
//     waits for "startFade" with a scene name, darkens over 20 frames and
//     asks for that scene one frame later (21 frames from the message to the
//     load request). With an empty name it removes itself instead. Of two
//     covers that finish in the same frame, the first one's scene loads.
//
// Set-up, at creation: the cover becomes a child of the object tagged
// "PanelCamera" (else "MainCamera") at local (0, 10, 0), turned -90 degrees
// about x, scale 30, on that camera's object's layer (so that camera shows
// it), and the "_Color" of its first renderer's material becomes white with
// the cover's starting alpha. The alpha is single
// precision: twenty steps of 0.05 take 0 just above 1 and 1 just below 0.

#include <string>

#include "platform/drawing.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/runtime.h"

// What both covers share: the set-up and the fade routine.
class FadeCover : public eng::Component {
public:
    static constexpr float kAlphaStep = 0.05f;

    void onCreate() override;

    // Lowers the alpha toward 0 (inverse) or raises it toward 1, one step at
    // the end of every rendered frame, then closes the cover.
    eng::Routine Blackout(bool inverse);

    // The alpha the cover shows now.
    float alpha() const;

protected:
    explicit FadeCover(int alphaStartValue) : alphaStart(alphaStartValue) {}
    // The fade has ended.
    virtual void close() = 0;
    virtual void afterSetUp() {}

private:
    void setAlpha(float a);
    int alphaStart;                  // alpha at creation
    eng::Ref<eng::Renderer> shown;   // the renderer whose material is tinted
    float alphaWithoutRenderer = 0;  // a cover with no renderer still times its fade
};

class FadeCamera : public FadeCover {
public:
    FadeCamera() : FadeCover(1) {}

protected:
    void afterSetUp() override;
    void close() override;
};

class FadeCameraLoadScene : public FadeCover {
public:
    FadeCameraLoadScene() : FadeCover(0) {}

    // Stores the scene to load and starts darkening (a second message
    // while darkening only changes the scene).
    void startFade(std::string s);
    const std::string& sceneToLoad() const { return levelName; }

    ENG_MESSAGES(ENG_ON(FadeCameraLoadScene, startFade))

protected:
    void close() override;

private:
    // Another cover has asked for its scene in this frame.
    bool anotherCoverLoads() const;
    std::string levelName;
    bool loadAsked = false;  // the scene load has been asked for
};
