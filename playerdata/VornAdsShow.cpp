/*
 * Runs one interstitial advert as a chain of routines and then changes scene. Init awaits
 * LoadAndWait and ShowAndWait, which reset CurrentAdsStatus, send a request and poll that status
 * once a frame. The client's callbacks answer by writing the same field, and the request token
 * ties them to the request being waited for. Whatever the answers were, Init ends by loading the
 * next scene.
 */
#include "playerdata/VornAdsShow.h"

#include "platform/application.h"
#include "playerdata/AdvertResult.h"
#include "playerdata/DataManager.h"

namespace {
constexpr const char* kNextScene = "LoadScene";
}

void VornAdsShow::onStart() {
    // Set before Init starts, because LoadAd and ShowAd both read it.
    _adUnitId = runtime().service<eng::Application>().platformName() == "iOS" ? kPlacementIos : kPlacementOther;
    time().setTimeScale(1.0f);
    startRoutine(Init());
}

eng::Routine VornAdsShow::Init() {
    // Done before any request, since onAdShowCompleted passes this reference on when it records
    // the result.
    dataManager = DataManager::FindOrCreate(runtime(), DataManagerPrefab);
    if (!dataManager) DataManager::ReportNotCreated(runtime());  // the advert goes on without it

    co_await LoadAndWait();
    if (CurrentAdsStatus == Status::FAILED_TO_LOAD) co_await LoadAndWait();  // the show follows whatever this answers

    co_await ShowAndWait();
    // With both retries and no answers at all, the limits add up to 10 + 10 + 60 + 10 + 60 = 150
    // seconds before the level loads.
    if (CurrentAdsStatus == Status::FAILED_TO_SHOW) {
        co_await LoadAndWait();
        co_await ShowAndWait();  // whatever this answers, the level comes next
    }

    runtime().loadScene(kNextScene);
}

eng::Routine VornAdsShow::LoadAndWait() {
    // On a retry the status still holds FAILED_TO_LOAD; unless it is reset before the request, the
    // wait would end at once on the old answer.
    CurrentAdsStatus = Status::UNKNOWN;
    LoadAd();
    co_await WaitForAnswer(kLoadAnswerLimitSeconds, Status::FAILED_TO_LOAD);
}

eng::Routine VornAdsShow::ShowAndWait() {
    // Clears the load's result. A leftover SUCCESS_LOAD would end the wait immediately, and Init
    // would move on to the next scene while the advert was still due.
    CurrentAdsStatus = Status::UNKNOWN;
    ShowAd();
    co_await WaitForAnswer(kShowAnswerLimitSeconds, Status::FAILED_TO_SHOW);
}

eng::Routine VornAdsShow::WaitForAnswer(float limitSeconds, Status failure) {
    const std::int64_t start = time().realMicros();
    const std::int64_t limit = eng::secondsToMicros(limitSeconds);
    // The status is tested before the clock, so an answer that is in by the frame the limit passes
    // still counts.
    while (CurrentAdsStatus == Status::UNKNOWN) {
        if (time().realMicros() - start >= limit) {
            log().warning("Interstitial advert: no answer from the advertising client after " +
                          std::to_string(static_cast<int>(limitSeconds)) + " s; going on without it");
            // Cancelled before the failure is written, so that a late answer cannot overwrite it.
            request.cancel();
            CurrentAdsStatus = failure;
            break;
        }
        co_await eng::WaitNextFrame{};
    }
}

void VornAdsShow::LoadAd() {
    request = eng::ListenerToken{};  // answers to an earlier request are no longer wanted
    eng::AdsLoadListener listener;
    // Must be taken from the token just made; the previous token's life belongs to the request
    // being dropped.
    listener.life = request.life();
    listener.onLoaded = [this](const std::string& p) { onAdLoaded(p); };
    listener.onFailed = [this](const std::string& p, eng::AdsLoadError e, const std::string& m) { onAdLoadFailed(p, e, m); };
    runtime().service<eng::Ads>().load(_adUnitId, std::move(listener));
}

void VornAdsShow::ShowAd() {
    request = eng::ListenerToken{};
    eng::AdsShowListener listener;
    listener.life = request.life();
    listener.onStart = [this](const std::string& p) { onAdShowStarted(p); };
    listener.onClick = [this](const std::string& p) { onAdShowClicked(p); };
    listener.onComplete = [this](const std::string& p, eng::AdsShowCompletion c) { onAdShowCompleted(p, c); };
    listener.onFailed = [this](const std::string& p, eng::AdsShowError e, const std::string& m) { onAdShowFailed(p, e, m); };
    runtime().service<eng::Ads>().show(_adUnitId, std::move(listener));
}

void VornAdsShow::onAdLoaded(const std::string& /*placement*/) { CurrentAdsStatus = Status::SUCCESS_LOAD; }

void VornAdsShow::onAdLoadFailed(const std::string& /*placement*/, eng::AdsLoadError /*error*/,
                                 const std::string& /*message*/) {
    CurrentAdsStatus = Status::FAILED_TO_LOAD;
}

void VornAdsShow::onAdShowFailed(const std::string& /*placement*/, eng::AdsShowError /*error*/,
                                 const std::string& /*message*/) {
    CurrentAdsStatus = Status::FAILED_TO_SHOW;
}

// The status stays UNKNOWN when the advert starts, so the 60 seconds run on while it plays.
void VornAdsShow::onAdShowStarted(const std::string& /*placement*/) {}

void VornAdsShow::onAdShowClicked(const std::string& /*placement*/) {}

void VornAdsShow::onAdShowCompleted(const std::string& /*placement*/, eng::AdsShowCompletion completion) {
    // dataManager may be null here, as Init goes on when no player data could be created.
    // Recording comes before the status change that lets Init leave the scene.
    playerdata::RecordAdvertResult(dataManager.get(), playerdata::AdvertKind::NonRewarded, completion);
    // Watched to the end or skipped, the advert is over.
    CurrentAdsStatus = Status::SUCCESS_COMPLETE;
}
