#pragma once
// The application and the device it runs on: version texts, platform name,
// screen size and orientation, sleep time-out, memory sizes, a device
// identifier that stays the same across runs, opening web addresses, quit
// and the target frame rate.
//
// Everything is plain state that the backend and tests set: the screen is
// 1024 by 768 pixels until told otherwise. A windowed backend derives from
// Application, keeps the screen size in step with its window and overrides
// launchUrl; the headless one records the addresses instead of launching
// them (headless_services.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime.h"

namespace eng {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// Screen sleep time-out values besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Application : public Service {
public:
    explicit Application(Runtime& rt) : rt_(rt) {}

    // Version texts and platform name.
    const std::string& version() const { return version_; }
    void setVersion(std::string v) { version_ = std::move(v); }
    const std::string& engineVersion() const { return engineVersion_; }
    void setEngineVersion(std::string v) { engineVersion_ = std::move(v); }
    const std::string& platformName() const { return platformName_; }
    void setPlatformName(std::string p) { platformName_ = std::move(p); }

    // Screen size in pixels; sizes below 1 are taken as 1.
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height);

    ScreenOrientation orientation() const { return orientation_; }
    void setOrientation(ScreenOrientation o) { orientation_ = o; }
    bool autorotateToPortrait = true;
    bool autorotateToPortraitUpsideDown = true;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;

    // Seconds, or one of the SleepTimeout values.
    int sleepTimeout() const { return sleepTimeout_; }
    void setSleepTimeout(int t) { sleepTimeout_ = t; }

    // Memory sizes in megabytes. The system size is read from the machine
    // on first use; the graphics size is 0 (unknown) in the headless backend.
    // Tests and backends may set either.
    int systemMemoryMB() const;
    void setSystemMemoryMB(int mb) { systemMemoryMB_ = mb; }
    int graphicsMemoryMB() const { return graphicsMemoryMB_; }
    void setGraphicsMemoryMB(int mb) { graphicsMemoryMB_ = mb; }

    // A pseudonymous identifier of this installation, 32 lower-case hex
    // digits, the same on every run: made once at random and kept in the
    // data folder (storage.h). When that file cannot be written it is derived instead
    // from the machine's and user's identity (hashed, never shown raw).
    const std::string& deviceUniqueIdentifier() const;
    void setDeviceUniqueIdentifier(std::string id) { deviceId_ = std::move(id); }

    // Opens an http or https address in the browser. Anything else (other
    // schemes, no host, spaces or control characters) is refused and logged;
    // the result says whether the address was handed on.
    bool openURL(std::string_view url);
    static bool isWebAddress(std::string_view url);

    void quit() { rt_.quit(); }
    bool quitRequested() const { return rt_.quitRequested(); }
    int targetFrameRate() const { return rt_.targetFrameRate(); }
    void setTargetFrameRate(int fps) { rt_.setTargetFrameRate(fps); }

    Runtime& runtime() const { return rt_; }

protected:
    // Launches a validated web address.
    virtual void launchUrl(const std::string& url) { (void)url; }

private:
    Runtime& rt_;
    std::string version_ = "1.0";
    std::string engineVersion_ = "1.0";
    std::string platformName_ = "Headless";
    int screenWidth_ = 1024;
    int screenHeight_ = 768;
    ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
    int sleepTimeout_ = SleepTimeout::SystemSetting;
    mutable std::optional<int> systemMemoryMB_;
    int graphicsMemoryMB_ = 0;
    mutable std::string deviceId_;
};

}  // namespace eng
