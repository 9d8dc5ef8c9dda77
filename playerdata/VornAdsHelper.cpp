#include "playerdata/VornAdsHelper.h"

#include "platform/analytics.h"
#include "platform/application.h"
#include "playerdata/DataManager.h"
#include "playerdata/LevelEventProperties.h"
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

void VornAdsHelper::recordShowEvent(eng::AdsShowCompletion completion) {
    DataManager* dm = dataManager.get();
    if (!dm) dm = DataManager::Find(runtime());
    if (!dm) return;  // nothing to describe the event with

    const char* state = nullptr;
    const char* totalProperty = nullptr;
    switch (completion) {
        case eng::AdsShowCompletion::Skipped:
            state = "SKIPPED";
            totalProperty = "Total_Rewarded_Ads_Count_Skipped";
            break;
        case eng::AdsShowCompletion::Completed:
            state = "COMPLETED";
            totalProperty = "Total_Rewarded_Ads_Count_Completed";
            break;
        case eng::AdsShowCompletion::Unknown:
            state = "UNKNOWN";
            totalProperty = "Total_Rewarded_Ads_Count_ERROR";
            break;
    }
    if (!state) return;  // a state the game does not know logs nothing

    // 1, 2. The counters of the selected level and difficulty, read first,
    // then the properties in order, ending with the advert's kind.
    eng::AnalyticsProperties props = playerdata::LevelEventProperties(*dm);
    props.push_back({"AdsType", std::string("Rewarded")});

    // 3. By the completion state.
    props.push_back({"CompletionState", std::string(state)});
    eng::Analytics& analytics = runtime().service<eng::Analytics>();
    if (analytics.exists()) analytics.logEvent("VornAdsScene", props);
    if (analytics.exists()) analytics.addUserProperty(totalProperty, 1);
}
