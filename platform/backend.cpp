#include "platform/backend.h"

#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/capture.h"
#include "platform/drawing.h"
#include "platform/gameservices.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/storage.h"

namespace eng {

namespace {
template <class S>
void need(const Runtime& rt, const char* name, std::vector<std::string>& missing) {
    if (!rt.hasService<S>()) missing.emplace_back(name);
}
}  // namespace

std::vector<std::string> missingServices(const Runtime& rt) {
    std::vector<std::string> missing;
    need<Input>(rt, "Input", missing);
    need<Drawing>(rt, "Drawing", missing);
    need<Audio>(rt, "Audio", missing);
    need<Application>(rt, "Application", missing);
    need<ScreenCapture>(rt, "ScreenCapture", missing);
    need<Physics>(rt, "Physics", missing);
    need<Random>(rt, "Random", missing);
    need<Storage>(rt, "Storage", missing);
    need<Prefs>(rt, "Prefs", missing);
    need<Analytics>(rt, "Analytics", missing);
    need<Ads>(rt, "Ads", missing);
    need<GameServices>(rt, "GameServices", missing);
    return missing;
}

}  // namespace eng
