#include "content/MenuLinks.h"

#include <vector>

#include "content/MenuArt.h"
#include "platform/application.h"
#include "playerdata/GameSettings.h"

namespace content {

namespace {
// Units between the centres of neighbouring buttons of the row.
constexpr float kRowSpacing = 6.0f;

// Whether a press would open `address`: the application opens nothing but a
// plain http or https address, so a button for any other would do nothing.
bool opens(const std::string& address) { return eng::Application::isWebAddress(address); }
}  // namespace

MenuLinkAddresses buildLinkAddresses() {
    const settings::GameSettings& s = settings::game();
    return {s.webSiteUrl, s.storeLinkQx2, s.storeLinkQx3};
}

void addMenuLinkRow(eng::Runtime& rt, eng::Node& panel, const eng::SpriteCollectionRef& pictures,
                    const MenuLinkAddresses& addresses, float y) {
    const float z = art::kButtonZ;
    struct Entry {
        const char* object;
        const char* picture;
        const char* message;
        bool shown;
    };
    const Entry entries[] = {
        {"About_Button", "about_but", "ButtonClick_About", true},
        {"WWW_Button", kWebSitePicture, "ButtonClick_WWW", opens(addresses.webSite)},
        {"QX2_Button", kSecondGamePicture, "ButtonClick_QX2", opens(addresses.secondGameStore)},
        {"QX3_Button", kThirdGamePicture, "ButtonClick_QX3", opens(addresses.thirdGameStore)},
    };
    int shown = 0;
    for (const Entry& e : entries) shown += e.shown;
    float x = -kRowSpacing * static_cast<float>(shown - 1) * 0.5f;
    for (const Entry& e : entries) {
        auto& b = art::button(rt, e.object, &panel, pictures, e.picture, {e.shown ? x : 0.0f, y, z}, &panel, e.message);
        if (e.shown)
            x += kRowSpacing;
        else
            b.node().setActive(false);
    }
}

}  // namespace content
