#include "content/FadeCovers.h"

#include <memory>

#include "platform/drawing.h"
#include "platform/math.h"
#include "scenes/FadeCamera.h"

namespace content {

namespace {

// The cover hangs from its camera at (0, 10, 0), turned -90 degrees about x,
// at scale 30 (the covers' own set-up). The quad is placed inside that
// frame so that it faces the camera squarely, centred on its view, just
// beyond the near clip plane (0.3) and so in front of everything the menus
// and the battle HUD show. At scale 30 a 2 by 1.4 quad spans 60 by 42 units,
// more than a camera of size 10 shows on any screen up to 21:9.
constexpr eng::Vec3 kQuadInCamera{0.0f, 0.0f, 0.31f};
constexpr float kCoverTilt = -90.0f;
constexpr float kCoverScale = 30.0f;
constexpr eng::Vec2 kQuadSize{2.0f, 1.4f};

template <class Cover>
eng::Node& buildCover(eng::Runtime& rt, const char* name) {
    eng::Node& root = rt.createNode(name);
    root.addComponent<Cover>();

    const eng::Quat tilt = eng::Quat::fromEuler(kCoverTilt, 0.0f, 0.0f);
    const eng::Vec3 offset = kQuadInCamera - eng::Vec3{0.0f, 10.0f, 0.0f};
    eng::Node& quad = rt.createNode("CoverQuad", &root);
    quad.setLocalPosition(tilt.inverse().rotate(offset) / kCoverScale);
    quad.setLocalRotation(tilt.inverse());
    auto& mesh = quad.addComponent<eng::MeshRenderer>();
    mesh.setSize(kQuadSize);
    eng::Material material("fade_cover");
    material.setTexture(std::make_shared<const eng::TextureAsset>(eng::TextureAsset{"black", 1, 1, nullptr}));
    material.setColor("_Color", eng::Color{1.0f, 1.0f, 1.0f, 0.0f});
    mesh.setMaterial(std::move(material));
    return root;
}

}  // namespace

const eng::Template& sceneChangeCoverTemplate() {
    static const eng::Template tpl{"FadeCameraLoadScene", [](eng::Runtime& rt) -> eng::Node& {
                                       return buildCover<FadeCameraLoadScene>(rt, "FadeCameraLoadScene");
                                   }};
    return tpl;
}

const eng::Template& fadeInCoverTemplate() {
    static const eng::Template tpl{"FadeCamera", [](eng::Runtime& rt) -> eng::Node& {
                                       return buildCover<FadeCamera>(rt, "FadeCamera");
                                   }};
    return tpl;
}

}  // namespace content
