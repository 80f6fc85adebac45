// The table commands: look at cards, music, table styles, the sort
// animation, changing the table and the winning effect.

#include <cstdlib>
#include <cstring>

#include "engine/ImageInfo.h"
#include "engine/ParticleEmitter.h"
#include "platform/base/Random.h"
#include "platform/sound/AudioOutput.h"
#include "platform/sound/RecordingBackend.h"
#include "table/MJGameRequest.h"
#include "table/MJGameTimers.h"
#include "tests/table/CommandsFixture.h"

namespace commandstest {
namespace {

using platform::sound::SoundEvent;

// Fixture shared by the command tests: it counts played sounds, filters the recorded music calls
// and fills the three style folder names. The recorder member captures the sound events for as
// long as the fixture lives.
class CommandsTest : public CommandsFixture {
protected:
    // A sound counts only if both its id and its flags match, so each expectation pins the pair;
    // the same id played with other flags counts as zero.
    int Sounds(UINT id, DWORD flags) const {
        int n = 0;
        for (const auto& sound : app.sounds)
            n += sound.first == id && sound.second == flags;
        return n;
    }
    // The MCI strings the music sent.
    std::vector<std::string> MusicCalls() {
        // Calls keep their recorded order and build up across calls, because nothing clears the
        // recorder. The music test therefore reads open, play and then close at indices 0, 1 and 2
        // of one growing list.
        std::vector<std::string> calls;
        for (const SoundEvent& event : recorder->Events(SoundEvent::Type::Call))
            if (event.text.starts_with("mciSendString"))
                calls.push_back(event.text);
        return calls;
    }
    void SetStyleNames(const char* a, const char* b, const char* c) {
        // Each name is copied with snprintf, bounded by its slot. A long name is cut short, and ""
        // leaves an empty slot, which the style-switch cases use as a folder to skip.
        const char* names[3] = {a, b, c};
        for (int i = 0; i < 3; ++i)
            std::snprintf(game.m_styleNames[i], sizeof game.m_styleNames[i], "%s", names[i]);
    }

    platform::sound::ScopedSoundRecorder recorder;
};

// ---- Look at cards.

TEST_F(CommandsTest, LookAtCardsOnlyForALookerOnWhoseHandIsHiddenDuringAHand) {
    StartNormal();
    app.Seat(kOwnChair, kUserId, "watched");
    // Each case breaks one condition and only the last asks. kBlankFace at own place 1 keeps the
    // hand hidden, and the start word's second value separates a hand in progress (1) from the
    // time between hands (0).
    const struct Case {
        const char* name;
        BOOL lookOn;
        int place1;
        int handWord;
        bool asks;
    } cases[] = {
        {"a seated player", FALSE, kBlankFace, 1, false},
        {"the hand is shown already", TRUE, 40, 1, false},
        {"between hands", TRUE, kBlankFace, 0, false},
        {"a looker-on during a hand", TRUE, kBlankFace, 1, true},
    };
    // The button must exist because its alpha is read before and after each request.
    Entity* button = EntityOf(game.m_pLookAtCardsButton);
    ASSERT_NE(button, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.SetLookOn(c.lookOn);
        game.m_handTiles[kOwnSeat][1].nFace = c.place1;
        info.SetStart(14, c.handWord);
        // Sounds, sent requests and chat lines are cleared at the start of each case, so the
        // counts below belong only to this case's request.
        app.sounds.clear();
        session.sent.clear();
        chatLines.clear();
        // The drop is measured from the alpha read just before the request. Asking once takes 0.2
        // off, for example 1.0 to 0.8, and a refused request leaves it as it was.
        const double alpha = button->GetAlpha();
        game.RequestLookAtCards();
        EXPECT_EQ(Sounds(29010, 5), c.asks ? 1 : 0);
        EXPECT_EQ(session.Count(GR_LOOK_AT_CARDS), c.asks ? 1 : 0);
        EXPECT_EQ(chatLines.size(), c.asks ? 1u : 0u);
        EXPECT_NEAR(button->GetAlpha(), c.asks ? alpha - 0.2 : alpha, 1e-9) << "press feedback off";
    }
    // Only the last case's line remains, because every case clears the chat first; a refused
    // request must add none.
    ASSERT_EQ(chatLines.size(), 1u);
    EXPECT_EQ(chatLines[0], " <c=" + std::to_string(0x2c5858) + ">请求watched给我看牌\r\n");

    // Timer 7 gives the button its feedback back after 15 seconds, once.
    const double off = button->GetAlpha();
    // 14900 ms stops just short of 15 s, so the timer has not ticked yet.
    Advance(14900);
    EXPECT_EQ(std::count(view->ticks.begin(), view->ticks.end(), kTimerLookAtCards), 0);
    // The further 30 s would cover a second 15 s period, so a single tick shows the timer does not
    // repeat.
    Advance(30000);
    EXPECT_EQ(std::count(view->ticks.begin(), view->ticks.end(), kTimerLookAtCards), 1);
    // The tick adds the 0.2 back, which returns the button to its alpha before the request.
    EXPECT_NEAR(button->GetAlpha(), off + 0.2, 1e-9);
}

// ---- Music.

TEST_F(CommandsTest, MusicButtonSwitchesTheStylesLoopOnAndOff) {
    StartNormal();
    const std::string music = "sound\\Classic\\default.mp3";
    // Starting from off makes the first toggle an "on": it opens the style's file and then plays
    // it.
    game.m_bMusic = 0;
    game.PlayMusic(TRUE);
    EXPECT_EQ(game.m_bMusic, 1);
    EXPECT_TRUE(game.IsMusicPlaying());
    std::vector<std::string> calls = MusicCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].starts_with("mciSendString(\"open ")) << calls[0];
    EXPECT_NE(calls[0].find(music), std::string::npos) << calls[0];
    EXPECT_TRUE(calls[1].starts_with("mciSendString(\"play ")) << calls[1];

