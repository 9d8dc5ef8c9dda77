/*
 * Stands in for the sound, drawing, browser and screen devices by keeping what the engine hands
 * them, and wires these recorders into a runtime. The install step registers each recorder under
 * its base service type, so code asking for that base reaches the recorder through virtual calls.
 * The accessors at the end go the other way: they look up the base service and cast it down to the
 * headless type.
 */
#include "platform/headless.h"

#include "platform/backend.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

namespace eng {

// Services ------------------------------------------------------------------

HeadlessAudio::HeadlessAudio(Runtime& rt, std::size_t capacity) : Audio(rt), capacity_(std::max<std::size_t>(1, capacity)) {}

std::size_t HeadlessAudio::playCount(std::string_view clip) const {
    return static_cast<std::size_t>(
        std::count_if(plays_.begin(), plays_.end(), [&](const AudioPlay& p) { return p.clip == clip; }));
}

// The constructor raises the capacity to at least 1, so the pop never meets an empty queue. With
// capacity 2, a third play drops the first: two are kept and the total is 3.
void HeadlessAudio::started(AudioSource& source, const AudioClip& clip, float volume, bool oneShot) {
    AudioPlay p;
    p.clip = clip.name;
    p.source = source.node().name();
    p.volume = volume;
    p.oneShot = oneShot;
    // A one-shot is recorded as not looping even when its source is set to loop.
    p.loop = !oneShot && source.loop();
    p.realMicros = runtime().time().realMicros();
    p.frame = runtime().time().frameCount();
    if (plays_.size() >= capacity_) plays_.pop_front();
    plays_.push_back(std::move(p));
    ++total_;
}

void HeadlessDrawing::present(const RenderFrame& frame) {
    last_ = frame;
    ++presented_;
}

void HeadlessApplication::launchUrl(const std::string& url) {
    if (opened_.size() >= kCapacity) opened_.erase(opened_.begin());
    opened_.push_back(url);
}

Image HeadlessScreenCapture::capture(int width, int height) {
    // Counted before the size check, so a refused capture counts too.
    ++captures_;
    if (!capturable(width, height)) return Image{};
    Image shot(width, height, Color32{fill_.r, fill_.g, fill_.b, 255});
    // Only the overlap is copied: for a 1024 by 768 capture of an 800 by 900 frame, 800 by 768
    // pixels, leaving 224 columns in the fill colour.
    const int w = std::min(width, frame_.width);
    const int h = std::min(height, frame_.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color32 c = frame_.at(x, y);
            c.a = 255;
            shot.at(x, y) = c;
        }
    return shot;
}

// The backend ---------------------------------------------------------------

HeadlessBackend& HeadlessBackend::install(Runtime& rt, const HeadlessOptions& options) {
    Log& log = rt.log();
    log.setCapacity(options.logCapacity);
    // Registration order is the order services begin a frame, so input stays first.
    rt.setService(std::make_unique<Input>(rt));
    rt.setService<Drawing>(std::make_unique<HeadlessDrawing>(rt, options.gatherFrames));
    rt.setService<Audio>(std::make_unique<HeadlessAudio>(rt, options.maxRecordedPlays));
    auto& app = rt.setService<Application>(std::make_unique<HeadlessApplication>(rt));
    app.setScreenSize(options.screenWidth, options.screenHeight);
    auto& capture = rt.setService<ScreenCapture>(std::make_unique<HeadlessScreenCapture>());
    capture.setScreenSize(options.screenWidth, options.screenHeight);
    installLocalServices(rt, {options.dataDir, options.seed, options.adsSupported});
    return rt.setService(std::make_unique<HeadlessBackend>(rt));
}

template <class H, class S>
H& HeadlessBackend::headless() const {
    S& s = rt_.service<S>();
    // The pointer form of the cast gives null for a replaced service, which lets the mismatch be
    // logged before the throw.
    if (auto* h = dynamic_cast<H*>(&s)) return *h;
    const std::string text = std::string("the installed ") + typeid(S).name() + " service is not the headless one";
    rt_.log().error(text);
    throw std::logic_error(text);
}

HeadlessAudio& HeadlessBackend::audio() const { return headless<HeadlessAudio, Audio>(); }
HeadlessDrawing& HeadlessBackend::drawing() const { return headless<HeadlessDrawing, Drawing>(); }
HeadlessApplication& HeadlessBackend::application() const { return headless<HeadlessApplication, Application>(); }
HeadlessScreenCapture& HeadlessBackend::capture() const { return headless<HeadlessScreenCapture, ScreenCapture>(); }

}  // namespace eng
