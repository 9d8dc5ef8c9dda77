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
//
// A backend with a screen (the desktop) plays the adverts itself: with a
// presenter set (AdsPresenter below), a show that is ready starts at once
// and the presenter shows a card of the game's own in place of a network's
// advert; the show completes, as completed or skipped, when the card says
// so, and fails when the presenter cannot show it. The game hands the
// client the texts of its cards and the format of each placement (rewarded
// or interstitial) before it starts it.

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

// How a placement's adverts are shown: a rewarded one may be closed at any
// time (skipped), an interstitial one only after a few seconds.
enum class AdsFormat { Rewarded, Interstitial };

// What a presenter shows for one show request.
struct AdsCard {
    std::string placement;
    AdsFormat format = AdsFormat::Interstitial;
    std::string text;  // one of the game's card texts; empty when it gave none
};

// A backend's own adverts (see the top of this file). Asked as the show is
// asked for, so the card takes the screen (and its input) at once. False:
// the card cannot be shown, and the show fails. Otherwise `finished` is
// called once, with Completed when the card ran to its end, Skipped when the
// player closed it early; the client then answers the show on the next frame.
class AdsPresenter {
public:
    virtual ~AdsPresenter() = default;
    virtual bool presentAdvert(const AdsCard& card, std::function<void(AdsShowCompletion)> finished) = 0;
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

    // The format of a placement's adverts; a placement never given one is
    // shown as interstitial.
    void setPlacementFormat(std::string_view placement, AdsFormat format);
    AdsFormat placementFormat(std::string_view placement) const;
    // The texts of the game's own cards, shown in turn.
    void setCardTexts(std::vector<std::string> texts) { cardTexts_ = std::move(texts); }
    // Null (the default): shows answer as scripted. Not owned; it must outlive its use.
    void setPresenter(AdsPresenter* presenter) { presenter_ = presenter; }
    // A client with no network to reach (the desktop's, with a presenter)
    // has nothing to start: it counts as started from now on.
    void startWithoutNetwork() { initialized_ = supported_; }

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
    // A show played by the presenter.
    void present(const std::string& placement, AdsShowListener listener);

    Log& log_;
    bool supported_ = false;
    bool initialized_ = false;
    bool testMode_ = false;
    std::deque<AdsOutcome> initScript_, loadScript_, showScript_;
    LateCalls pending_;
    std::set<std::string, std::less<>> loaded_;
    std::vector<std::string> requests_;
    std::vector<std::pair<std::string, AdsFormat>> formats_;
    std::vector<std::string> cardTexts_;
    std::size_t nextCard_ = 0;
    AdsPresenter* presenter_ = nullptr;
};

}  // namespace eng