    // A second toggle switches off, so one close is added to the two earlier calls.
    game.PlayMusic(TRUE);
    EXPECT_EQ(game.m_bMusic, 0);
    EXPECT_FALSE(game.IsMusicPlaying());
    calls = MusicCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[2].starts_with("mciSendString(\"close ")) << calls[2];

    // The game start plays the saved setting without switching it off.
    game.PlayMusic(FALSE);
    // Although the last toggle left music off, a non-toggling call ends with m_bMusic at 1. A
    // second such call keeps it at 1, so a FALSE call never turns the music off.
    EXPECT_EQ(game.m_bMusic, 1);
    game.PlayMusic(FALSE);
    EXPECT_EQ(game.m_bMusic, 1) << "starting again keeps it on";
    EXPECT_TRUE(game.IsMusicPlaying());
}

// ---- Table styles.

TEST_F(CommandsTest, StyleSwitchSkipsEmptyAndDuplicateFolderNames) {
    StartNormal();
    // Tracing the rule: a slot is skipped when it is empty or names the current style, and the
    // search wraps. For {Carton,Classic,Carton} from 2, slot 0 repeats "Carton", so slot 1 wins.
    // With no other name the switch does nothing.
    const struct Case {
        const char* names[3];
        int from;
        int to; // -1: nothing happens
    } cases[] = {
        {{"Classic", "Carton", "Classic"}, 0, 1},
        {{"Classic", "Carton", "Classic"}, 1, 2},
        {{"Classic", "Classic", "Carton"}, 0, 2},
        {{"Carton", "Classic", "Carton"}, 2, 1},
        {{"Classic", "", "Carton"}, 0, 2},
        {{"Classic", "Classic", "Classic"}, 0, -1},
        {{"Classic", "", ""}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.names[0]) + "," + c.names[1] + "," + c.names[2] + " from " +
                     std::to_string(c.from));
        SetStyleNames(c.names[0], c.names[1], c.names[2]);
        game.m_nStyle = c.from;
        // Loading the starting slot first makes m_currentStyle match 'from'. The calls are cleared
        // afterwards so that only the switch's own calls are counted.
        game.LoadStyle(c.names[c.from]);
        game.calls.clear();
        game.ChangeTableStyle();
        if (c.to < 0) {
            EXPECT_EQ(game.m_nStyle, c.from);
            // A switch with nowhere to go makes no game calls at all, not even a relayout.
            EXPECT_TRUE(game.calls.empty());
            continue;
        }
        EXPECT_EQ(game.m_nStyle, c.to);
        EXPECT_STREQ(game.m_currentStyle, c.names[c.to]);
        EXPECT_EQ(game.Count("RelayoutAll 100"), 1);
    }
}

