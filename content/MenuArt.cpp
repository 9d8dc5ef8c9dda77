/*
 * Assembles menu scenes out of small building blocks. The node builders create a node, place it,
 * attach a component and return that component, so a caller goes on to the node through it. Both
 * background and button are built on sprite, and button then adds the press behaviour to the same
 * node.
 */
#include "content/MenuArt.h"

#include <vector>

namespace content::art {

eng::SpriteCollectionRef collection(std::string name, std::initializer_list<const char*> sprites, eng::Vec2 size) {
    std::vector<eng::SpriteDefinition> defs;
    for (const char* s : sprites) defs.push_back({s, size});
    return std::make_shared<const eng::SpriteCollection>(std::move(name), std::move(defs));
}

eng::Camera& mainCamera(eng::Runtime& rt, const eng::AudioClipRef& music) {
    eng::Node& n = rt.createNode("Main Camera");
    n.setTag("MainCamera");
    n.setLocalPosition(kCameraPosition);
    auto& camera = n.addComponent<eng::Camera>();
    camera.setOrthographicSize(kCameraSize);
    if (music) {
        // Left without a clip and added first, so that the music is the second source on the node;
        // swapping the two would change which one a lookup by order finds.
        n.addComponent<eng::AudioSource>();
        auto& m = n.addComponent<eng::AudioSource>();
        m.setClip(music);
        m.setLoop(true);
    }
    return camera;
}

eng::Sprite& sprite(eng::Runtime& rt, const std::string& name, eng::Node* parent, const eng::SpriteCollectionRef& c,
                    const char* spriteName, eng::Vec3 localPosition) {
    eng::Node& n = rt.createNode(name, parent);
    n.setLocalPosition(localPosition);
    return n.addComponent<eng::Sprite>(c, spriteName);
}

eng::Sprite& background(eng::Runtime& rt, const eng::SpriteCollectionRef& c, const char* spriteName) {
    return sprite(rt, "BG", nullptr, c, spriteName, {0.0f, 0.0f, kBackgroundZ});
}

SpriteButton& button(eng::Runtime& rt, const std::string& name, eng::Node* parent, const eng::SpriteCollectionRef& c,
                     const char* up, eng::Vec3 localPosition, eng::Node* target, const char* message) {
    eng::Sprite& s = sprite(rt, name, parent, c, up, localPosition);
    auto& b = s.node().addComponent<SpriteButton>();
    const std::string down = std::string(up) + "_press";
    b.buttonUpSprite = up;
    b.buttonPressedSprite = up;
    // A negative id means the collection lacks the name, so the button keeps its normal look while
    // held: "start_but" finds "start_but_press", but "about_panel" has no such partner and stays
    // "about_panel".
    b.buttonDownSprite = c->idOf(down) >= 0 ? down : std::string(up);
    b.buttonPressedSound = clickSound();
    b.targetObject = target;
    b.messageName = message;
    return b;
}

eng::TextMesh& label(eng::Runtime& rt, const std::string& name, eng::Node* parent, eng::Vec3 localPosition,
                     std::string text, float scale) {
    eng::Node& n = rt.createNode(name, parent);
    n.setLocalPosition(localPosition);
    auto& t = n.addComponent<eng::TextMesh>(std::move(text));
    t.setScale({scale, scale, scale});
    return t;
}

const eng::AudioClipRef& clickSound() {
    // Made on the first call and then shared by all buttons.
    static const eng::AudioClipRef clip = eng::makeClip("button_click", 0.15f);
    return clip;
}

}  // namespace content::art
