#pragma once
// The services' own screens in the window: the leaderboard, the
// achievements, the advert card that stands in for a network's advert, and
// the short notice of how a cloud save or load went.
//
// On a phone the services draw these themselves; here the desktop backend
// does, over the whole scene, as one more camera pass in screen pixels
// (RenderFrame::overlays). While the leaderboard, the achievements or a card
// is open the window's events go to this class's own input instead of the
// game's, so the scene under it takes no press, key or wheel; a notice takes
// no input and goes by itself.
//
// - Leaderboard and achievements: closed by Escape, their Close button, or a
//   click outside the panel.
// - The advert card: a text of the game's own and a countdown of
//   kAdvertSeconds. At its end the show is completed; closed before that
//   (Escape or Close) it is skipped. A rewarded advert can be closed at
//   once, an interstitial one after kInterstitialCloseSeconds.
// - A screen asked for while another is open opens after it.
//
// Time is the runtime's real time, so a card counts down in a battle whose
// time stands still.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/ads.h"
#include "platform/gameservices.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/runtime.h"

namespace eng::desktop {

// A rectangle in screen pixels, origin bottom left, y up.
struct ScreenBox {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class ServiceScreens : public Service, public GsPresenter, public AdsPresenter {
public:
    static constexpr float kAdvertSeconds = 5.0f;
    static constexpr float kInterstitialCloseSeconds = 3.0f;
    static constexpr float kNoticeSeconds = 3.5f;
    static constexpr int kMaxLeaderboardRows = 10;

    enum class Kind { None, Leaderboard, Achievements, Advert };

    explicit ServiceScreens(Runtime& rt);

    void presentLeaderboard(const GsLeaderboardView& view) override;
    void presentAchievements(const GsAchievementsView& view) override;
    void presentSavedGameOutcome(const GsSavedGameOutcome& outcome) override;
    void presentAdvert(const AdsCard& card, std::function<void(AdsShowCompletion)> finished) override;

    // A screen is open: the window feeds input() instead of the game's.
    bool holdsInput() const { return open_.has_value(); }
    Input& input() { return input_; }
    // Anything to draw (a screen or a notice).
    bool showing() const { return open_.has_value() || !notice_.empty(); }

    // Reads this frame's presses and runs the clocks; as the frame begins,
    // after the services that answer requests.
    void beginFrame() override;
    // Adds what is showing to `frame` as an overlay pass.
    void addTo(RenderFrame& frame) const;

    // What is open, for tests and the window's checks.
    Kind open() const { return open_ ? open_->kind : Kind::None; }
    const std::string& notice() const { return notice_; }
    // Where things are on the screen now (pixels, origin bottom left).
    ScreenBox panelBox() const;
    ScreenBox closeBox() const;
    bool closeShown() const;
    // Seconds left on the card's countdown (0 without a card).
    float advertSecondsLeft() const;
    // Closes the open screen as its Close button does (a card that cannot
    // be closed yet stays).
    void close();

private:
    struct Screen {
        Kind kind = Kind::None;
        GsLeaderboardView board;
        GsAchievementsView achievements;
        AdsCard card;
        std::function<void(AdsShowCompletion)> finished;
        std::int64_t openedMicros = 0;
    };

    void push(Screen screen);
    void openNext();
    void finish(AdsShowCompletion completion);
    float openSeconds() const;
    float screenWidth() const;
    float screenHeight() const;
    // The achievement under `p`, or -1.
    int achievementAt(Vec2 p) const;
    ScreenBox achievementCell(int index) const;

    Runtime& rt_;
    Input input_;
    std::optional<Screen> open_;
    std::deque<Screen> waiting_;
    std::string notice_;
    bool noticeFailed_ = false;
    std::int64_t noticeUntilMicros_ = 0;
    std::optional<Vec2> pressedAt_;  // where the first button went down over the open screen
    int hovered_ = -1;               // the achievement pointed at
};

}  // namespace eng::desktop