TEST_F(CommandsTest, StyleSwitchRebuildsTheClaimBarAndRestartsTheMusic) {
    info.SetStart(28, 1); // chi allowed: five slots
    StartNormal();
    game.LayoutControlBar();
    // The bars' caps: 10 and 12 pixels in "Classic", 14 and 16 in "Carton".
    EXPECT_EQ(game.m_pClaimBar->GetWidth(), 5 * 40 + 10 + 12);
    // Music is switched on here so that the switch can be seen to restart it with the new style's
    // file.
    game.PlayMusic(TRUE);

    // A claim button can be pressed: the bar and all five buttons show.
    game.ShowClaimButtons(0);
    game.ShowClaimButton(CMJGame::kClaimPass, 1);
    game.ChangeTableStyle();
    EXPECT_EQ(game.m_nStyle, 1);
    // The same five slots with Carton's caps: 200 + 14 + 16 = 230.
    EXPECT_EQ(game.m_pClaimBar->GetWidth(), 5 * 40 + 14 + 16);
    EXPECT_EQ(game.m_pClaimBar->GetButton(4), game.m_pChiButton);
    EXPECT_TRUE(game.m_pClaimBar->GetFrameEntity()->IsVisible());
    for (ControlRecord* button :
         {game.m_pPengButton, game.m_pGangButton, game.m_pChiButton, game.m_pHuButton, game.m_pPassButton})
        EXPECT_TRUE(EntityOf(button)->IsVisible());
    const std::vector<std::string> calls = MusicCalls();
    ASSERT_GE(calls.size(), 2u);
    // A restart ends with an open followed by a play, so the open of the new file is the
    // second-to-last call.
    EXPECT_NE(calls[calls.size() - 2].find("sound\\Carton\\default.mp3"), std::string::npos) << "the new style's music";
    EXPECT_TRUE(game.IsMusicPlaying());
    EXPECT_EQ(game.m_bMusic, 1);
    EXPECT_GE(game.GetObjectManager().GetMessageCount(), 1u) << "the tool tip's end is posted";

    // Nothing to press: the bar and the buttons hide.
    game.ShowClaimButton(CMJGame::kClaimPass, 0);
    game.ChangeTableStyle();
    EXPECT_EQ(game.m_nStyle, 2);
    EXPECT_FALSE(game.m_pClaimBar->GetFrameEntity()->IsVisible());
    for (ControlRecord* button :
         {game.m_pPengButton, game.m_pGangButton, game.m_pChiButton, game.m_pHuButton, game.m_pPassButton})
        EXPECT_FALSE(EntityOf(button)->IsVisible());
}

