#pragma once
// The battle's rewarded advert, on the object tagged "VornAds".
//
// It keeps one rewarded advert requested from the advertising client, tells
// the HUD through LoadedAdsStatus whether the settings panel shows its two
// reward buttons (get money, get health), shows the advert when one of them
// is pressed, pays the reward into the battle and records the result of
// every shown advert as an analytics event.
//
// The load loop (AdsCheck) waits for the battle controller, the player data
// and the HUD layout, then counts an advert as loaded as soon as it asks for
// one (the buttons appear before the client answers). After every show
// attempt it asks again; after every second attempt it first waits 600
// seconds of real time, which also pass while the battle is paused.
//
// A show (AdsShow) pays 100 money (type 1) or 10 health (type 2) when the
// client reports the advert shown to its end or skipped; a failed show pays
// nothing. Either way the advert counts as used and the buttons hide until
// the loop has asked for the next one. A press while a show is still
// waiting for the client's answer is ignored, so a double tap pays once.
//
// The client answers on later frames; answers that arrive after this
// component's object is gone are dropped.

#include <string>

#include "platform/ads.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/runtime.h"

class DataManager;
class RewardedAdvertHost;

class VornAdsHelper : public eng::Component {
public:
    enum class VORN_ADS_STATUS : int {
        UNKNOWN = 0,
        PROCESS_TO_LOAD = 1,
        FAILED_TO_LOAD = 2,
        SUCCESS_LOAD = 3,
        PROCESS_TO_SHOW = 4,
        FAILED_TO_SHOW = 5,
        SUCCESS_COMPLETE = 6,
        NEED_TO_LOAD = 7,
    };

    static constexpr const char* kTag = "VornAds";
    // Rewarded placements: iOS, and every other platform.
    static constexpr const char* kPlacementIos = "iOS_Rewarded";
    static constexpr const char* kPlacementOther = "Android_Rewarded";
    // Reward types of AdsShow.
    static constexpr int kRewardMoney = 1;
    static constexpr int kRewardHealth = 2;
    static constexpr int kMoneyReward = 100;
    static constexpr int kHealthReward = 10;
    // Show attempts between two pauses.
    static constexpr int kAdsPerPause = 2;

    // Fields, in the order the game declares them.
    eng::Ref<DataManager> dataManager;  // found by the load loop
    std::string _adUnitId;              // the rewarded placement, set before the first frame
    // State of the requested advert; only SUCCESS_LOAD shows the reward
    // buttons.
    VORN_ADS_STATUS LoadedAdsStatus = VORN_ADS_STATUS::UNKNOWN;
    // Result of the current show.
    VORN_ADS_STATUS CompleteAdsStatus = VORN_ADS_STATUS::UNKNOWN;
    // The battle's engine object, found by the load loop; the controller on
    // it is reached through RewardedAdvertHost.
    eng::NodeRef gEngine;
    float timeOutAds = 600.0f;  // seconds of real time after every countAds-th show attempt
    int countAds = kAdsPerPause;  // show attempts left before the next pause

    void onStart() override;
    void onDisable() override;

    // The load loop; it never ends.
    eng::Routine AdsCheck();
    // The show routine: 1 pays money, 2 health, any other value nothing.
    eng::Routine AdsShow(int typeRewarded);
    // Starts AdsShow(typeRewarded) as a routine of this component (the
    // battle controller's get-money and get-health handlers call it).
    void StartAdsShow(int typeRewarded);
    // For a button whose message targets this object.
    void Button_GetMoney() { StartAdsShow(kRewardMoney); }
    void Button_GetHealth() { StartAdsShow(kRewardHealth); }

    // Requests to the advertising client, with this component as listener.
    void LoadAd();
    void ShowAd();

    // The client's answers (the placement is not compared with _adUnitId).
    void OnAdLoaded(const std::string& placement);
    void OnAdLoadFailed(const std::string& placement, eng::AdsLoadError error, const std::string& message);
    void OnAdShowFailed(const std::string& placement, eng::AdsShowError error, const std::string& message);
    void OnAdShowStart(const std::string& placement);
    void OnAdShowClick(const std::string& placement);
    // Records the advert's analytics event, then marks the show complete.
    void OnAdShowComplete(const std::string& placement, eng::AdsShowCompletion completion);

    // The battle controller, or null while there is none (or it is gone).
    RewardedAdvertHost* host() const;
    // Whether a show is waiting for the client's answer.
    bool showInProgress() const { return showInProgress_; }

    ENG_MESSAGES(ENG_ON(VornAdsHelper, Button_GetMoney), ENG_ON(VornAdsHelper, Button_GetHealth))

private:
    void recordShowEvent(eng::AdsShowCompletion completion) noexcept;
    bool showInProgress_ = false;
};
