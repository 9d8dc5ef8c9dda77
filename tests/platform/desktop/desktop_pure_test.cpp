// The desktop backend's rules that need no window: the letterbox, the keys,
// the placeholder pictures read from names and the sounds made from names.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/letterbox.h"
#include "platform/desktop/placeholder_art.h"
#include "platform/desktop/sound_synth.h"
#include "platform/desktop/window.h"

namespace {

using namespace eng::desktop;

// Checks the pure functions behind the desktop window: fitting the screen into it, translating SDL
// keys, and making pictures and sounds from nothing but names. Art takes two steps, as classify
// turns a collection and sprite name into a description and paint draws that at a requested size.
// Sound goes from the clip name to a kind and on to samples. The same input has to give the same
// result on each run, so the tests compare pictures, colours and samples directly and need no
// window or audio device.
TEST(Letterbox, TheScreenIsTheLargestCentredFourByThreeAreaOfTheWindow) {
    struct Case {
        int w, h;
        PixelRect screen;
    };
    // The size is the largest whole number of 4 by 3 steps. For 1023x767 that is min(1023 / 4, 767
    // / 3) = 255 steps, so 1020x765, and the 3 and 2 spare pixels are halved and rounded down to
    // an offset of 1 and 1. A window smaller than one step still gets 4x3 at offset 0, not at a
    // negative one.
    const Case cases[] = {
        {1024, 768, {0, 0, 1024, 768}},    // exactly the design
        {1600, 900, {200, 0, 1200, 900}},  // wide: bars left and right
        {800, 1000, {0, 200, 800, 600}},   // tall: bars above and below
        {1023, 767, {1, 1, 1020, 765}},    // whole 4:3 steps only
        {2, 2, {0, 0, 4, 3}},              // never below one step
        {0, -5, {0, 0, 4, 3}},
    };
    for (const Case& c : cases) {
        // The first pair is the drawable size in pixels, the second the window size in points;
        // they are equal on a display that does not scale.
        const Letterbox box(c.w, c.h, c.w, c.h);
        EXPECT_EQ(box.screen(), c.screen) << c.w << "x" << c.h;
        // Cross-multiplying keeps the check in integers, so the ratio has to be exactly 4 to 3.
        EXPECT_EQ(box.screen().width * 3, box.screen().height * 4);
    }
}

TEST(Letterbox, WindowPointsMapToTheScreenWithTheOriginBottomLeftAndBack) {
    const Letterbox box(1600, 900, 1600, 900);  // screen at x 200..1400
    // Window y runs down and screen y runs up: x is 200 - 200 = 0 and y is 900 - 900 = 0.
    EXPECT_EQ(box.windowToScreen(200, 900), (eng::Vec2{0, 0}));         // bottom left of the screen
    EXPECT_EQ(box.windowToScreen(1400, 0), (eng::Vec2{1200, 900}));     // top right
    // Points in the bars are not clamped to the edge, so a caller can tell from the negative x
    // that the pointer is off the screen.
    EXPECT_EQ(box.windowToScreen(100, 450), (eng::Vec2{-100, 450}));    // in the left bar: off the screen
    // The way back adds the bar and flips y again: 600 + 200 = 800 and 900 - 450 = 450.
    EXPECT_EQ(box.screenToWindow({600, 450}), (eng::Vec2{800, 450}));
    // A display that scales: points are half the drawable pixels.
    const Letterbox hi(2048, 1536, 1024, 768);
    // The point is first scaled to pixels, 512 * 2 = 1024 and 384 * 2 = 768, and then y is
    // flipped: 1536 - 768 = 768.
    EXPECT_EQ(hi.windowToScreen(512, 384), (eng::Vec2{1024, 768}));
    EXPECT_EQ(hi.screenToWindow({1024, 768}), (eng::Vec2{512, 384}));
    // Touches come as 0..1 of the window.
    EXPECT_EQ(box.normalizedToScreen(0.5f, 0.5f), (eng::Vec2{600, 450}));
}

// Several SDL keys may share one game key, as the keypad digits do with the digit row. A key
// without a meaning for the game gives an empty result.
TEST(Keys, EscapeAndTheBackKeyAreTheGamesBackKeyAndOthersMapOrAreIgnored) {
    EXPECT_EQ(gameKey(SDLK_ESCAPE), eng::Key::Escape);
    EXPECT_EQ(gameKey(SDLK_AC_BACK), eng::Key::Escape);
    EXPECT_EQ(gameKey(SDLK_3), eng::Key::Digit3);
    EXPECT_EQ(gameKey(SDLK_KP_7), eng::Key::Digit7);
    EXPECT_EQ(gameKey(SDLK_KP_0), eng::Key::Digit0);
    EXPECT_EQ(gameKey(SDLK_LEFT), eng::Key::Left);
    EXPECT_EQ(gameKey(SDLK_RETURN), eng::Key::Enter);
    EXPECT_FALSE(gameKey(SDLK_F11));  // the window's own: full screen
    EXPECT_FALSE(gameKey(SDLK_a));
}

TEST(PlaceholderArt, EachKindOfObjectIsReadFromItsName) {
    struct Case {
        const char* collection;
        const char* sprite;
        ArtKind kind;
    };
    // Many names contain the words of more than one kind, so the order of the rules matters:
    // air101_shadow is a shadow and not a plane, Soldier_destroy_blood03 a splat and not a
    // soldier, tower_button_lock a lock and not a button, progressbarUpgrade2 a progress bar and
    // not a plain bar. A new rule can take names away from an older one, and this table shows it.
    // A name that fits nothing becomes a tile.
    const Case cases[] = {
        {"menu", "start_but", ArtKind::Button},
        {"menu", "start_but_press", ArtKind::Button},
        {"menu", "btnQualityHD", ArtKind::Button},
        {"menu_bg", "menu_bg", ArtKind::Background},
        {"splash", "Main-hd", ArtKind::Background},
        {"ring", "ring", ArtKind::Ring},
        {"ring", "plate_ring", ArtKind::Ring},
        {"about", "about_panel", ArtKind::Panel},
        {"level_icons", "map_border", ArtKind::LevelIcon},
        {"level_icons", "lock_icon", ArtKind::Lock},
        {"units", "tank_heavy01", ArtKind::Tank},
        {"units", "tank_boss01_ICE_2", ArtKind::Tank},
        {"units", "air103_3", ArtKind::Plane},
        {"units", "air101_shadow", ArtKind::Shadow},
        {"units", "jeep01", ArtKind::Car},
        {"units", "truck01_2", ArtKind::Truck},
        {"units", "meccha_boss0000", ArtKind::Walker},
        {"units", "Soldier01_2", ArtKind::Soldier},
        {"units", "Soldier_armored01_ICE", ArtKind::Soldier},
        {"units", "Bron01", ArtKind::Carrier},
        {"units", "Bron_boss01_3", ArtKind::Carrier},
        {"units", "bar", ArtKind::Bar},
        {"units", "black2", ArtKind::Splat},
        {"units", "Soldier_destroy_blood03", ArtKind::Splat},
        {"towers", "tower1_upgrade2", ArtKind::Turret},
        {"towers", "tower6_upgrade0_fire", ArtKind::Turret},
        {"towers", "tower3_platform_upgrade1", ArtKind::TowerBase},
        {"towers", "tower3_turret", ArtKind::Coil},
        {"towers", "rocket", ArtKind::Rocket},
        {"towers", "howitzer_weapon", ArtKind::Shell},
        {"towers", "spark2", ArtKind::Spark},
        {"effects", "blood_explosion4", ArtKind::Burst},
        {"effects", "black_explosion1", ArtKind::Burst},
        {"effects", "explosion", ArtKind::Burst},
        {"effects", "smoke", ArtKind::Smoke},
        {"effects", "blood_decal02", ArtKind::Splat},
        {"effects", "cursor3", ArtKind::Cursor},
        {"hud", "btn_pause_i", ArtKind::RoundButton},
        {"hud", "tower4_icon_noactive", ArtKind::TowerIcon},
        {"hud", "tower_button_lock", ArtKind::Lock},
        {"hud", "panel_button_up", ArtKind::Button},
        {"hud", "button_down", ArtKind::Button},
        {"hud", "panel_right", ArtKind::Panel},
        {"hud", "progressbarUpgrade2", ArtKind::Progress},
        {"hud", "bar_down", ArtKind::Bar},
        {"map", "ground", ArtKind::Ground},
        {"map", "grid_overlay", ArtKind::GridOverlay},
        {"mesh", "black", ArtKind::Solid},
        {"stuff", "mystery_thing", ArtKind::Tile},
    };
    for (const Case& c : cases) EXPECT_EQ(classify(c.collection, c.sprite).kind, c.kind) << c.sprite;
}

TEST(PlaceholderArt, NamesCarryTheirStateLevelAndWords) {
    EXPECT_TRUE(classify("menu", "exit_but_press").pressed);
    EXPECT_FALSE(classify("menu", "exit_but").pressed);
    // Two different endings, disable and noactive, lead to the same dimmed look.
    EXPECT_TRUE(classify("level_buttons", "continue_but_disable").dimmed);
    EXPECT_TRUE(classify("hud", "tower2_icon_noactive").dimmed);
    EXPECT_TRUE(classify("hud", "btn_speed_i").highlighted);
    EXPECT_TRUE(classify("units", "tank_light01_ICE_3").frozen);
    // The last number is the animation frame; the 01 in the middle of the name does not count as
    // one.
    EXPECT_EQ(classify("units", "tank_light01_ICE_3").frame, 3);
    EXPECT_TRUE(classify("towers", "tower1_upgrade3_fire").firing);
    // Upgrades are counted from 0 in names and levels from 1, so upgrade3 is level 4.
    EXPECT_EQ(classify("towers", "tower1_upgrade3_fire").level, 4);
    // The variant is the number straight after the word tower, here 5, apart from the upgrade
    // number.
    EXPECT_EQ(classify("towers", "tower5_upgrade0").variant, 5);

    // The button marker and the state endings are removed, underscores become spaces and the rest
    // is put in upper case, so a button and its pressed picture carry the same word.
    EXPECT_EQ(buttonWord("start_but"), "START");
    EXPECT_EQ(buttonWord("cloud_load_but_press"), "CLOUD LOAD");
    EXPECT_EQ(buttonWord("continue_but_disable"), "CONTINUE");
    // Names in mixed case are split where a new word starts, but a run of capitals such as HD
    // stays together.
    EXPECT_EQ(buttonWord("btnQualityHD"), "QUALITY HD");
    EXPECT_EQ(buttonWord("qx2_but"), "QX2");
    EXPECT_EQ(classify("menu", "music_off_but").label, "MUSIC OFF");
    EXPECT_EQ(classify("stuff", "mystery_thing").label, "mystery_thing");  // unknown names show themselves
}

TEST(PlaceholderArt, TowerTypesAndUnknownNamesGetColoursOfTheirOwnTheSameOnEveryRun) {
    std::set<std::tuple<int, int, int>> colours;
    for (int t = 1; t <= 6; ++t) {
        const auto c = classify("towers", ("tower" + std::to_string(t) + "_platform_upgrade0").c_str()).fill;
        // The set drops duplicates, so two tower types with the same colour would leave fewer than
        // six entries.
        colours.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(colours.size(), 6u);
    EXPECT_EQ(nameColor("abc"), nameColor("abc"));
    // Names that differ in one letter should already differ in colour, or neighbouring unknown
    // sprites could not be told apart.
    EXPECT_NE(nameColor("abc"), nameColor("abd"));
}

TEST(PlaceholderArt, PicturesFillTheirShapeAtAnySizeAndLeaveTheRestClear) {
    for (auto [col, name] : std::vector<std::pair<const char*, const char*>>{
             {"units", "tank_medium01"}, {"towers", "tower2_upgrade1"}, {"menu", "start_but"}, {"effects", "cursor"},
             {"units", "air102"}, {"hud", "btn_wave"}, {"menu_bg", "menu_bg"}}) {
        // The sizes cover square, wide, tall and a single pixel. Even at 1x1 at least one pixel
        // has to be more than half opaque, or a tiny sprite would vanish.
        for (auto [w, h] : std::vector<std::pair<int, int>>{{16, 16}, {64, 32}, {128, 256}, {1, 1}}) {
            const eng::Image img = paint(classify(col, name), w, h);
            ASSERT_EQ(img.width, w);
            ASSERT_EQ(img.height, h);
            int opaque = 0;
            // The comparison adds 1 for each pixel with an alpha above 128, so faint edge pixels
            // do not count as filled.
            for (const auto& p : img.pixels) opaque += p.a > 128;
            EXPECT_GT(opaque, 0) << name << " " << w << "x" << h;
        }
    }
    // A round button is clear in its corners; a background is opaque everywhere.
    const eng::Image round = paint(classify("hud", "btn_pause"), 64, 64);
    EXPECT_EQ(round.at(0, 0).a, 0);
    EXPECT_EQ(round.at(32, 32).a, 255);
    const eng::Image bg = paint(classify("level_bg", "level_bg"), 48, 32);
    // ASSERT ends the test at the first clear pixel; EXPECT could report up to 48 * 32 = 1536
    // failures for one fault.
    for (const auto& p : bg.pixels) ASSERT_EQ(p.a, 255);
    // Sizes of 0 or less still give a picture to upload.
    EXPECT_FALSE(paint(classify("menu", "start_but"), 0, -3).empty());
}

TEST(PlaceholderArt, StatesReadAtAGlance) {
    // Counts the pixels that are more than half opaque, the same measure of being visible as in
    // the test above.
    auto opaque = [](const eng::Image& img) {
        int n = 0;
        for (const auto& p : img.pixels) n += p.a > 128;
        return n;
    };
    // A hit's spark flashes and is gone: its animation ends on its last
    // frame, which the tower keeps showing until its next hit.
    EXPECT_GT(opaque(paint(classify("towers", "spark1"), 32, 32)), 0);
    EXPECT_GT(opaque(paint(classify("towers", "spark2"), 32, 32)), 0);
    // The third frame has to be blank. Anything drawn in it would stay on the tower between two
    // hits.
    EXPECT_EQ(opaque(paint(classify("towers", "spark3"), 32, 32)), 0);
    // The chosen difficulty (its pressed picture) has a light rim, not the
    // dark one of the others.
    const eng::Image chosen = paint(classify("level_buttons", "easy_but_press"), 72, 40);
    const eng::Image other = paint(classify("level_buttons", "easy_but"), 72, 40);
    // The pixel is in the middle of the 72 wide button, one row below its top edge, which is where
    // the rim is. The three channels add up to 765 at most, so above 600 is light and below 300 is
    // dark.
    const eng::Color32 a = chosen.at(36, 1), b = other.at(36, 1);
    EXPECT_GT(a.r + a.g + a.b, 600);
    EXPECT_LT(b.r + b.g + b.b, 300);
    // A unit's health bar (the game tints it) keeps a dark edge whatever its colour.
    const eng::Image bar = paint(classify("units", "bar"), 16, 4);
    // Row 0 is the edge of the bar. Tinting multiplies colours, so a dark edge stays dark under
    // any tint.
    EXPECT_LT(bar.at(8, 0).r, 60);
    // The inside is pure white because a multiplied tint then shows as exactly its own colour.
    EXPECT_EQ(bar.at(8, 2), (eng::Color32{255, 255, 255, 255}));
    // The about panel hides the menu behind it.
    EXPECT_EQ(paint(classify("about", "about_panel"), 64, 48).at(32, 24).a, 255);
}

TEST(SoundSynth, EachKindOfSoundIsReadFromTheClipsName) {
    struct Case {
        const char* clip;
        SoundKind kind;
    };
    // Here too the order of the rules counts: VOICE_NEXT_WAVE is a voice and SOUND_UPGRADE_WAVE an
    // upgrade although both end in WAVE. Music is recognised in lower and upper case, and a name
    // that fits nothing gets a plain tone.
    const Case cases[] = {
        {"button_click", SoundKind::Click},       {"menu_music", SoundKind::Music},
        {"MUSIC_FINAL", SoundKind::Music},        {"VOICE_NEXT_WAVE", SoundKind::Voice},
        {"SOUND_RICOCHET2", SoundKind::Ricochet}, {"SOUND_BLOOD_04", SoundKind::Blood},
        {"SOUND_TIMEOUT", SoundKind::Timeout},    {"SOUND_PLACEMENT", SoundKind::Placement},
        {"SOUND_UPGRADE_WAVE", SoundKind::Upgrade}, {"SOUND_INVALID_SELECTED", SoundKind::Invalid},
        {"SOUND_TOWER_FIRE_GUN", SoundKind::Gun}, {"SOUND_TOWER_FIRE_ROCKET", SoundKind::Rocket},
        {"SOUND_TOWER_FIRE_FLAME", SoundKind::Flame}, {"SOUND_TOWER_FIRE_LIGHTNING", SoundKind::Lightning},
        {"SOUND_TOWER_FIRE_NITROGEN", SoundKind::Freeze}, {"SOUND_TOWER_FIRE_MORTAR", SoundKind::Mortar},
        {"SOUND_EXPLOSION_2", SoundKind::Explosion}, {"SOUND_SHOW_SETTINGS", SoundKind::Chime},
        {"something", SoundKind::Tone},
    };
    for (const Case& c : cases) EXPECT_EQ(soundKind(c.clip), c.kind) << c.clip;
}

TEST(SoundSynth, SoundsLastTheirClipCappedStayInRangeAndAreTheSameOnEveryRun) {
    const int rate = 22050;
    // The number of samples is length times rate, rounded down: 0.15 s at 22050 a second gives
    // 3307.
    EXPECT_EQ(synthesize("button_click", 0.15f, rate).size(), static_cast<std::size_t>(0.15f * rate));
    // Effects are cut at kMaxEffectSeconds, so a clip with a long stated length does not fill
    // memory with samples.
    EXPECT_EQ(synthesize("SOUND_EXPLOSION_1", 30.0f, rate).size(), static_cast<std::size_t>(kMaxEffectSeconds * rate));
    EXPECT_TRUE(synthesize("button_click", 0.0f, rate).empty());  // a clip of length 0 is over at once
    EXPECT_TRUE(synthesize("button_click", -1.0f, rate).empty());
    // Comparisons with NaN are false, so a check for lengths of 0 or less would let it through to
    // the conversion into a sample count.
    EXPECT_TRUE(synthesize("button_click", NAN, rate).empty());
    // Music has a limit of its own: a long track yields one phrase of kMusicPhraseSeconds and not
    // 95 s of samples.
    EXPECT_EQ(synthesize("menu_music", 95.0f, rate).size(), static_cast<std::size_t>(kMusicPhraseSeconds * rate));

    const auto a = synthesize("VOICE_SALE", 1.0f, rate);
    // The samples are compared for exact equality, so any noise in a sound has to come from a
    // generator with a fixed start and not from shared or random state.
    EXPECT_EQ(a, synthesize("VOICE_SALE", 1.0f, rate));
    EXPECT_NE(a, synthesize("VOICE_UPDATE", 1.0f, rate));  // two voice lines sound different
    for (const char* clip : {"SOUND_EXPLOSION_1", "SOUND_TOWER_FIRE_GUN", "menu_music", "VOICE_SALE", "x"}) {
        float peak = 0.0f;
        for (float v : synthesize(clip, 1.0f, rate)) {
            // The check comes before the maximum because std::max(peak, NaN) returns peak, which
            // would hide a broken sample.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        // Float samples reach full volume at 1, and anything beyond would be clipped on output.
        // The lower bound below catches a sound that is all but silent.
        EXPECT_LE(peak, 1.0f) << clip;
        EXPECT_GT(peak, 0.01f) << clip;  // audible
    }
}

}  // namespace
