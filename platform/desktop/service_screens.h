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
// - More achievements than fit at a readable size are on pages, turned by
//   the arrow keys or the wheel.
// - A screen asked for while another is open opens after it (up to
//   kMaxWaiting; a card beyond that is not shown, and its show fails).
//
// Time is the runtime's real time, so a card counts down in a battle whose
// time stands still; it stands still while the application is paused (the
// window minimised), as nobody sees the card then.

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

// How wide a line of text is drawn at a line height (pixels both); below 0
// when it cannot tell.
using TextMeasure = std::function<float(const std::string& text, float linePixels)>;

class ServiceScreens : public Service, public GsPresenter, public AdsPresenter {
public:
    static constexpr float kAdvertSeconds = 5.0f;
    static constexpr float kInterstitialCloseSeconds = 3.0f;
    static constexpr float kNoticeSeconds = 3.5f;
    static constexpr int kMaxLeaderboardRows = 10;
    static constexpr std::size_t kMaxWaiting = 8;

    enum class Kind { None, Leaderboard, Achievements, Advert };

    explicit ServiceScreens(Runtime& rt);

    void presentLeaderboard(const GsLeaderboardView& view) override;
    void presentAchievements(const GsAchievementsView& view) override;
    void presentSavedGameOutcome(const GsSavedGameOutcome& outcome) override;
    bool presentAdvert(const AdsCard& card, std::function<void(AdsShowCompletion)> finished) override;

    // A screen is open: the window feeds input() instead of the game's.
    bool holdsInput() const { return open_.has_value(); }
    Input& input() { return input_; }
    // Anything to draw (a screen or a notice).
    bool showing() const { return open_.has_value() || !notice_.empty(); }

    // Reads this frame's presses and runs the clocks; as the frame begins,
    // after the services that answer requests.
    void beginFrame() override;
    void applicationPause(bool paused) override;
    // Adds what is showing to `frame` as an overlay pass; words too long for
    // their place are cut to fit as `measure` sizes them (without one, as
    // an estimate from their length does).
    void addTo(RenderFrame& frame, const TextMeasure& measure = {}) const;

    // What is open, for tests and the window's checks.
    Kind open() const { return open_ ? open_->kind : Kind::None; }
    const std::string& notice() const { return notice_; }
    // Where things are on the screen now (pixels, origin bottom left).
    ScreenBox panelBox() const;
    ScreenBox closeBox() const;
    bool closeShown() const;
    // Seconds left on the card's countdown (0 without a card).
    float advertSecondsLeft() const;
    // The achievements' page shown (from 0), and how many there are.
    int achievementPage() const { return page_; }
    int achievementPages() const;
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

    // False when the screen could not be taken (too many waiting).
    bool push(Screen screen);
    void openNext();
    // Microseconds of real time, less the time the application was paused.
    std::int64_t clock() const;
    void finish(AdsShowCompletion completion);
    float openSeconds() const;
    float screenWidth() const;
    float screenHeight() const;
    // The achievement under `p`, or -1.
    int achievementAt(Vec2 p) const;
    ScreenBox achievementCell(int index) const;
    // How the achievements are laid out: columns, rows in a column, per page.
    struct Grid {
        int columns = 1, rows = 1, perPage = 1;
        float rowHeight = 0;
    };
    Grid achievementGrid() const;

    Runtime& rt_;
    Input input_;
    std::optional<Screen> open_;
    std::deque<Screen> waiting_;
    std::string notice_;
    bool noticeFailed_ = false;
    std::int64_t noticeUntilMicros_ = 0;
    std::optional<Vec2> pressedAt_;  // where the first button went down over the open screen
    int hovered_ = -1;               // the achievement pointed at
    int page_ = 0;                   // the achievements' page shown
    std::optional<std::int64_t> pausedSince_;  // real time the application went to pause
    std::int64_t pausedMicros_ = 0;            // real time spent paused before that
};

}  // namespace eng::desktop