// A style switch while the wild-tile effect plays registers the effect's
// picture again under its running sprite: through all three styles the
// sprite goes on with the new style's picture, never a freed one (ASan
// would tell), and ends as it would have.
TEST_F(CommandsTest, TheWildTileEffectShowsTheNewStylesPictureAfterEachSwitch) {
    // Three styles whose effect pictures differ in size and frame count (a
    // frame lasts 100 ms: the effect runs longer than the switches).
    const struct Style {
        const char* name;
        int size;
        int frames;
    } styles[] = {{"Classic", 8, 12}, {"Carton", 10, 16}, {"Plain", 12, 20}};
    // Plain gets the base art at size 12 first; the loop below then gives each style its own
    // effect picture size and frame count.
    WriteArt("Plain", imagestest::StyleArt(12));
    for (const Style& style : styles)
        WriteArt(style.name, {{"财神动画.pps", style.size, style.size, style.frames}});
    StartNormal();
    SetStyleNames("Classic", "Carton", "Plain");
    game.m_nStyle = 0;
    game.LoadStyle("Classic");
    // The picture id is kept so that each switch can be checked to reuse it rather than hand out a
    // new one.
    const DWORD picture = game.m_pictures.jokerAnimation;
    ASSERT_NE(picture, 0u);

    game.ShowWildTileEffect();
    ASSERT_EQ(game.GetDisposeCount(), 1u);
    // The running effect is the one entry added to the disposal list, so its id is the list's last
    // entry.
    const DWORD effectId = game.m_disposeList.back();
    RunEngine(100);
    // The order 1, 2, 0 runs through every style and comes back to Classic with the effect still
    // playing.
    for (const int next : {1, 2, 0}) {
        SCOPED_TRACE(styles[next].name);
        game.ChangeTableStyle();
        ASSERT_EQ(game.m_nStyle, next);
        EXPECT_EQ(game.m_pictures.jokerAnimation, picture) << "the name keeps its id";
        RunEngine(100);
        Entity* effect = game.GetEntity(effectId);
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->IsVisible());
        const ImageInfo* image = Sprite::GetImage(effect);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->wWidth, styles[next].size);
        EXPECT_EQ(image->wFrames, styles[next].frames);
        EXPECT_EQ(Sprite::GetFrameCount(effect), styles[next].frames);
    }
    // Played once through the last style's frames, it hides.
    RunEngine(100 * styles[0].frames + 100);
    Entity* effect = game.GetEntity(effectId);
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->IsVisible());
}

// ---- Sorting.

class SortTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        StartNormal();
        // Own places 1-5 standing from the right, place 0 (drawn) empty.
        for (int place = 0; place <= 5; ++place) {
            MJTILE& record = game.m_handTiles[kOwnSeat][place];
            // Place 1 stands at x 396 and place 5 at x 180, while place 0 is at 450 and not shown.
            // Faces 0 to 4 put the lowest tile at the right.
            record.x = 450 - 54 * place;
            record.y = 10;
            record.shown = place > 0;
            record.inHand = 1;
            record.nFace = place - 1; // one to five of characters, lowest at the right
        }
    }
    Entity* Sprite() { return game.m_pHandSprite; }
};

TEST_F(SortTest, SparklesFlyFromTheLastTileToTheFirstPlaceThenTheHandIsSorted) {
    game.SortOwnHand();
    EXPECT_EQ(Sounds(29108, 17), 1);
    Entity* sprite = Sprite();
    ASSERT_NE(sprite, nullptr);
    const RECT area = game.handAreas[kOwnSeat];
    const int w = game.m_geometry.ownWidth;
    const int h = game.m_geometry.ownHeight;
    EXPECT_TRUE(sprite->IsVisible());
    // The sprite is three tiles wide and one tile high.
    EXPECT_EQ(sprite->GetWidth(), 3 * w);
    EXPECT_EQ(sprite->GetHeight(), h);
    EXPECT_DOUBLE_EQ(sprite->GetAlpha(), 1.0);
    const MJTILE& last = game.m_handTiles[kOwnSeat][5];
    // The flight starts one tile width to the right of place 5's left edge: area.left + 180 + w.
    EXPECT_EQ(sprite->GetX(), area.left + last.x + w);
    EXPECT_EQ(sprite->GetCenterY(), area.top + last.y + h / 4);
    for (Entity* sparkle : game.m_pHandSparkles) {
        const EmitterRecord* record = ParticleEmitter::GetRecord(sparkle);
        ASSERT_NE(record, nullptr);
        // Four particles per place of the last tile, one every 10 ms.
        EXPECT_EQ(record->nToEmit, 4 * 5);
        EXPECT_EQ(record->dwInterval, 10u);
        EXPECT_TRUE(record->bRunning);
    }
    // The hand event's key stays busy while the sparkles fly, and this is what makes the second
    // press below do nothing.
    EXPECT_TRUE(game.IsKeyBusy(game.m_dwHandEvent));

    // A second press while it flies does nothing.
    game.SortOwnHand();
    EXPECT_EQ(Sounds(29108, 17), 1);

    const MJTILE& first = game.m_handTiles[kOwnSeat][0];
    RunEngine(3000);
    EXPECT_FALSE(game.IsKeyBusy(game.m_dwHandEvent));
    // The sprite arrives over place 0 (x 450), the drawn tile's place.
    EXPECT_EQ(sprite->GetX(), area.left + first.x);
    EXPECT_EQ(sprite->GetCenterY(), area.top + first.y + h / 4);
    EXPECT_TRUE(game.Called("LayoutHand 3")) << "the arrival sorts and lays out the hand";
    EXPECT_LT(sprite->GetAlpha(), 1.0) << "and fades the sprite";
    // Sorting is descending from place 1: faces 4, 3, 2, 1, 0.
    EXPECT_EQ(game.m_handTiles[kOwnSeat][1].nFace, 4) << "the highest tile first";
    EXPECT_EQ(game.m_handTiles[kOwnSeat][5].nFace, 0);
}

