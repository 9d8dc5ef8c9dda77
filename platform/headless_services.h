#pragma once
// The headless backend's own services: what a window and a sound device
// would do, recorded instead so a test can read it. Every record is bounded:
// a long run keeps the newest entries and counts what it dropped.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/application.h"
#include "platform/audio.h"
#include "platform/capture.h"
#include "platform/drawing.h"
#include "platform/image.h"

namespace eng {

// One play heard by the headless audio device.
struct AudioPlay {
    std::string clip;
    std::string source;   // name of the source's object
    float volume = 1.0f;  // source volume times the one-shot scale
    bool oneShot = false;
    bool loop = false;
    std::int64_t realMicros = 0;
    std::int64_t frame = 0;
};

class HeadlessAudio : public Audio {
public:
    static constexpr std::size_t kDefaultCapacity = 4096;

    explicit HeadlessAudio(Runtime& rt, std::size_t capacity = kDefaultCapacity);

    // The newest plays, oldest first (at most the capacity).
    const std::deque<AudioPlay>& plays() const { return plays_; }
    // Plays of the named clip among those kept.
    std::size_t playCount(std::string_view clip) const;
    void clearPlays() { plays_.clear(); }
    // Every play since the start, kept or not.
    std::uint64_t totalPlays() const { return total_; }

    void started(AudioSource& source, const AudioClip& clip, float volume, bool oneShot) override;

private:
    std::deque<AudioPlay> plays_;
    std::size_t capacity_;
    std::uint64_t total_ = 0;
};

// Keeps the last frame presented, whole.
class HeadlessDrawing : public Drawing {
public:
    // gather false: the render step lists nothing (a battle runner that
    // reads no pictures saves the work); the immediate drawing is still kept.
    explicit HeadlessDrawing(Runtime& rt, bool gather = true) : Drawing(rt), gather_(gather) {}

    const RenderFrame& lastFrame() const { return last_; }
    // What the last frame drew in its GUI pass and after rendering.
    const std::vector<GuiTextureDraw>& guiDraws() const { return last_.gui; }
    const std::vector<ScreenPrimitive>& screenDraws() const { return last_.afterRender; }
    std::int64_t framesPresented() const { return presented_; }

    void present(const RenderFrame& frame) override;
    bool gathersFrames() const override { return gather_; }

private:
    RenderFrame last_;
    std::int64_t presented_ = 0;
    bool gather_;
};

// Opens nothing: records the addresses it was asked to open.
class HeadlessApplication : public Application {
public:
    static constexpr std::size_t kCapacity = 256;

    explicit HeadlessApplication(Runtime& rt) : Application(rt) {}
    // The newest addresses handed on, oldest first.
    const std::vector<std::string>& openedUrls() const { return opened_; }

protected:
    void launchUrl(const std::string& url) override;

private:
    std::vector<std::string> opened_;
};

// No screen: answers with an image of the screen size filled from a frame
// the test sets (copied from the bottom-left corner, the rest in the fill
// colour), or all in the fill colour, a plain grey, when no frame is set.
class HeadlessScreenCapture : public ScreenCapture {
public:
    static constexpr Color32 kDefaultFill{128, 128, 128, 255};

    using ScreenCapture::capture;
    Image capture(int width, int height) override;

    // What the screen shows.
    void setFrame(Image frame) { frame_ = std::move(frame); }
    void clearFrame() { frame_ = Image{}; }
    void setFill(Color32 fill) { fill_ = fill; }
    int captureCount() const { return captures_; }

private:
    Image frame_;
    Color32 fill_ = kDefaultFill;
    int captures_ = 0;
};

}  // namespace eng
