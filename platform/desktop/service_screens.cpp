/*
 * Keeps at most one screen open with a queue behind it, plus an independent notice, and turns what
 * is showing into one overlay camera pass. Requests come in through the present functions and
 * push; beginFrame then expires, completes, turns or closes what is open, and closing a screen
 * brings up the next in the queue. addTo changes none of that state and draws from it, so
 * beginFrame should come first in a frame: it sets the hovered row. Boxes are worked out afresh
 * from the current window size, and pressing and drawing share the same box functions, so a button
 * is pressed where it is drawn.
 */
#include "platform/desktop/service_screens.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/application.h"
#include "platform/sprites.h"

namespace eng::desktop {

namespace {

// The layout is made for a screen this many pixels tall and scaled to the real one.
constexpr float kDesignHeight = 768.0f;
// A glyph of the game's font is about this wide for its line height.
constexpr float kGlyphWidthPerPixel = 0.56f;
// The achievements' rows are never thinner than this (design pixels), so
// their names stay readable; more than fit are on further pages.
constexpr float kMinAchievementRow = 22.0f;
// The most columns the grid uses; a list too long for this many columns goes onto pages.
constexpr int kAchievementColumns = 3;

constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.62f};
constexpr Color kPanel{0.09f, 0.12f, 0.19f, 0.97f};
constexpr Color kPanelEdge{0.86f, 0.7f, 0.3f, 1.0f};
constexpr Color kGold{1.0f, 0.86f, 0.45f, 1.0f};
constexpr Color kText{0.94f, 0.95f, 0.97f, 1.0f};
constexpr Color kFaint{0.62f, 0.68f, 0.78f, 1.0f};
constexpr Color kLocked{0.5f, 0.53f, 0.6f, 1.0f};
constexpr Color kUnlocked{0.36f, 0.85f, 0.42f, 1.0f};
// Mostly transparent, as it is laid over the panel to mark a row.
constexpr Color kHighlight{0.86f, 0.7f, 0.3f, 0.28f};
constexpr Color kNoticeOk{0.08f, 0.3f, 0.28f, 0.94f};
constexpr Color kNoticeFailed{0.45f, 0.1f, 0.1f, 0.94f};

// A picture the renderer draws from its name (placeholder art).
TextureRef named(const std::string& name) {
    // Kept for the life of the program, so each name makes one texture that later frames share.
    static std::map<std::string, TextureRef> made;
    auto& t = made[name];
    if (!t) t = std::make_shared<const TextureAsset>(TextureAsset{name, 0, 0, nullptr});
    return t;
}

// Characters (not bytes) in UTF-8 text.
std::size_t glyphCount(const std::string& s) {
    std::size_t n = 0;
    // In UTF-8 the bytes after a character's first have the top bits 10, so counting the others
    // counts characters: "é" is C3 A9 and counts once.
    for (const unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// The first `n` characters of UTF-8 text.
std::string firstGlyphs(const std::string& text, std::size_t n) {
    std::size_t seen = 0, end = 0;
    // Stops at the first byte of character n + 1, so a character is never cut in half. For "éa"
    // and n = 1, C3 is counted, A9 is skipped, and the loop breaks at "a" with end = 2.
    for (; end < text.size(); ++end)
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && seen++ == n) break;
    return text.substr(0, end);
}

// How wide a line is drawn at a size: the window's font measures it, or
// (without one) an estimate from its length.
class Widths {
public:
    explicit Widths(const TextMeasure& measure) : measure_(measure) {}
    float operator()(const std::string& s, float pixels) const {
        const float w = measure_ ? measure_(s, pixels) : -1.0f;
        // Both a missing measure and a negative answer end in the estimate: 10 characters at 20
        // pixels come to 10 * 20 * 0.56 = 112 pixels.
        return w >= 0.0f ? w : static_cast<float>(glyphCount(s)) * pixels * kGlyphWidthPerPixel;
    }
    // `text` cut to fit `room` pixels, its end replaced by an ellipsis when
    // cut: a name longer than its place does not run out of the panel.
    std::string fitted(const std::string& text, float room, float pixels) const {
        if ((*this)(text, pixels) <= room) return text;
        // The most characters that fit with the ellipsis after them.
        std::size_t lo = 0, hi = glyphCount(text);
        // Binary search, relying on longer text not being narrower. The middle is rounded up
        // because lo moves to mid: with lo = 0 and hi = 1, rounding down would test 0 for ever.
        // Zero characters is not tested, so where even the ellipsis is too wide it is returned
        // alone.
        while (lo < hi) {
            const std::size_t mid = (lo + hi + 1) / 2;
            if ((*this)(firstGlyphs(text, mid) + "\u2026", pixels) <= room) lo = mid;
            else hi = mid - 1;
        }
        return firstGlyphs(text, lo) + "\u2026";
    }
    // Words broken into at most `lines` lines that fit `room` pixels (a longer
    // word cut, and the last line cut when more is left).
    std::string wrapped(const std::string& text, float room, float pixels, std::size_t lines) const {
        // Reading word by word turns each run of spaces or line breaks in the text into one space.
        // Text without words gives an empty string, which Painter::text skips.
        std::istringstream words(text);
        std::string word, line;
        std::vector<std::string> out;
        while (words >> word) {
            // An empty line takes its first word whatever its width, so a word wider than the room
            // gets a line of its own and fitted() cuts it.
            if (!line.empty() && (*this)(line + " " + word, pixels) > room) {
                out.push_back(fitted(line, room, pixels));
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
        }
        if (!line.empty()) out.push_back(fitted(line, room, pixels));
        // `lines` must be at least 1, since the last line kept is rewritten. The added ellipsis
        // tells that words were dropped, and fitting again makes room for it.
        if (out.size() > lines) {
            out.resize(lines);
            out.back() = fitted(out.back() + " \u2026", room, pixels);
        }
        std::string joined;
        for (const std::string& l : out) joined += (joined.empty() ? "" : "\n") + l;
        return joined;
    }

private:
    // A reference, so the measure has to outlive this object; in addTo both last for the whole
    // call.
    const TextMeasure& measure_;
};

// Records of one overlay pass, in the order they are drawn.
class Painter {
public:
    Painter(RenderFrame& frame, CameraPass& pass) : frame_(frame), pass_(pass) {}

    void rect(const ScreenBox& b, Color c, TextureRef texture = nullptr) {
        MeshDraw m;
        // The box is given by its bottom left corner, the mesh by its centre.
        m.transform.position = {b.x + b.width * 0.5f, b.y + b.height * 0.5f, 0.0f};
        m.size = {b.width, b.height};
        m.tint = c;
        m.texture = std::move(texture);
        m.order = order_++;
        frame_.meshes.push_back(std::move(m));
        // The pass refers to the record by its index in the frame, so the frame's list may grow
        // but must not be reordered or shortened afterwards. Meshes and texts share the rising
        // order and the falling depth, which keeps them in the order of the calls.
        pass_.items.push_back({DrawKind::Mesh, static_cast<std::uint32_t>(frame_.meshes.size() - 1), depth_--});
    }
    // A panel with a rim.
    void panel(const ScreenBox& b, float rim) {
        // The larger box goes first and the panel covers its middle, leaving a rim of that width
        // visible.
        rect({b.x - rim, b.y - rim, b.width + 2 * rim, b.height + 2 * rim}, kPanelEdge);
        rect(b, kPanel);
    }
    void text(Vec2 at, const std::string& s, float pixels, Color c, TextAnchor anchor = TextAnchor::MiddleCenter) {
        if (s.empty()) return;
        TextDraw t;
        t.transform.position = {at.x, at.y, 0.0f};
        t.text = s;
        t.color = c;
        // One world unit is one pixel in this pass, so the wanted line height over the font's own
        // is the scale.
        const float k = pixels / kTextLineHeight;
        t.scale = {k, k, 1.0f};
        t.anchor = anchor;
        t.order = order_++;
        frame_.texts.push_back(std::move(t));
        pass_.items.push_back({DrawKind::Text, static_cast<std::uint32_t>(frame_.texts.size() - 1), depth_--});
    }

private:
    RenderFrame& frame_;
    CameraPass& pass_;
    std::uint64_t order_ = 1ull << 62;  // after every renderer of the scene
    float depth_ = 500.0f;
};

ScreenBox centred(float w, float h, float cx, float cy) { return {cx - w * 0.5f, cy - h * 0.5f, w, h}; }

}  // namespace

ServiceScreens::ServiceScreens(Runtime& rt) : rt_(rt), input_(rt) {}

float ServiceScreens::screenWidth() const {
    // Asked for on every call, so a resized window is laid out anew at once. Without an
    // Application the size is 1024 by 768, which makes the layout's scale exactly 1.
    const auto* app = rt_.findService<Application>();
    return static_cast<float>(app ? app->screenWidth() : 1024);
}

float ServiceScreens::screenHeight() const {
    const auto* app = rt_.findService<Application>();
    return static_cast<float>(app ? app->screenHeight() : 768);
}

// Opening and closing ---------------------------------------------------------

std::int64_t ServiceScreens::clock() const {
    const std::int64_t now = rt_.time().realMicros();
    // With now at 10 s, 2 s of earlier pauses and a pause running since 9 s, this gives 10 - 2 - 1
    // = 7 s, and stays at 7 s until the pause ends.
    return now - pausedMicros_ - (pausedSince_ ? now - *pausedSince_ : 0);
}

// A repeated call with the same state changes nothing, so the first pause time stands. On
// resuming, the running pause moves into the total, and clock() goes on without a jump.
void ServiceScreens::applicationPause(bool paused) {
    const std::int64_t now = rt_.time().realMicros();
    if (paused && !pausedSince_) {
        pausedSince_ = now;
    } else if (!paused && pausedSince_) {
        pausedMicros_ += now - *pausedSince_;
        pausedSince_.reset();
    }
}

// Opens the screen or puts it at the end of the queue; false means the queue was full and the
// screen is dropped, its callback not called.
bool ServiceScreens::push(Screen screen) {
    if (!open_) {
        open_ = std::move(screen);
        // Set on opening, not on asking, so time spent in the queue does not shorten a card's
        // countdown.
        open_->openedMicros = clock();
        // Forgets a press begun on the previous screen, so its release cannot close this one.
        pressedAt_.reset();
        hovered_ = -1;
        page_ = 0;
        return true;
    }
    if (waiting_.size() >= kMaxWaiting) return false;
    waiting_.push_back(std::move(screen));
    return true;
}

void ServiceScreens::openNext() {
    // Has to be empty before push is called, or push would put the next screen back at the end of
    // the queue.
    open_.reset();
    if (waiting_.empty()) return;
    Screen next = std::move(waiting_.front());
    waiting_.pop_front();
    push(std::move(next));
}

void ServiceScreens::presentLeaderboard(const GsLeaderboardView& view) {
    Screen s;
    s.kind = Kind::Leaderboard;
    s.board = view;
    // The result is dropped: with a full queue the leaderboard is not shown and the caller is not
    // told.
    push(std::move(s));
}

void ServiceScreens::presentAchievements(const GsAchievementsView& view) {
    Screen s;
    s.kind = Kind::Achievements;
    s.achievements = view;
    push(std::move(s));
}

bool ServiceScreens::presentAdvert(const AdsCard& card, std::function<void(AdsShowCompletion)> finished) {
    Screen s;
    s.kind = Kind::Advert;
    s.card = card;
    s.finished = std::move(finished);
    // True means shown now or queued. The callback runs later from finish(), once, when the card
    // completes or is closed.
    return push(std::move(s));
}

// A notice does not queue: a new one replaces the old and restarts its time, whether or not a
// screen is open. An outcome without text leaves the current notice alone.
void ServiceScreens::presentSavedGameOutcome(const GsSavedGameOutcome& outcome) {
    std::string text = noticeText(outcome);
    if (text.empty()) return;
    notice_ = std::move(text);
    noticeFailed_ = outcome.status != GsStatus::Success;
    noticeUntilMicros_ = addMicros(clock(), secondsToMicros(kNoticeSeconds));
}

void ServiceScreens::finish(AdsShowCompletion completion) {
    // Needs an open screen. The callback is taken out before openNext destroys its screen and
    // called last, when the next screen is already in place, so it may itself ask for another.
    auto finished = std::move(open_->finished);
    openNext();
    if (finished) finished(completion);
}

void ServiceScreens::close() {
    if (!open_) return;
    if (open_->kind == Kind::Advert) {
        // A card closed by hand is reported as skipped, a rewarded one included; before closing is
        // allowed the request is ignored.
        if (closeShown()) finish(AdsShowCompletion::Skipped);
        return;
    }
    openNext();
}

float ServiceScreens::openSeconds() const {
    if (!open_) return 0.0f;
    // Subtracted as integers before the conversion: an hour is 3.6e9 microseconds, where
    // neighbouring floats lie 256 apart.
    return static_cast<float>(clock() - open_->openedMicros) / 1e6f;
}

float ServiceScreens::advertSecondsLeft() const {
    if (!open_ || open_->kind != Kind::Advert) return 0.0f;
    return std::max(0.0f, kAdvertSeconds - openSeconds());
}

bool ServiceScreens::closeShown() const {
    if (!open_) return false;
    if (open_->kind != Kind::Advert) return true;
    // Governs the button being drawn, its press and close() alike. An interstitial card refuses at
    // 2.9 s and allows closing from 3 s.
    return open_->card.format == AdsFormat::Rewarded || openSeconds() >= kInterstitialCloseSeconds;
}

// Presses ---------------------------------------------------------------------

void ServiceScreens::beginFrame() {
    input_.beginFrame();
    // Comes before the return below, so a notice also expires while no screen is open.
    if (!notice_.empty() && clock() >= noticeUntilMicros_) notice_.clear();
    if (!open_) return;

    // Checked before the keys, so Escape in the frame where the countdown ends still counts as
    // completed. The return keeps this frame's presses from the screen that finish() may have
    // opened.
    if (open_->kind == Kind::Advert && openSeconds() >= kAdvertSeconds) {
        finish(AdsShowCompletion::Completed);
        return;
    }
    const Vec2 mouse = input_.mousePosition();
    if (open_->kind == Kind::Achievements) {
        // Pages: the arrow keys, or the wheel (up is back).
        const float wheel = input_.axis("Mouse ScrollWheel");
        int turn = 0;
        if (input_.keyDown(Key::Right) || input_.keyDown(Key::Down) || wheel < 0.0f) turn = 1;
        if (input_.keyDown(Key::Left) || input_.keyDown(Key::Up) || wheel > 0.0f) turn = -1;
        // Left, Up or wheel up wins when both directions come in one frame. There is at least one
        // page here, so the upper bound is never below 0, as std::clamp requires.
        page_ = std::clamp(page_ + turn, 0, achievementPages() - 1);
    }
    // Taken after the page turn, so the index belongs to the page now shown.
    hovered_ = open_->kind == Kind::Achievements ? achievementAt(mouse) : -1;
    // The back key closes on its release, as the game's own panels do, so
    // no half of the key reaches the scene.
    if (input_.keyUp(Key::Escape)) {
        close();
        return;
    }
    if (input_.mouseButtonDown(0)) pressedAt_ = mouse;
    // A release counts only if its press was seen on this screen, so letting go of a button held
    // since before it opened does nothing. Press and release within one frame work too.
    if (input_.mouseButtonUp(0) && pressedAt_) {
        const Vec2 down = *pressedAt_;
        pressedAt_.reset();
        // Both ends of the click must be on the button, so sliding off it before letting go
        // cancels.
        if (closeShown() && closeBox().contains(down) && closeBox().contains(mouse)) {
            close();
            return;
        }
        // A click outside closes a board; a card only closes on purpose.
        const ScreenBox panel = panelBox();
        // Dragging from inside the panel to outside, or back, does not close it.
        if (open_->kind != Kind::Advert && !panel.contains(down) && !panel.contains(mouse)) close();
    }
}

// Layout ------------------------------------------------------------------------

ScreenBox ServiceScreens::panelBox() const {
    // `u` is one design pixel in real ones, 1080 / 768 = 1.40625 in a window 1080 tall. Heights
    // scale with it, while widths are also held to the window's: 600 by 768 gives a leaderboard
    // 560 wide rather than 640.
    const float W = screenWidth(), H = screenHeight(), u = H / kDesignHeight;
    switch (open()) {
        case Kind::Leaderboard: return centred(std::min(W - 40 * u, 640 * u), 540 * u, W * 0.5f, H * 0.5f);
        case Kind::Achievements: return centred(std::min(W - 30 * u, 980 * u), H - 50 * u, W * 0.5f, H * 0.5f);
        case Kind::Advert: return centred(std::min(W - 40 * u, 600 * u), 380 * u, W * 0.5f, H * 0.5f);
        case Kind::None: break;
    }
    return {};
}

ScreenBox ServiceScreens::closeBox() const {
    if (!open_) return {};
    const float u = screenHeight() / kDesignHeight;
    const ScreenBox p = panelBox();
    return centred(160 * u, 50 * u, p.x + p.width * 0.5f, p.y + 44 * u);
}

ServiceScreens::Grid ServiceScreens::achievementGrid() const {
    const int n = open_ ? static_cast<int>(open_->achievements.rows.size()) : 0;
    const float u = screenHeight() / kDesignHeight;
    const ScreenBox p = panelBox();
    // The 230 leaves 110 above the rows for the headings and 120 below for the hint and the Close
    // button. The panel is 718 design pixels tall, so the room is 488 and a column holds 488 / 22
    // = 22 rows.
    const float room = std::max(0.0f, p.height - 230 * u);
    // Rows a column holds at the smallest readable size.
    const int fit = std::max(1, static_cast<int>(room / (kMinAchievementRow * u)));
    Grid g;
    if (n <= kAchievementColumns * fit) {
        // Up to 12 entries take one column, up to 24 two, and more take three. Rows are rounded
        // up: 25 entries make (25 + 2) / 3 = 9 rows.
        g.columns = n > 24 ? 3 : n > 12 ? 2 : 1;
        g.rows = std::max(1, (n + g.columns - 1) / g.columns);
    } else {
        g.columns = kAchievementColumns;
        g.rows = fit;
    }
    g.perPage = g.columns * g.rows;
    // Short lists stop at 34 design pixels a row; 22 rows share the 488 and get about 22.2 each.
    g.rowHeight = std::min(34 * u, room / static_cast<float>(g.rows));
    return g;
}

int ServiceScreens::achievementPages() const {
    if (open() != Kind::Achievements) return 0;
    const int n = static_cast<int>(open_->achievements.rows.size());
    const int per = achievementGrid().perPage;
    // Rounded up, with an empty list still one page: 66 entries fit on one page, and 67 give (67 +
    // 65) / 66 = 2.
    return std::max(1, (n + per - 1) / per);
}

ScreenBox ServiceScreens::achievementCell(int index) const {
    const int n = open_ ? static_cast<int>(open_->achievements.rows.size()) : 0;
    if (index < 0 || index >= n) return {};
    const Grid g = achievementGrid();
    const int onPage = index - page_ * g.perPage;
    if (onPage < 0 || onPage >= g.perPage) return {};  // on another page
    const float u = screenHeight() / kDesignHeight;
    const ScreenBox p = panelBox();
    const float top = p.y + p.height - 110 * u;
    const float colW = (p.width - 40 * u) / static_cast<float>(g.columns);
    // Entries run down a column before the next begins: with 9 rows, entry 10 of the first page is
    // in column 1, row 1, both counted from 0.
    const int col = onPage / g.rows, row = onPage % g.rows;
    // y points up and a box starts at its bottom edge, hence row + 1 heights below the top.
    return {p.x + 20 * u + colW * static_cast<float>(col), top - g.rowHeight * static_cast<float>(row + 1), colW,
            g.rowHeight};
}

int ServiceScreens::achievementAt(Vec2 p) const {
    if (!open_ || open_->kind != Kind::Achievements) return -1;
    const int per = achievementGrid().perPage;
    // The last page may be partly filled, so the end is held to the list. On a border shared by
    // two cells the lower index wins, as contains() includes the edges.
    const int first = page_ * per, last = std::min(first + per, static_cast<int>(open_->achievements.rows.size()));
    for (int i = first; i < last; ++i)
        if (achievementCell(i).contains(p)) return i;
    return -1;
}

// Drawing -------------------------------------------------------------------------

void ServiceScreens::addTo(RenderFrame& frame, const TextMeasure& measure) const {
    if (!showing()) return;
    const float W = screenWidth(), H = screenHeight(), u = H / kDesignHeight;
    CameraPass pass;
    // One world unit is one pixel, origin at the screen's bottom left.
    CameraView& cam = pass.camera;
    cam.position = {W * 0.5f, H * 0.5f, -100.0f};
    // Half the height in view, so H units span H pixels: 1280 by 720 puts the camera at (640, 360)
    // with a size of 360.
    cam.orthographicSize = H * 0.5f;
    cam.aspect = W / H;
    cam.pixelWidth = static_cast<int>(W);
    cam.pixelHeight = static_cast<int>(H);
    cam.depth = 1e9f;
    Painter paint(frame, pass);
    const Widths widths(measure);

    if (open_) {
        // Goes first, so the panel and its contents lie over the darkened scene.
        paint.rect({0, 0, W, H}, kDim);
        const ScreenBox p = panelBox();
        paint.panel(p, 3 * u);
        const float cx = p.x + p.width * 0.5f, top = p.y + p.height;
        const float left = p.x + 40 * u, right = p.x + p.width - 40 * u;
        switch (open_->kind) {
            case Kind::Leaderboard: {
                const GsLeaderboardView& b = open_->board;
                paint.text({cx, top - 40 * u}, "LEADERBOARD", 34 * u, kGold);
                paint.text({cx, top - 84 * u}, widths.fitted(b.title, p.width - 40 * u, 24 * u), 24 * u, kText);
                const float headY = top - 136 * u;
                paint.text({left, headY}, "Place", 18 * u, kFaint, TextAnchor::MiddleLeft);
                paint.text({left + 110 * u, headY}, "Player", 18 * u, kFaint, TextAnchor::MiddleLeft);
                paint.text({right, headY}, "Score", 18 * u, kFaint, TextAnchor::MiddleRight);
                paint.rect({left, headY - 18 * u, right - left, 2 * u}, kFaint);
                float y = headY - 46 * u;
                const int shown = std::min(static_cast<int>(b.rows.size()), kMaxLeaderboardRows);
                for (int i = 0; i < shown; ++i, y -= 36 * u) {
                    const GsScoreRow& r = b.rows[static_cast<std::size_t>(i)];
                    // Added before the row's words so that it lies behind them.
                    if (r.isLocalPlayer) paint.rect({left - 10 * u, y - 16 * u, right - left + 20 * u, 32 * u}, kHighlight);
                    paint.text({left, y}, std::to_string(r.place) + ".", 22 * u, kText, TextAnchor::MiddleLeft);
                    // The name starts 110 in from the left and leaves 220 for the score: in a
                    // full-width panel, 560 - 330 = 230 design pixels.
                    paint.text({left + 110 * u, y}, widths.fitted(r.player, right - left - 330 * u, 22 * u), 22 * u, kText,
                               TextAnchor::MiddleLeft);
                    paint.text({right, y}, std::to_string(r.score), 22 * u, kGold, TextAnchor::MiddleRight);
                }
                if (b.rows.empty()) paint.text({cx, y - 20 * u}, "No scores on this board yet", 22 * u, kFaint);
                const std::string place =
                    b.playerPlace > 0 ? "Your place: " + std::to_string(b.playerPlace) + " of " + std::to_string(b.players)
                                      : "You have no place on this board yet";
                paint.text({cx, p.y + 112 * u}, place, 22 * u, kText);
                break;
            }
            case Kind::Achievements: {
                const GsAchievementsView& a = open_->achievements;
                paint.text({cx, top - 38 * u}, "ACHIEVEMENTS", 34 * u, kGold);
                std::string count = std::to_string(a.unlocked) + " of " + std::to_string(a.rows.size()) + " unlocked";
                const int pages = achievementPages();
                if (pages > 1)
                    count += "  \u00b7  page " + std::to_string(page_ + 1) + " of " + std::to_string(pages) +
                             " (arrow keys or wheel)";
                paint.text({cx, top - 78 * u}, count, 20 * u, kText);
                const int per = achievementGrid().perPage;
                const int first = page_ * per, last = std::min(first + per, static_cast<int>(a.rows.size()));
                for (int i = first; i < last; ++i) {
                    const GsAchievementRow& r = a.rows[static_cast<std::size_t>(i)];
                    const ScreenBox c = achievementCell(i);
                    if (i == hovered_) paint.rect(c, kHighlight);
                    // Follows the row's height up to 24 design pixels: a 34-pixel row gets the
                    // full 24, a 22.2-pixel one 18.2.
                    const float mark = std::min(c.height - 4 * u, 24 * u);
                    const ScreenBox m{c.x + 4 * u, c.y + (c.height - mark) * 0.5f, mark, mark};
                    if (r.unlocked) {
                        paint.rect(m, kUnlocked);
                        paint.text(m.center(), "\u2713", mark * 0.8f, kText);
                    } else {
                        paint.rect(m, Color::white(), named("lock_icon"));
                    }
                    const float px = std::min(c.height * 0.62f, 18 * u);
                    // The room ends 8 design pixels short of the cell's edge, matching the gap
                    // between mark and title.
                    paint.text({m.x + mark + 8 * u, c.y + c.height * 0.5f},
                               widths.fitted(r.title, c.x + c.width - (m.x + mark + 16 * u), px), px,
                               r.unlocked ? kText : kLocked, TextAnchor::MiddleLeft);
                }
                std::string hint = "Point at an achievement to see how to unlock it";
                if (hovered_ >= 0) {
                    // hovered_ indexes the whole list, not the page. push() resets it to -1, so an
                    // index from an earlier screen is not used here.
                    const GsAchievementRow& r = a.rows[static_cast<std::size_t>(hovered_)];
                    hint = (r.unlocked ? "Unlocked: " : "Locked: ") + (r.description.empty() ? r.title : r.description);
                }
                paint.text({cx, p.y + 98 * u}, widths.fitted(hint, p.width - 60 * u, 19 * u), 19 * u, kText);
                break;
            }
            case Kind::Advert: {
                const AdsCard& card = open_->card;
                const bool rewarded = card.format == AdsFormat::Rewarded;
                paint.text({p.x + 16 * u, top - 18 * u}, "ADVERT", 14 * u, kFaint, TextAnchor::MiddleLeft);
                paint.text({cx, top - 52 * u}, rewarded ? "A TIP WHILE YOUR REWARD COMES" : "A TIP BEFORE YOU PLAY",
                           26 * u, kGold);
                const float px = 24 * u;
                // The two branches yield a temporary string, and binding it to the const reference
                // keeps it alive to the end of this case.
                const std::string& words = card.text.empty() ? std::string("Thank you for playing.") : card.text;
                paint.text({cx, top - 150 * u}, widths.wrapped(words, p.width - 60 * u, px, 4), px, kText);
                // The countdown: a bar that fills, and the seconds left.
                const float left5 = advertSecondsLeft();
                const ScreenBox bar{p.x + 60 * u, p.y + 118 * u, p.width - 120 * u, 12 * u};
                paint.rect(bar, Color{0.2f, 0.24f, 0.32f, 1.0f});
                // The fill is the share of time gone: 2 s left of 5 gives 1 - 0.4 = 0.6 of the
                // bar.
                paint.rect({bar.x, bar.y, bar.width * std::clamp(1.0f - left5 / kAdvertSeconds, 0.0f, 1.0f), bar.height},
                           kGold);
                // Rounded up, so 4.2 s shows as 5 and 0 appears only when no time is left.
                const int secs = static_cast<int>(std::ceil(left5));
                paint.text({cx, bar.y + 34 * u},
                           (rewarded ? "Reward in " : "Continues in ") + std::to_string(secs) + " s", 20 * u, kText);
                break;
            }
            case Kind::None: break;
        }
        if (closeShown()) paint.rect(closeBox(), Color::white(), named("close_but"));
    }

    // Drawn after the screen in the same pass, so the notice lies over it.
    if (!notice_.empty()) {
        const float px = 22 * u;
        const std::string words = widths.fitted(notice_, W - 60 * u, px);
        // 24 design pixels of padding on each side of the words, less when the box meets its limit
        // of 10 from each window edge.
        const float w = std::min(W - 20 * u, widths(words, px) + 48 * u);
        const ScreenBox b = centred(w, 50 * u, W * 0.5f, 70 * u);
        paint.rect({b.x - 2 * u, b.y - 2 * u, b.width + 4 * u, b.height + 4 * u}, kPanelEdge);
        paint.rect(b, noticeFailed_ ? kNoticeFailed : kNoticeOk);
        paint.text(b.center(), words, px, kText);
    }
    // Moved in last, since the painter writes through a reference to the local pass.
    frame.overlays.push_back(std::move(pass));
}

}  // namespace eng::desktop
