// The scene set-up: every object the table makes at the engine start exists,
// starts hidden (and parked off the world where it has no place yet), sits at
// its depth and in its bar slot; the icon table, the name plates, the tool
// buttons' tips and the settlement panel's button and drag.
#include "tests/table/ImagesFixture.h"

#include <cstdlib>
#include <cstring>

#include "engine/AdvancedButton.h"
#include "engine/AnimationRecord.h"
#include "engine/ButtonFrame.h"
#include "engine/EngineMessage.h"
#include "engine/FrameButton.h"
#include "engine/Plane.h"
#include "engine/Apply.h"
#include "engine/InputController.h"
#include "table/MJGameEvents.h"
#include "table/MJToolButton.h"

namespace imagestest {
namespace {

// Fixture for every scene test: each test starts with the engine running, the pictures loaded and
// the scene built, so it reads the objects as the engine start leaves them.
class SceneSetupTest : public ImagesTest {
protected:
    // The steps run in this order: the base fixture, then the engine start, then the picture load,
    // then the scene set-up. The scene set-up comes last, so the tests see the finished scene.
    void SetUp() override {
        ImagesTest::SetUp();
        Start();
        game.LoadImages();
        SetUpScene();
    }
    // A null control gives a null entity instead of a crash. The ASSERT_NE in the object loop then
    // names the missing control through its trace.
    Entity* EntityOf(ControlRecord* control) { return control ? game.GetEntity(control->entityId) : nullptr; }
    // Same as above for frame buttons, looked up by their sprite id.
    Entity* EntityOf(FrameButton* button) { return button ? game.GetEntity(button->GetSpriteId()) : nullptr; }
    // An entity counts as parked only when both its left x and its centre y are negative. The
    // caller must pass a non-null entity; the loops assert that first.
    static bool Parked(const Entity* e) { return e->GetX() < 0 && e->GetCenterY() < 0; }
};

// Each object is listed with a name for the failure trace and a flag. The flag says whether its
// place is checked as well as its hiddenness.
TEST_F(SceneSetupTest, EveryObjectStartsHiddenAndParked) {
    struct Item {
        std::string what;
        Entity* entity;
        // A false flag checks only that the object is hidden, not where it sits.
        bool parked; // off the world until used (else already at its place)
    };
    // The bars keep their buttons on their slots; the control bar's layout
    // places the bars.
    std::vector<Item> items = {
        {"start", EntityOf(game.m_pStartButton), true},
        {"look", EntityOf(game.m_pLookAtCardsButton), true},
        {"peng", EntityOf(game.m_pPengButton), false},
        {"gang", EntityOf(game.m_pGangButton), false},
        {"chi", EntityOf(game.m_pChiButton), false},
        {"hu", EntityOf(game.m_pHuButton), false},
        {"pass", EntityOf(game.m_pPassButton), false},
        {"music", EntityOf(game.m_pMusicButton), false},
        {"skin", EntityOf(game.m_pSkinButton), false},
        {"sort", EntityOf(game.m_pSortButton), false},
        {"auto", EntityOf(game.m_pAutoPlayButton), false},
        {"shot", EntityOf(game.m_pScreenshotButton), false},
        {"claim bar", game.m_pClaimBar->GetFrameEntity(), false},
        {"system bar", game.GetSystemBar(), false},
        {"arrow", game.m_pSystemBarArrow, true},
        {"clock", game.m_pClockFace, true},
        {"clock hand", game.m_pClockHand, true},
        {"digit 0", game.m_pClockDigits[0], true},
        {"digit 1", game.m_pClockDigits[1], true},
        {"score", game.m_pScorePlane, false},
        {"auto-play picture", game.m_pAutoPlayPlane, false},
        {"note", game.m_pNotePlane, true},
        {"hand", game.m_pHandSprite, true},
        {"joker panel", game.m_pJokerPanel, false},
        {"joker face", game.m_pJokerFace, false},
        {"settlement", game.m_pSettlementPlane, true},
        {"ok", EntityOf(game.m_pOkButton), false},
        {"start frame", EntityOf(game.m_pStartFrameButton), false},
        {"hu stamp", game.m_pHuStamp, true},
        {"discard sprite", game.m_pDiscardSprite, true},
        {"stamp 2", game.m_pDealerStamps[0], false},
        {"stamp 3", game.m_pDealerStamps[1], false},
        {"silver", game.m_pSilverUnit, true},
        {"auto-play sign", game.m_pAutoPlaySign, false},
        {"music frame", EntityOf(game.m_pMusicFrameButton), false},
        {"skin frame", EntityOf(game.m_pSkinFrameButton), false},
        {"auto frame", EntityOf(game.m_pAutoPlayFrameButton), false},
        {"shot frame", EntityOf(game.m_pScreenshotFrameButton), false},
    };
    // Each seat adds eight objects and ten icon slots. With kSeats seats that gives kSeats * 18
    // entries.
    for (int i = 0; i < kSeats; ++i) {
        const std::string n = std::to_string(i);
        items.push_back({"wind " + n, game.m_pWindMarks[i], true});
        items.push_back({"panel " + n, game.m_pBuffPanels[i], true});
        items.push_back({"dice " + n, game.m_pDice[i], true});
        items.push_back({"ready " + n, game.m_pReadyIcons[i], false});
        items.push_back({"offline " + n, game.m_pOfflineIcons[i], false});
        items.push_back({"chat text " + n, game.m_pChatTextPlanes[i], true});
        items.push_back({"chat bubble " + n, game.m_pChatBubblePlanes[i], true});
        items.push_back({"discard frame " + n, game.m_pLastDiscardFrames[i], true});
        // Ten icon sprites per seat, all expected to be parked until an icon is given to them.
        for (int slot = 0; slot < 10; ++slot)
            items.push_back({"icon " + n + "/" + std::to_string(slot), game.m_seatIconSprites[i][slot], true});
    }
    // The ten score digit sprites, one entry per array slot.
    for (int d = 0; d < 10; ++d)
        items.push_back({"digit " + std::to_string(d), game.m_pScoreDigits[d], true});
    // Every tile entity in the pool, from entry 0 to kTileEntityCount - 1.
    for (int n = 0; n < kTileEntityCount; ++n)
        items.push_back({"tile " + std::to_string(n), game.m_tileEntities[n].entity, true});
    for (const Item& item : items) {
        // The trace puts the item's name on every failure inside this pass.
        SCOPED_TRACE(item.what);
        // ASSERT ends the test here, because the visibility call below would read through a null
        // pointer.
        ASSERT_NE(item.entity, nullptr);
        EXPECT_FALSE(item.entity->IsVisible());
        if (item.parked) {
            // On failure the message prints the x and centre y, so the wrong place can be seen.
            EXPECT_TRUE(Parked(item.entity)) << item.entity->GetX() << "," << item.entity->GetCenterY();
        }
    }
    // The sparkles are shown but hang parked under the hidden hand picture.
    for (Entity* sparkle : game.m_pHandSparkles) {
        // The sparkles are checked only for their place, because they are meant to be shown.
        ASSERT_NE(sparkle, nullptr);
        EXPECT_TRUE(Parked(sparkle));
    }
    // A face of -1 on entry 0 shows that it went through the same set-up as the other entries.
    EXPECT_EQ(game.m_tileEntities[0].nFace, -1) << "entry 0 has its sprite like every entry";
    // The discard sprite shows the blank face like the pool's sprites.
    EXPECT_EQ(game.m_pDiscardSprite->GetWidth(), game.m_tileEntities[1].entity->GetWidth());
    // A nonzero event id shows that the discard event was set up at the engine start.
    EXPECT_NE(game.m_dwDiscardEvent, 0u);
}

TEST_F(SceneSetupTest, BarsHoldTheirButtonsInSlotOrder) {
    ASSERT_NE(game.m_pClaimBar, nullptr);
    ASSERT_NE(game.m_pSystemBar, nullptr);
    // The expected claim bar order runs from slot 0 to slot 4: pass, hu, gang, peng, chi.
    ControlRecord* claims[] = {game.m_pPassButton, game.m_pHuButton, game.m_pGangButton, game.m_pPengButton,
                               game.m_pChiButton};
    EXPECT_EQ(game.m_pClaimBar->GetSlotCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(game.m_pClaimBar->GetButton(i), claims[i]) << i;
    ControlRecord* tools[] = {game.m_pMusicButton, game.m_pSkinButton, game.m_pSortButton, game.m_pAutoPlayButton,
                              game.m_pScreenshotButton};
    // The system bar has six slots but only five tools, so slot 5 is checked for null below.
    EXPECT_EQ(game.m_pSystemBar->GetSlotCount(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(game.m_pSystemBar->GetButton(i), tools[i]) << i;
    EXPECT_EQ(game.m_pSystemBar->GetButton(5), nullptr) << "slot 5 stays empty";
    // The claim buttons: hover sound, feedback, click.
    ControlRecord* peng = game.m_pPengButton;
    // Event slot 2 of a claim button carries the hover message.
    EXPECT_EQ(peng->events[2].msg, kEvButtonHover);
    // Each of the slots 3, 4, 5 and 8 carries 35 plus its index, which gives 38, 39, 40 and 43.
    for (int slot : {3, 4, 5, 8})
        EXPECT_EQ(peng->events[slot].msg, 35u + static_cast<DWORD>(slot)) << slot;
    // Slot 25 holds the message the button sends when clicked.
    EXPECT_EQ(peng->events[25].msg, kEvPengButton);
    // A tool button draws its picture from the button table at its own size.
    auto* music = dynamic_cast<CMJToolButton*>(game.m_pMusicButton->handler);
    ASSERT_NE(music, nullptr);
    ImageDesc picture;
    // Gets the button table's picture for the music event, to compare with the picture the tool
    // button keeps.
    game.GetButtonImage(&picture, kEvMusicButton);
    // Compares the whole ImageDesc byte for byte, not field by field.
    EXPECT_EQ(std::memcmp(music->GetState().imageDesc, &picture, sizeof(picture)), 0);
    // Both placement values are 30. This matches the 30-pixel width checked for the screenshot
    // button's entity.
    EXPECT_EQ(music->GetState().placement[0], 30);
    EXPECT_EQ(music->GetState().placement[1], 30);
    EXPECT_EQ(music->GetTagText(), "音乐");
    EXPECT_EQ(EntityOf(game.m_pScreenshotButton)->GetWidth(), 30);
    // Depths relative to the system bar.
    const LONG bar = game.GetSystemBar()->GetZ();
    // The arrow sits 101 above the bar and so above the note plane at bar + 50.
    EXPECT_EQ(game.m_pSystemBarArrow->GetZ(), bar + 101);
    EXPECT_EQ(game.m_pNotePlane->GetZ(), bar + 50);
    EXPECT_EQ(game.m_pNotePlane->GetWidth(), 120);
}

TEST_F(SceneSetupTest, ClockIconTablePlatesAndDepths) {
    EXPECT_EQ(game.m_pClockFace->GetZ(), 5000);
    EXPECT_EQ(game.m_pClockHand->GetZ(), 5001);
    // The two clock digits are 8 apart and still parked at negative x.
    EXPECT_EQ(game.m_pClockDigits[0]->GetX(), -504);
    EXPECT_EQ(game.m_pClockDigits[1]->GetX(), -496);
    EXPECT_EQ(game.m_pClockDigits[1]->GetZ(), 5002);
    // Moving the clock face carries its hand and digits.
    game.MoveObjectBy(game.m_pClockFace, 10, 0);
    EXPECT_EQ(game.m_pClockDigits[0]->GetX(), -494);

    // The icon table: only entry 1, the dealer.
    for (int n = 0; n < CImagesGame::kIconEntries; ++n) {
        const MJIconEntry& e = game.m_iconTable[n];
        if (n == 1) {
            EXPECT_EQ(e.inUse, 1);
            EXPECT_STREQ(e.name, "庄家");
            // The expected dealer picture uses the buff picture id, then 0, 0, 30, 30 and 0 in
            // ImageDesc field order.
            const ImageDesc dealer{game.m_pictures.buff, 0, 0, 30, 30, 0};
            EXPECT_EQ(std::memcmp(&e.picture, &dealer, sizeof(dealer)), 0);
        } else {
            EXPECT_EQ(e.inUse, 0) << n;
            EXPECT_EQ(e.picture.dwResId, 0u) << n;
        }
    }
    // The icon picture table's entry 1 points to the same buff picture as the icon entry.
    EXPECT_EQ(game.m_iconPictures[1].dwResId, game.m_pictures.buff);

    // Wind marks: one wind each from the strip.
    for (int seat = 0; seat < kSeats; ++seat) {
        Entity* mark = game.m_pWindMarks[seat];
        // Every wind mark has the same depth, alpha and width, whatever its seat.
        EXPECT_EQ(mark->GetZ(), 30);
        EXPECT_DOUBLE_EQ(mark->GetAlpha(), 0.7);
        EXPECT_EQ(mark->GetWidth(), 59);
    }

    // Name plates: 200 x 50, turned for the side seats, icons beside the corner.
    const double angles[kSeats] = {270.0, 0.0, 90.0, 0.0};
    for (int seat = 0; seat < kSeats; ++seat) {
        Entity* panel = game.m_pBuffPanels[seat];
        EXPECT_EQ(panel->GetWidth(), 200);
        EXPECT_EQ(panel->GetZ(), 2000);
        EXPECT_DOUBLE_EQ(panel->GetAngle(), angles[seat]);
        // Icon slot 0 sits one depth above its plate at 2000, so it draws over the plate.
        EXPECT_EQ(game.m_seatIconSprites[seat][0]->GetZ(), 2001);
    }
    // Seat 1's slot 0 sits 10 to the right of the plate's left edge and slot 5 sits 40 to the
    // right of it.
    EXPECT_EQ(game.m_seatIconSprites[1][0]->GetX(), game.m_pBuffPanels[1]->GetLeft() + 10);
    EXPECT_EQ(game.m_seatIconSprites[1][5]->GetX(), game.m_pBuffPanels[1]->GetLeft() + 40);
    // Slot 5's centre is 25 below the plate's top, which is half of the plate's 50-pixel height.
    EXPECT_EQ(game.m_seatIconSprites[1][5]->GetCenterY(), game.m_pBuffPanels[1]->GetTop() + 25);

    // Dice, effects, product sprites.
    for (Entity* dice : game.m_pDice) {
        EXPECT_EQ(dice->GetZ(), 5000);
        EXPECT_EQ(dice->GetWidth(), 106);
    }
    // Dice strip 11 must exist before its frame count is read.
    ASSERT_NE(game.m_pDiceStrips[11], nullptr);
    EXPECT_EQ(game.m_pDiceStrips[11]->nFrameCount, 9);
    EXPECT_EQ(game.m_pAutoPlayPlane->GetZ(), 5010);
    EXPECT_EQ(game.m_pAutoPlayPlane->GetWidth(), 64);
    EXPECT_EQ(game.m_pHandSprite->GetZ(), 3000);
    EXPECT_EQ(game.m_pHandSparkles[0]->GetZ(), 2990);
    EXPECT_EQ(game.m_pJokerPanel->GetX(), 57);
    EXPECT_EQ(game.m_pJokerFace->GetX(), 74);
    EXPECT_EQ(game.m_pJokerFace->GetWidth(), 77);
    EXPECT_EQ(game.m_pHuStamp->GetWidth(), 48);
    EXPECT_EQ(game.m_pDealerStamps[0]->GetWidth(), 58);
    EXPECT_EQ(game.m_pSilverUnit->GetWidth(), 25);
    EXPECT_EQ(game.m_pScoreDigits[9]->GetWidth(), 14);
    EXPECT_EQ(game.m_pLastDiscardFrames[2]->GetZ(), 2999);
    EXPECT_EQ(game.m_pSettlementPlane->GetWidth(), 400);
    EXPECT_EQ(EntityOf(game.m_pOkButton)->GetZ(), 11);
    // Frame buttons sit at depth 100000, the same depth the frame button test checks.
    EXPECT_EQ(EntityOf(game.m_pStartFrameButton)->GetZ(), 100000);
    // Offline icons beside the hand areas (seat 1: {200,20,600,110}).
    EXPECT_EQ(game.m_pOfflineIcons[1]->GetX(), 270);
    EXPECT_EQ(game.m_pOfflineIcons[1]->GetCenterY(), 90);
}

TEST_F(SceneSetupTest, ReadyIconsFollowTheChairCount) {
    for (int chair = 0; chair < kSeats; ++chair)
        EXPECT_NE(game.m_pReadyIcons[chair], nullptr) << chair;
    // With three chairs, rebuilding the sprites makes ready icons only for chairs 0 to 2.
    game.GetSeatModel().m_nChairCount = 3;
    game.CreateSprites();
    EXPECT_NE(game.m_pReadyIcons[2], nullptr);
    EXPECT_EQ(game.m_pReadyIcons[3], nullptr);
    POINT at{};
    // The expected place comes from the game's own ready icon position for chair 0's relative
    // seat.
    game.GetReadyIconPos(&at, game.GetRelativeSeat(0));
    EXPECT_EQ(game.m_pReadyIcons[0]->GetX(), at.x);
    EXPECT_EQ(game.m_pReadyIcons[0]->GetWidth(), 76);
}

TEST_F(SceneSetupTest, ToolButtonsPostTheirTipAndItsEnd) {
    ControlRecord* music = game.m_pMusicButton;
    ASSERT_NE(music, nullptr);
    // Event slot 12 is addressed to the button's own id, so the message comes back to the button
    // itself.
    EXPECT_EQ(music->events[12].msg, 12u);
    EXPECT_EQ(music->events[12].target, music->id);
    auto& core = game.GetObjectManager();
    // Empties the queue first, so the first message popped below is the tip, not one left from the
    // engine start.
    while (core.GetMessageCount() > 0) {
        EngineMessage skipped;
        core.PopMessage(&skipped);
    }
    // Messages 12 and 13 go in that order, and the pops expect the tip show first and the hide
    // second.
    core.SendMsg(music->id, 12, nullptr, 0);
    core.SendMsg(music->id, 13, nullptr, 0);
    EngineMessage tip;
    core.PopMessage(&tip);
    EXPECT_EQ(tip.msg, kEvToolTipShow);
    // The show message carries the button's tag text as its parameter.
    ASSERT_NE(tip.param, nullptr);
    EXPECT_STREQ(static_cast<const char*>(tip.param), "音乐");
    EngineMessage end;
    core.PopMessage(&end);
    EXPECT_EQ(end.msg, kEvToolTipHide);
}

TEST_F(SceneSetupTest, SettlementButtonClosesAndDragMovesThePanel) {
    Entity* plane = game.m_pSettlementPlane;
    Entity* ok = EntityOf(game.m_pOkButton);
    Entity* stamp = game.m_pHuStamp;
    // All three objects are placed at 300,300 and shown, because a drag only moves a shown panel.
    for (Entity* e : {plane, ok, stamp}) {
        game.MoveObjectTo(e, 300, 300);
        game.ShowObject(e, 1);
    }
    auto drag = [&](int dx, int dy) {
        // The input block comes from the engine's parameter allocator and is freed right after the
        // event returns.
        auto* state = static_cast<InputState*>(AllocParamBlock(sizeof(InputState)));
        state->dx = dx;
        state->dy = dy;
        // Event 210067 answers 1 whether it moves the panel or ignores the drag.
        EXPECT_EQ(game.OnOtherEvent(210067, state, 0), 1);
        FreeParamBlock(state);
    };
    // A drag of 5,-7 takes the objects from 300,300 to 305,293.
    drag(5, -7);
    for (Entity* e : {plane, ok, stamp}) {
        EXPECT_EQ(e->GetX(), 305);
        EXPECT_EQ(e->GetCenterY(), 293);
    }
    // Ignored while hidden, and without data.
    game.ShowObject(plane, 0);
    drag(5, 5);
    EXPECT_EQ(plane->GetX(), 305);
    game.ShowObject(plane, 1);
    // Without an input block the event still answers 1 and moves nothing.
    EXPECT_EQ(game.OnOtherEvent(210067, nullptr, 0), 1);
    EXPECT_EQ(plane->GetX(), 305);

    // Ignored while a behaviour (its fade-in) runs on the plane.
    plane->SetAlpha(0.0);
    ASSERT_NE(game.ApplyFade(plane, 0.1, 1.0, 0, 100, 0, nullptr, 0, 0), 0u);
    drag(5, 5);
    EXPECT_EQ(plane->GetX(), 305);
    EXPECT_EQ(ok->GetX(), 305);
    // Event 210066 hides the panel, its button and the stamp, and calls OnSettlementClosed once.
    EXPECT_EQ(game.OnOtherEvent(210066, nullptr, 0), 1);
    for (Entity* e : {plane, ok, stamp})
        EXPECT_FALSE(e->IsVisible());
    EXPECT_EQ(game.calls, std::vector<std::string>{"OnSettlementClosed"});
    EXPECT_EQ(game.OnOtherEvent(210065, nullptr, 0), 1) << "any other event: nothing";

    // 210064: the own drawn-tile place emptied and the own hand laid again.
    game.GetTileRecord(kTileKindHand, kOwnSeat, 0)->nFace = 55;
    EXPECT_EQ(game.OnOtherEvent(210064, nullptr, 0), 1);
    EXPECT_EQ(game.GetTileRecord(kTileKindHand, kOwnSeat, 0)->nFace, 0);
    // After the own seat's slot 0 is emptied, the last recorded call is the hand layout with 3.
    EXPECT_EQ(game.calls.back(), "LayoutHand 3");
}

TEST_F(SceneSetupTest, SystemBarArrowStandsAtTheBarsRightEnd) {
    Entity* bar = game.GetSystemBar();
    ASSERT_NE(bar, nullptr);
    game.MoveObjectTo(bar, 400, 300);
    game.ShowSystemBarArrow();
    EXPECT_TRUE(game.m_pSystemBarArrow->IsVisible());
    // The arrow stands 6 past the bar's right edge, centred on the bar's y of 300.
    EXPECT_EQ(game.m_pSystemBarArrow->GetX(), bar->GetRight() + 6);
    EXPECT_EQ(game.m_pSystemBarArrow->GetCenterY(), 300);
    EXPECT_EQ(game.GetSortSprite(), game.m_pHandSprite) << "the sort animation flies the hand picture";
}

} // namespace
} // namespace imagestest

namespace imagestest {
namespace {

TEST_F(SceneSetupTest, AutoPlayPictureCyclesOnlyItsCurrentColour) {
    Entity* plane = game.m_pAutoPlayPlane;
    ASSERT_NE(plane, nullptr);
    ObjectManager& core = game.GetObjectManager();
    // Updates the applies before the lookup, so the auto-play apply can be found live by its
    // stored id.
    core.UpdateApplies();
    Apply* cycle = core.FindLiveApply(game.m_dwAutoPlayApply);
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(cycle->desc.interval, 100u);
    // Paused until auto-play starts it: a table at rest runs no cycle.
    EXPECT_EQ(cycle->paused, 1u);
    EXPECT_EQ(cycle->pauseValue, 1u);
    // Pixel (0, 0) in the current colour, pixel (1, 0) in another one.
    Plane::SetPixel(plane, 0, 0, static_cast<DWORD>(cycle->desc.Param(7)));
    Plane::SetPixel(plane, 1, 0, 0x00ff00);
    const DWORD other = Plane::GetPixels(plane)[1];
    // A fixed seed makes any std::rand use in the cycle repeat the same steps each run.
    std::srand(7);
    int changes = 0;
    for (int step = 0; step < 50; ++step) {
        const int before = cycle->desc.Param(7);
        const DWORD pixel = Plane::GetPixels(plane)[0];
        // Calls the update function directly, so each loop step is one cycle step whatever the 100
        // ms interval.
        cycle->update(plane, &cycle->desc, &core, 0);
        const DWORD now = static_cast<DWORD>(cycle->desc.Param(7));
        // No new colour may be 0xff00ff, and every new colour stays below 0xffffff.
        EXPECT_NE(now, 0xff00ffu);
        EXPECT_LT(now, 0xffffffu);
        // Whenever the current colour changes, pixel 0 must have been repainted with it.
        if (cycle->desc.Param(7) != before) {
            ++changes;
            EXPECT_NE(Plane::GetPixels(plane)[0], pixel);
        }
        EXPECT_EQ(Plane::GetPixels(plane)[1], other) << "another colour stays";
    }
    // More than 40 of the 50 steps must change the colour.
    EXPECT_GT(changes, 40);
}

TEST_F(SceneSetupTest, FrameButtonWithTextSendsItsSystemCommands) {
    FrameButton* button = game.CreateFrameButton("音乐", kEvMusicButton, "提示", 0);
    ASSERT_NE(button, nullptr);
    ControlRecord* control = button->GetControlRecord();
    ASSERT_NE(control, nullptr);
    // With a text, slot 12 sends 0x5b with the text as its parameter, and slot 13 sends 0x5c.
    EXPECT_EQ(control->events[12].msg, 0x5bu);
    EXPECT_STREQ(static_cast<const char*>(control->events[12].param), "提示");
    EXPECT_EQ(control->events[13].msg, 0x5cu);
    EXPECT_EQ(EntityOf(button)->GetZ(), 100000);
    // Without a text the slots stay empty.
    ControlRecord* plain = game.m_pMusicFrameButton->GetControlRecord();
    // The event array may be absent. The || stops before slot 12 is read from a null array.
    EXPECT_TRUE(plain->events == nullptr || plain->events[12].msg == 0u);
}

} // namespace
} // namespace imagestest
