#pragma once
// The advertising client.
//
// initialize, load and show return at once; every answer comes by callback
// on a later frame (delivered as the frame begins, before any component
// runs), never inside the call, so a caller may set its status fields after
// asking. Each request is answered exactly once: a load with loaded or
// failed, a show with failed, or with started followed by complete. An
// answer whose listener is gone by then is dropped (see listener.h).
//
// This build has no advertising network. The client in a player's run is
// "not supported": isSupported() is false and every request fails. Tests
// (and a developer trying the advert scenes) make it supported and script
// the answers: per kind of request, in order, success or failure after a
// number of frames. With nothing scripted a request succeeds one frame later
// (a show completes). Showing a placement needs a load of it that has
// succeeded by the time show() is called (else it fails "not ready" without
// using a scripted answer); a show uses the loaded advert up.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/listener.h"
#include "platform/runtime.h"

namespace eng {

enum class AdsInitError { Internal, InvalidArgument, NotSupported };
enum class AdsLoadError { NotInitialized, Internal, InvalidArgument, NoFill, Timeout };
enum class AdsShowError { NotInitialized, NotReady, VideoPlayerError, InvalidArgument, NoConnection, AlreadyShowing, Internal };
enum class AdsShowCompletion { Skipped, Completed, Unknown };

struct AdsInitListener {
    ListenerLife life;
    std::function<void()> onComplete;
    std::function<void(AdsInitError, const std::string& message)> onFailed;
};

struct AdsLoadListener {
    ListenerLife life;
    std::function<void(const std::string& placement)> onLoaded;
    std::function<void(const std::string& placement, AdsLoadError, const std::string& message)> onFailed;
};

struct AdsShowListener {
    ListenerLife life;
    std::function<void(const std::string& placement)> onStart;
    std::function<void(const std::string& placement)> onClick;
    std::function<void(const std::string& placement, AdsShowCompletion)> onComplete;
    std::function<void(const std::string& placement, AdsShowError, const std::string& message)> onFailed;
};

// One scripted answer.
struct AdsOutcome {
    bool success = true;
    int delayFrames = 1;  // frames until the answer (at least 1)
    AdsShowCompletion completion = AdsShowCompletion::Completed;  // a show that succeeds
    bool clicked = false;                                          // a show that succeeds
    static AdsOutcome ok(int frames = 1) { return {true, frames}; }
    static AdsOutcome fail(int frames = 1) { return {false, frames}; }
    static AdsOutcome shown(AdsShowCompletion c, int frames = 1) { return {true, frames, c}; }
};

class Ads : public Service {
public:
    explicit Ads(Log& log, bool supported = false);

    bool isSupported() const { return supported_; }
    // True once initialisation has succeeded (its callback delivered).
    bool isInitialized() const { return initialized_; }

    void initialize(std::string_view gameId, bool testMode, AdsInitListener listener);
    void load(std::string_view placement, AdsLoadListener listener);
    void show(std::string_view placement, AdsShowListener listener);

    void beginFrame() override;

    // Headless scripting ------------------------------------------------------
    void setSupported(bool supported) { supported_ = supported; }
    void scriptInit(AdsOutcome outcome) { initScript_.push_back(outcome); }
    void scriptLoad(AdsOutcome outcome) { loadScript_.push_back(outcome); }
    void scriptShow(AdsOutcome outcome) { showScript_.push_back(outcome); }

    // The newest requests in order (at most kMaxRecordedRequests), as
    // "initialize <id>", "load <placement>", "show <placement>" (the game id
    // is a setting, not a secret).
    static constexpr std::size_t kMaxRecordedRequests = 256;
    const std::vector<std::string>& requests() const { return requests_; }
    bool testMode() const { return testMode_; }
    // Answers waiting for a later frame.
    std::size_t pending() const { return pending_.size(); }

private:
    AdsOutcome next(std::deque<AdsOutcome>& script);
    void record(std::string request);
    void queue(int delayFrames, std::function<void()> deliver);

    Log& log_;
    bool supported_ = false;
    bool initialized_ = false;
    bool testMode_ = false;
    std::deque<AdsOutcome> initScript_, loadScript_, showScript_;
    LateCalls pending_;
    std::set<std::string, std::less<>> loaded_;
    std::vector<std::string> requests_;
};

}  // namespace eng
