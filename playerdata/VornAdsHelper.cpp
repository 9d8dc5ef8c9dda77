#include "playerdata/VornAdsHelper.h"

#include "platform/application.h"
#include "playerdata/AdvertResult.h"
#include "playerdata/DataManager.h"
#include "playerdata/RewardedAdvertHost.h"

using Status = VornAdsHelper::VORN_ADS_STATUS;

void VornAdsHelper::onStart() {
    const eng::Application& app = runtime().service<eng::Application>();
    _adUnitId = app.platformName() == "iOS" ? kPlacementIos : kPlacementOther;
    startRoutine(AdsCheck());
}

void VornAdsHelper::onDisable() {
    // Deactivating the object ends its routines, a waiting show with them
    // (disabling the component alone leaves them running).
    if (!node().activeInHierarchy() || node().destroyRequested()) showInProgress_ = false;
}

RewardedAdvertHost* VornAdsHelper::host() const {
    const eng::Node* engine = gEngine.get();
    return engine && !engine->destroyRequested() ? RewardedAdvertHost::on(*engine) : nullptr;
}

// ---------------------------------------------------------------------------
// The load loop.

eng::Routine VornAdsHelper::AdsCheck() {
    eng::Runtime& rt = runtime();
    // 1. The battle controller.
    for (;;) {
        if (eng::Node* engine = rt.findByTag("Engine"); engine && RewardedAdvertHost::on(*engine)) {
            gEngine = engine;
            break;
        }
        co_await eng::WaitNextFrame{};
    }
    // 2. The player data.
    for (;;) {
        if (DataManager* dm = DataManager::Find(rt)) {
            dataManager = dm;
            break;
        }
        co_await eng::WaitNextFrame{};
    }
    // 3. The controller's HUD layout (a controller that goes away keeps the
    // loop waiting here, as one that never gets its layout does).
    for (;;) {
        if (const RewardedAdvertHost* h = host(); h && h->advertHudReady()) break;
        co_await eng::WaitNextFrame{};
    }

    for (;;) {
        // 4. Ask for an advert and count it as loaded at once.
        if (LoadedAdsStatus != Status::SUCCESS_LOAD) {
            LoadedAdsStatus = Status::UNKNOWN;
            LoadAd();
            LoadedAdsStatus = Status::SUCCESS_LOAD;
            if (RewardedAdvertHost* h = host()) h->advertUpdateHud();
        }
        // 5. Until a show attempt has ended.
        while (LoadedAdsStatus != Status::NEED_TO_LOAD) co_await eng::WaitNextFrame{};
        // 6. Every countAds-th attempt is followed by the long pause.
        if (countAds > 0) countAds -= 1;
        if (countAds == 0) {
            co_await eng::WaitRealSeconds{timeOutAds};
            countAds = kAdsPerPause;
        } else {
            co_await eng::WaitNextFrame{};
        }
    }
}

// ---------------------------------------------------------------------------
// The show routine.

void VornAdsHelper::StartAdsShow(int typeRewarded) {
    // (An inactive or departing object starts no routine.)
    if (node().destroyRequested() || !node().activeInHierarchy()) return;
    startRoutine(AdsShow(typeRewarded));
}

eng::Routine VornAdsHelper::AdsShow(int typeRewarded) {
    // A second press while the first show waits for its answer would pay
    // twice for one advert: it is ignored.
    if (showInProgress_) co_return;

    if (LoadedAdsStatus == Status::SUCCESS_LOAD) {
        showInProgress_ = true;
        CompleteAdsStatus = Status::UNKNOWN;
        ShowAd();
        while (CompleteAdsStatus == Status::UNKNOWN) co_await eng::WaitNextFrame{};
        showInProgress_ = false;
        if (CompleteAdsStatus == Status::SUCCESS_COMPLETE) {
            if (RewardedAdvertHost* h = host()) {
                if (typeRewarded == kRewardMoney)
                    h->advertAddMoney(kMoneyReward);
                else if (typeRewarded == kRewardHealth)
                    h->advertSubHealth(-kHealthReward);
            }
        }
    }
    // Shown, failed or never shown: the advert is used up.
    LoadedAdsStatus = Status::NEED_TO_LOAD;
    if (RewardedAdvertHost* h = host()) h->advertUpdateHud();
}

// ---------------------------------------------------------------------------
// The advertising client.

void VornAdsHelper::LoadAd() {
    eng::AdsLoadListener listener;
    listener.life = eng::ListenerLife(*this);
    listener.onLoaded = [this](const std::string& placement) { OnAdLoaded(placement); };
    listener.onFailed = [this](const std::string& placement, eng::AdsLoadError error, const std::string& message) {
        OnAdLoadFailed(placement, error, message);
    };
    runtime().service<eng::Ads>().load(_adUnitId, std::move(listener));
}

void VornAdsHelper::ShowAd() {
    eng::AdsShowListener listener;
    listener.life = eng::ListenerLife(*this);
    listener.onStart = [this](const std::string& placement) { OnAdShowStart(placement); };
    listener.onClick = [this](const std::string& placement) { OnAdShowClick(placement); };
    listener.onComplete = [this](const std::string& placement, eng::AdsShowCompletion completion) {
        OnAdShowComplete(placement, completion);
    };
    listener.onFailed = [this](const std::string& placement, eng::AdsShowError error, const std::string& message) {
        OnAdShowFailed(placement, error, message);
    };
    runtime().service<eng::Ads>().show(_adUnitId, std::move(listener));
}

void VornAdsHelper::OnAdLoaded(const std::string&) { LoadedAdsStatus = Status::SUCCESS_LOAD; }

void VornAdsHelper::OnAdLoadFailed(const std::string&, eng::AdsLoadError, const std::string&) {
    LoadedAdsStatus = Status::FAILED_TO_LOAD;
}

void VornAdsHelper::OnAdShowFailed(const std::string&, eng::AdsShowError, const std::string&) {
    CompleteAdsStatus = Status::FAILED_TO_SHOW;
}

void VornAdsHelper::OnAdShowStart(const std::string&) {}
void VornAdsHelper::OnAdShowClick(const std::string&) {}

void VornAdsHelper::OnAdShowComplete(const std::string&, eng::AdsShowCompletion completion) {
    // Whatever happens to the event, the show counts as complete, so a
    // skipped advert pays like one watched to its end.
    recordShowEvent(completion);
    CompleteAdsStatus = Status::SUCCESS_COMPLETE;
}

void VornAdsHelper::recordShowEvent(eng::AdsShowCompletion completion) noexcept {
    // The advert-result event, as the interstitial advert records it: every
    // error of it is swallowed (its record is not worth a reward).
    try {
        DataManager* dm = dataManager.get();
        if (!dm) dm = DataManager::Find(runtime());
        playerdata::RecordAdvertResult(dm, playerdata::AdvertKind::Rewarded, completion);
    } catch (...) {
    }
}
