/*
 * Answers advert requests without a network: initialize, load and show record the request, work
 * out an outcome and queue a callback for a later frame. The outcome comes from a script for that
 * kind of request or, for a ready show, from a presenter if one is set. A placement moves through
 * shared state: initialisation sets initialized_, a successful load puts its name in loaded_, and
 * a show takes it out again. The game must therefore initialise, load and show in that order, with
 * beginFrame running in between to deliver the answers.
 */
#include "platform/ads.h"

#include <algorithm>

namespace eng {

Ads::Ads(Log& log, bool supported) : log_(log), supported_(supported) {}

// An empty script yields the default outcome: success after one frame, with a show counted as
// Completed.
AdsOutcome Ads::next(std::deque<AdsOutcome>& script) {
    if (script.empty()) return AdsOutcome{};
    AdsOutcome o = script.front();
    script.pop_front();
    return o;
}

void Ads::queue(int delayFrames, std::function<void()> deliver) { pending_.queue(delayFrames, std::move(deliver)); }

void Ads::beginFrame() { pending_.beginFrame(log_, "advertising client"); }

void Ads::record(std::string request) {
    // The oldest entry goes first, so with the limit of 256 the 257th request pushes out the
    // first.
    if (requests_.size() >= kMaxRecordedRequests) requests_.erase(requests_.begin());
    requests_.push_back(std::move(request));
}

void Ads::initialize(std::string_view gameId, bool testMode, AdsInitListener listener) {
    record("initialize " + std::string(gameId));
    testMode_ = testMode;
    auto fail = [this, listener](AdsInitError e, std::string why) {
        queue(1, [listener, e, why] {
            if (listener.life.alive() && listener.onFailed) listener.onFailed(e, why);
        });
    };
    if (!supported_) {
        log_.info("Adverts are not supported in this build");
        return fail(AdsInitError::NotSupported, "adverts are not supported on this platform");
    }
    if (gameId.empty()) return fail(AdsInitError::InvalidArgument, "no game identifier");
    // A repeated initialisation succeeds on the next frame and leaves the init script untouched.
    if (initialized_) {
        queue(1, [listener] {
            if (listener.life.alive() && listener.onComplete) listener.onComplete();
        });
        return;
    }
    const AdsOutcome o = next(initScript_);
    queue(o.delayFrames, [this, listener, o] {
        // The state changes before the listener is checked, so initialisation counts even when
        // whoever asked for it is gone.
        if (o.success) initialized_ = true;
        if (!listener.life.alive()) return;
        if (o.success) {
            if (listener.onComplete) listener.onComplete();
        } else if (listener.onFailed) {
            listener.onFailed(AdsInitError::Internal, "initialisation failed");
        }
    });
}

void Ads::load(std::string_view placement, AdsLoadListener listener) {
    record("load " + std::string(placement));
    const std::string id(placement);
    const bool valid = supported_ && !id.empty();
    // An empty placement or an unsupported client fails after one frame without using up a
    // scripted answer. A load made before initialisation does take one, because that state is only
    // checked on delivery.
    const AdsOutcome o = valid ? next(loadScript_) : AdsOutcome::fail();
    // Checked when the answer is due, so a load asked in the same frame as
    // the initialisation follows it.
    queue(o.delayFrames, [this, listener, o, id] {
        AdsLoadError error = AdsLoadError::NoFill;
        std::string why = "no advert to fill the placement";
        bool ok = o.success;
        if (id.empty()) {
            ok = false;
            error = AdsLoadError::InvalidArgument;
            why = "no placement";
        } else if (!supported_ || !initialized_) {
            ok = false;
            error = AdsLoadError::NotInitialized;
            why = "the advertising client is not started";
        }
        // A set holds each placement once, so two loads of the same placement before a show still
        // allow only one show.
        if (ok) loaded_.insert(id);
        if (!listener.life.alive()) return;
        if (ok) {
            if (listener.onLoaded) listener.onLoaded(id);
        } else if (listener.onFailed) {
            listener.onFailed(id, error, why);
        }
    });
}

void Ads::show(std::string_view placement, AdsShowListener listener) {
    record("show " + std::string(placement));
    const std::string id(placement);
    // Whether there is an advert to show is settled now; a show uses it up.
    AdsShowError error = AdsShowError::VideoPlayerError;
    std::string why = "the advert could not be played";
    bool ready = true;
    // The order matters: erase runs only after the other checks pass, so a show refused for lack
    // of initialisation keeps its loaded advert. Once erased, the advert is spent even if the
    // scripted show then fails.
    if (id.empty()) {
        ready = false;
        error = AdsShowError::InvalidArgument;
        why = "no placement";
    } else if (!supported_ || !initialized_) {
        ready = false;
        error = AdsShowError::NotInitialized;
        why = "the advertising client is not started";
    } else if (!loaded_.erase(id)) {
        ready = false;
        error = AdsShowError::NotReady;
        why = "no advert loaded for the placement";
    }
    // With a presenter the show script is not consulted.
    if (ready && presenter_) return present(id, std::move(listener));
    const AdsOutcome o = ready ? next(showScript_) : AdsOutcome::fail();
    queue(o.delayFrames, [listener, o, id, error, why] {
        if (!listener.life.alive()) return;
        if (!o.success) {
            if (listener.onFailed) listener.onFailed(id, error, why);
            return;
        }
        if (listener.onStart) listener.onStart(id);
        // The listener's life is tested again before each further callback, since the one just run
        // may have ended it.
        if (o.clicked && listener.onClick && listener.life.alive()) listener.onClick(id);
        if (listener.onComplete && listener.life.alive()) listener.onComplete(id, o.completion);
    });
}

void Ads::setPlacementFormat(std::string_view placement, AdsFormat format) {
    for (auto& [name, f] : formats_)
        if (name == placement) {
            f = format;
            return;
        }
    formats_.emplace_back(std::string(placement), format);
}

AdsFormat Ads::placementFormat(std::string_view placement) const {
    for (const auto& [name, f] : formats_)
        if (name == placement) return f;
    return AdsFormat::Interstitial;
}

void Ads::present(const std::string& placement, AdsShowListener listener) {
    AdsCard card{placement, placementFormat(placement), {}};
    // Texts rotate across all placements: with three texts, successive cards use 0, 1, 2, then 0
    // again.
    if (!cardTexts_.empty()) card.text = cardTexts_[nextCard_++ % cardTexts_.size()];
    // The card takes the screen now, as a network's advert would: a second
    // press in the next frame lands on the card, not on the button under it.
    // The show's answers come on later frames, like every answer.
    auto answered = std::make_shared<bool>(false);
    const bool shown =
        presenter_->presentAdvert(card, [this, listener, id = card.placement, answered](AdsShowCompletion c) {
            // The flag is shared with the callback, which can outlive this call. It lets only the
            // first report through, and none after a refused card.
            if (*answered) return;
            *answered = true;
            queue(1, [listener, id, c] {
                if (listener.life.alive() && listener.onComplete) listener.onComplete(id, c);
            });
        });
    // A refused card gets only the failure; returning here keeps onStart from being queued.
    if (!shown) {
        *answered = true;
        queue(1, [listener, id = card.placement] {
            if (listener.life.alive() && listener.onFailed)
                listener.onFailed(id, AdsShowError::VideoPlayerError, "the advert could not be shown");
        });
        return;
    }
    // Queued before any answer of the card, so the start always comes first.
    queue(1, [listener, id = card.placement] {
        if (listener.life.alive() && listener.onStart) listener.onStart(id);
    });
}

}  // namespace eng
