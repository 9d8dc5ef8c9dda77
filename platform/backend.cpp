/*
 * Installs the services that work alike in different kinds of run, and reports which kinds of
 * service a runtime still lacks. The stores share the runtime's log and are given a way to find
 * their file instead of a fixed path. missingServices() only asks and changes nothing, so it can
 * check a backend once installation is done.
 */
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
    // The name is passed in by hand and has to be kept in step with S.
    if (!rt.hasService<S>()) missing.emplace_back(name);
}
}  // namespace

void installLocalServices(Runtime& rt, const LocalServiceOptions& options) {
    Log& log = rt.log();
    rt.setService(std::make_unique<Physics>());
    rt.setService(std::make_unique<Random>(options.seed));
    rt.setService(std::make_unique<Storage>(log, options.dataDir));
    // The stores find their files in whichever data folder is installed when
    // they are first used.
    auto inDataFolder = [&rt](const char* name) {
        // Holds the runtime by reference and the name as a pointer, so both must outlive the store
        // that keeps this function.
        return [&rt, name]() -> std::filesystem::path {
            const auto path = rt.service<Storage>().pathFor(name);
            // When Storage has no path to give, the store gets an empty path.
            return path ? *path : std::filesystem::path();
        };
    };
    rt.setService(std::make_unique<Prefs>(log, FileLocator(inDataFolder(Prefs::kFileName))));
    rt.setService(std::make_unique<Analytics>(log, FileLocator(inDataFolder(Analytics::kFileName))));
    rt.setService(std::make_unique<Ads>(log, options.adsSupported));
    rt.setService(std::make_unique<GameServices>(log, FileLocator(inDataFolder(GameServices::kFileName))));
}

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