TEST_F(SortTest, NothingWhileAPickOrADimmedTileIsOn) {
    const struct Case {
        const char* name;
        int mode;
        BOOL dimmed;
    } cases[] = {{"a peng pick", 1, FALSE}, {"a chi pick", 3, FALSE}, {"a dimmed tile", 0, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both fields are set in every case, so a mode or a dimmed flag left by an earlier case
        // cannot decide a later one.
        game.mode = c.mode;
        game.dimmed = c.dimmed;
        game.SortOwnHand();
        EXPECT_EQ(Sounds(29108, 17), 0);
        EXPECT_FALSE(Sprite()->IsVisible());
        EXPECT_FALSE(game.IsKeyBusy(game.m_dwHandEvent));
    }
}

TEST_F(SortTest, AnEmptyHandOnlyShowsTheSprite) {
    // Places 1 to 5 are hidden too, which leaves no tile for the sparkles to start from.
    for (MJTILE& record : game.m_handTiles[kOwnSeat])
        record.shown = 0;
    game.SortOwnHand();
    EXPECT_EQ(Sounds(29108, 17), 1);
    EXPECT_TRUE(Sprite()->IsVisible());
    // The sound plays and the sprite shows, but no flight is started, so the key stays free.
    EXPECT_FALSE(game.IsKeyBusy(game.m_dwHandEvent)) << "nothing flies";
}

// ---- Changing the table and the waiting-room request.

TEST_F(CommandsTest, ChangeTableAndRequest201302GoByTheRoomOptions) {
    // Tracing the cases: the change request needs both 64 and 128 and no 2. The start button shows
    // only when that request returns TRUE. Option 2 alone decides request 201302 and blocks the
    // change.
    const struct Case {
        int options;
        BOOL changeResult;
        bool changes;
        bool shows;
        bool asks201302;
    } cases[] = {
        {64 | 128, TRUE, true, true, false},
        {64 | 128, FALSE, true, false, false},
        {64, TRUE, false, false, false},
        {128, TRUE, false, false, false},
        {64 | 128 | 2, TRUE, false, false, true},
        {2, TRUE, false, false, true},
        {0, TRUE, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        app.SetRoomOptions(c.options);
        session.changeTableResult = c.changeResult;
        session.sent.clear();
        game.calls.clear();
        // Both commands run in every case, and each count applies only to this case because of the
        // clears above.
        game.ChangeTable();
        game.SendRequest201302();
        EXPECT_EQ(session.Count(201300), c.changes ? 1 : 0);
        EXPECT_EQ(game.Called("ShowStartButton"), c.shows);
        EXPECT_EQ(session.Count(201302), c.asks201302 ? 1 : 0);
    }
}

// ---- The winning effect.

TEST_F(CommandsTest, WinEffectStampGrowsAndFiftyParticlesRiseColumnByColumn) {
    StartNormal();
    // A fixed seed makes the particles' random positions repeat from run to run.
    platform::SeedRand(7);
    ImageInfo stampInfo;
    game.GetImageInfo(&stampInfo, game.m_pictures.hu);
    const int W = stampInfo.wWidth;
    const int H = stampInfo.wHeight;
    ASSERT_GT(W, 0);
    POINT at = {};
    game.GetReadyIconPos(&at, kOwnSeat);
    // Entity ids are handed out in order: the stamp, then the particles.
    Entity* probe = game.CreatePlane(2, 0, 0, 4, 4, 0, "probe");
    // The probe takes the id just before PlayWinEffect's first entity, so firstId is the stamp's
    // id and the particles follow it.
    const DWORD firstId = probe->GetId() + 1;
    const size_t disposeBefore = game.GetDisposeCount();
    const DWORD entitiesBefore = game.GetObjectManager().GetEntityCount();

    RunEngine(20); // the engine's time is current, as between frames
    game.PlayWinEffect(kOwnSeat);
    EXPECT_EQ(Sounds(29107, 17), 1);
    // 51 entities: one stamp and 50 particles, 5 rows of 10 columns.
    EXPECT_EQ(game.GetObjectManager().GetEntityCount(), entitiesBefore + 51);
    EXPECT_EQ(game.GetDisposeCount(), disposeBefore + 51) << "every sprite goes with the next disposal";

    Entity* stamp = game.GetEntity(firstId);
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->GetX(), at.x);
    EXPECT_EQ(stamp->GetCenterY(), at.y);
    EXPECT_EQ(stamp->GetZ(), 5000);
    EXPECT_TRUE(stamp->IsVisible());
    // The stamp starts 1 pixel wide and grows toward the picture's width.
    EXPECT_EQ(stamp->GetWidth(), 1);

    struct Particle {
        Entity* sprite;
        int column;
        int startY;
    };
    std::vector<Particle> particles;
    for (int k = 0; k < 5; ++k) {
        for (int c = 0; c < 10; ++c) {
            // Row k, column c has id firstId + 1 + 10k + c; for example row 2, column 3 is firstId
            // + 24.
            Entity* p = game.GetEntity(firstId + 1 + 10 * k + c);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->GetWidth(), 20);
            EXPECT_EQ(p->GetZ(), 1 + 5001);
            EXPECT_FALSE(p->IsVisible());
            // Inside the stamp, lower by up to (100 x 4 x c) / 30.
            EXPECT_LE(std::abs(p->GetX() - at.x), W / 2 + 1);
            EXPECT_GE(p->GetCenterY(), at.y - H / 2);
            // The lower limit grows with the column: column 9 may start up to 400 x 9 / 30 = 120
            // pixels below the stamp's bottom edge.
            EXPECT_LE(p->GetCenterY(), at.y + H / 2 + 400 * c / 30);
            EXPECT_GT(p->GetAlpha(), 0.0);
            particles.push_back({p, c, static_cast<int>(p->GetCenterY())});
        }
    }

    // Column c shows after c x 100 ms; each particle rises and fades.
    RunEngine(50);
    // steps is the number of frames in 50 ms. For example, a 10 ms interval gives 5 steps and a
    // width of min(W, 16).
    const int steps = 50 / static_cast<int>(game.GetObjectManager().GetFrameInterval());
    EXPECT_EQ(stamp->GetWidth(), std::min(W, 1 + 3 * steps)) << "grown by 3 pixels a frame";
    for (const Particle& p : particles)
        EXPECT_EQ(p.sprite->IsVisible() != 0, p.column == 0) << p.column;
    // At 550 ms, columns 0 to 5 have passed their c x 100 ms start. Particles already disposed are
    // skipped because their sprites are gone.
    RunEngine(500);
    for (const Particle& p : particles) {
        if (game.GetEntity(p.sprite->GetId()) == nullptr)
            continue;
        EXPECT_EQ(p.sprite->IsVisible() != 0, p.column <= 5) << p.column;
        EXPECT_LT(p.sprite->GetCenterY(), p.startY) << "rising";
    }
    // After 550 ms the growth has reached the picture's width and stops there.
    EXPECT_EQ(stamp->GetWidth(), W);
}

} // namespace
} // namespace commandstest
