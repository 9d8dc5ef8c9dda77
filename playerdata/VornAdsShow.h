#pragma once
// The controller of the interstitial-advert scene "VornAdsShow", between the
// level select and the loading screen: it loads and shows one interstitial
// advert (a failed load is retried once, and a failed show once after a
// fresh load), records the result of a shown advert, then loads
// "LoadScene" directly.
//
// It lives here, with the player data and the advert start-up, because it
// needs nothing above them: no menu, HUD or battle code.
//
// The advertising client answers every request on a later frame. So that a
// client that never answers cannot keep the player from the level, each
// wait has a limit in real time; a wait that reaches it counts as a failed
// load or show, and a late answer to that request is dropped.

#include <string>

#include "platform/ads.h"
#include "platform/listener.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/runtime.h"

class DataManager;

class VornAdsShow : public eng::Component {
public:
    enum class VORN_ADS_STATUS {
        UNKNOWN = 0,  // waiting for an answer
        PROCESS_TO_LOAD = 1,
        FAILED_TO_LOAD = 2,
        SUCCESS_LOAD = 3,
        PROCESS_TO_SHOW = 4,
        FAILED_TO_SHOW = 5,
        SUCCESS_COMPLETE = 6,
    };
    using Status = VORN_ADS_STATUS;

    // Real seconds the scene waits for an answer to a load, and to a show
    // (long enough for a whole advert to play).
    static constexpr float kLoadAnswerLimitSeconds = 10.0f;
    static constexpr float kShowAnswerLimitSeconds = 60.0f;
    // The interstitial placements.
    static constexpr const char* kPlacementIos = "iOS_Interstitial";
    static constexpr const char* kPlacementOther = "Android_Interstitial";

    eng::Template DataManagerPrefab;    // the player-data object
    eng::Ref<DataManager> dataManager;  // found or created by Init
    std::string _adUnitId;              // the interstitial placement of this platform
    Status CurrentAdsStatus = Status::UNKNOWN;

    // The placement, a time scale of 1 whatever the previous scene left, then Init.
    void onStart() override;
    // Loads and shows the advert, with the retries, then "LoadScene".
    eng::Routine Init();

    void LoadAd();
    void ShowAd();

    // Answers of the advertising client.
    void onAdLoaded(const std::string& placement);
    void onAdLoadFailed(const std::string& placement, eng::AdsLoadError error, const std::string& message);
    void onAdShowFailed(const std::string& placement, eng::AdsShowError error, const std::string& message);
    void onAdShowStarted(const std::string& placement);
    void onAdShowClicked(const std::string& placement);
    // Records the advert's result, then counts the show as complete.
    void onAdShowCompleted(const std::string& placement, eng::AdsShowCompletion completion);

private:
    // Waits, a frame at a time, while the status is UNKNOWN; after
    // `limitSeconds` of real time the request is abandoned as `failure`.
    eng::Routine WaitForAnswer(float limitSeconds, Status failure);
    eng::Routine LoadAndWait();
    eng::Routine ShowAndWait();

    eng::ListenerToken request;  // owns the answers of the request being waited for
};
