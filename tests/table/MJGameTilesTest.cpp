// The tile records, the entity pool, the tile controls, the rules that keep
// records and entities in step, and the tile controls' event handlers.

#include <gtest/gtest.h>

#include "engine/Sprite.h"
#include "rules/TileCoding.h"
#include "tests/table/MJGameTestSupport.h"

namespace {

using tabletest::CTestGame;
using tabletest::TableGameTest;

// The cases fix these bounds. Wall indices run 0 to 167 and ignore the seat. Hand records run 0 to
// 31 for seats 0 to 3, and flower and discard records 0 to 35 per seat. Last-discard index 0
// exists for seats 0 to 3. Kinds 0 and 7 name no array.
TEST_F(TableGameTest, TileRecordsAreFoundOnlyInsideTheirArrays) {
    struct Case {
        int kind, seat, index;
        bool found;
    } cases[] = {
        {kTileKindWall, 0, 0, true},        {kTileKindWall, 0, 167, true},    {kTileKindWall, 0, 168, false},
        {kTileKindWall, 0, -1, false},      {kTileKindWall, 9, 5, true}, // the wall has no seat
        {kTileKindHand, 0, 0, true},        {kTileKindHand, 3, 31, true},     {kTileKindHand, 3, 32, false},
        {kTileKindHand, 4, 0, false},       {kTileKindHand, -1, 0, false},    {kTileKindHandMeld, 2, 31, true},
        {kTileKindFlower, 1, 35, true},     {kTileKindFlower, 1, 36, false},  {kTileKindDiscard, 3, 35, true},
        {kTileKindDiscard, 0, -5, false},   {kTileKindDiscard, 4, 0, false},  {kTileKindLastDiscard, 3, 0, true},
        {kTileKindLastDiscard, 4, 0, false}, {0, 0, 0, false},                 {7, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game.GetTileRecord(c.kind, c.seat, c.index) != nullptr, c.found)
            << c.kind << "," << c.seat << "," << c.index;
    // Kinds 2 and 3 are the same array; flowers and discards are not.
    EXPECT_EQ(game.GetTileRecord(kTileKindHand, 1, 7), game.GetTileRecord(kTileKindHandMeld, 1, 7));
    // The same seat and index in different arrays, or the same array for different seats, must
    // give distinct records.
    EXPECT_NE(game.GetTileRecord(kTileKindFlower, 1, 7), game.GetTileRecord(kTileKindDiscard, 1, 7));
    EXPECT_NE(game.GetTileRecord(kTileKindHand, 1, 7), game.GetTileRecord(kTileKindHand, 2, 7));
}

TEST_F(TableGameTest, BindingTakesTheLowestFreeEntryAndCopiesTheRecord) {
    MJTILE* wall = game.GetTileRecord(kTileKindWall, 0, 10);
    *wall = MJTILE{};
    wall->nFace = 17;
    wall->shown = 1;
    wall->faceUp = 1;
    wall->pose = 2;
    wall->depth = 44;
    // Entry 1 is the first one handed out. Binding copies the face, the face-up word and the pose
    // into the entry, uses the record's depth as the entity's Z, and writes the entry number back
    // into nObject.
    EXPECT_EQ(game.BindTileEntity(kTileKindWall, 0, 10), 1);
    const MJENTITY* entry = game.GetTileEntity(1);
    EXPECT_EQ(entry->kind, kTileKindWall);
    EXPECT_EQ(entry->index, 10);
    EXPECT_EQ(entry->nFace, 17);
    EXPECT_EQ(entry->faceUp, 1);
    EXPECT_EQ(entry->pose, 2);
    EXPECT_EQ(entry->entity->GetZ(), 44);
    EXPECT_EQ(wall->nObject, 1);
    // A bound record keeps its entry.
    EXPECT_EQ(game.BindTileEntity(kTileKindWall, 0, 10), 1);

    // A hand record binds as kind 2 while held, as kind 3 when not.
    MJTILE* held = game.GetTileRecord(kTileKindHand, 1, 0);
    held->shown = held->inHand = 1;
    held->seat = 1;
    MJTILE* meld = game.GetTileRecord(kTileKindHand, 1, 1);
    meld->shown = 1;
    meld->meldState = 1;
    meld->seat = 1;
    // The record's inHand flag decides the kind, not the kind passed in. A held record asked for
    // as kind 3 still binds as kind 2, and a meld record asked for as kind 2 binds as kind 3.
    EXPECT_EQ(game.BindTileEntity(kTileKindHandMeld, 1, 0), 2);
    EXPECT_EQ(game.BindTileEntity(kTileKindHand, 1, 1), 3);
    EXPECT_EQ(game.GetTileEntity(2)->kind, kTileKindHand);
    EXPECT_EQ(game.GetTileEntity(3)->kind, kTileKindHandMeld);

    // A freed entry is the lowest free one again.
    game.UnbindTileEntityOf(wall);
    // Unbinding clears nObject and resets the entry to kind 0 with kBlankFace, which makes entry 1
    // the lowest free one again.
    EXPECT_EQ(wall->nObject, 0);
    EXPECT_EQ(game.GetTileEntity(1)->kind, 0);
    EXPECT_EQ(game.GetTileEntity(1)->nFace, kBlankFace);
    EXPECT_EQ(game.AllocEntity(), 1);
    // A record outside its array is refused and logged.
    EXPECT_EQ(game.BindTileEntity(kTileKindDiscard, 0, 36), 0);
    EXPECT_NE(Log().find("麻将实体绑定错误"), std::string::npos);
}

TEST_F(TableGameTest, AnExhaustedPoolLogsAndLeavesTheRecordUnbound) {
    // 168 wall + 144 discard + 24 flower records fill the 336 entries.
    auto bind = [&](int kind, int seat, int index) {
        MJTILE* record = game.GetTileRecord(kind, seat, index);
        record->shown = 1;
        record->seat = seat;
        return game.BindTileEntity(kind, seat, index);
    };
    int bound = 0;
    for (int i = 0; i < kWallRecords; ++i)
        bound += bind(kTileKindWall, 0, i) != 0;
    for (int s = 0; s < kSeats; ++s)
        for (int i = 0; i < kRowRecords; ++i)
            bound += bind(kTileKindDiscard, s, i) != 0;
    for (int s = 0; s < kSeats; ++s)
        for (int i = 0; i < 6; ++i)
            bound += bind(kTileKindFlower, s, i) != 0;
    // All 336 binds must succeed without a log, and that count is kTileEntityCount - 1 because
    // entry 0 is never handed out (GetTileEntity(0) is null).
    EXPECT_EQ(bound, kTileEntityCount - 1);
    EXPECT_EQ(Log().find("实体请求错误"), std::string::npos);

    // The next bind finds no free entry: it returns 0, leaves nObject at 0 and writes the shortage
    // log.
    EXPECT_EQ(bind(kTileKindFlower, 0, 6), 0);
    EXPECT_EQ(game.GetTileRecord(kTileKindFlower, 0, 6)->nObject, 0);
    EXPECT_NE(Log().find("实体请求错误，已无空闲实体!"), std::string::npos);
}

TEST_F(TableGameTest, TileControlsAreHandedOutLowestFirstUntilNoneIsFree) {
    MJENTITY* first = BindOwnTile(0, 5);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->control, 1);
    ControlRecord* control = game.GetTileControl(1);
    // The control stores the tile entity's id and points back at its entry.
    EXPECT_EQ(control->entityId, first->entity->GetId());
    EXPECT_EQ(control->data, first);
    // AllocControl only reports the lowest free control without taking it, so the next bind still
    // receives control 2.
    EXPECT_EQ(game.AllocControl(), 2);

    // 31 controls; the 32nd own tile gets an entity but no control.
    for (int place = 1; place < kTileControlCount; ++place)
        ASSERT_EQ(BindOwnTile(place, place)->control, place + 1);
    EXPECT_EQ(Log().find("控件请求错误"), std::string::npos);
    // Place 31 is the 32nd own tile. Controls 1 to kTileControlCount are all in use, so its entry
    // is bound with control 0 and the shortage is logged.
    MJENTITY* last = BindOwnTile(31, 31);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->control, 0);
    EXPECT_NE(Log().find("控件请求错误，已无空闲实体!"), std::string::npos);

    // Unbinding gives the control back, free of its entity and entry.
    game.UnbindTileEntityOf(game.GetTileRecord(kTileKindHand, kOwnSeat, 0));
    // Control 1, still held through the pointer taken at the start, is emptied when place 0 is
    // unbound.
    EXPECT_EQ(control->entityId, 0u);
    EXPECT_EQ(control->data, nullptr);
    EXPECT_EQ(first->control, 0);
    EXPECT_EQ(game.AllocControl(), 1);
}

TEST_F(TableGameTest, SyncUnbindsEveryEntryWhoseRecordChanged) {
    struct Case {
        const char* change;
        void (*apply)(MJTILE*);
        bool unbound;
    } cases[] = {
        {"nothing", [](MJTILE*) {}, false},
        {"position", [](MJTILE* r) { r->x += 30; r->y += 4; }, false},
        {"hidden", [](MJTILE* r) { r->shown = 0; }, true},
        {"exposed in a peng", [](MJTILE* r) { r->meldState = 1; }, true},
        {"no longer held", [](MJTILE* r) { r->inHand = 0; }, true},
        {"face", [](MJTILE* r) { r->nFace = 9; }, true},
        {"face-up word", [](MJTILE* r) { r->faceUp = 1; }, true},
        {"pose", [](MJTILE* r) { r->pose = 3; }, true},
        {"locked", [](MJTILE* r) { r->locked = 1; }, true},
        {"seat", [](MJTILE* r) { r->seat = 2; }, true},
        {"raised", [](MJTILE* r) { r->raised = 1; }, true},
    };
    // Each case binds the own tile at place 4 afresh. Alpha 0.5 marks the entity so that
    // unbinding's reset to 1.0 can be seen. Only moving x and y keeps the binding; every other
    // change listed makes the entry stale.
    for (const Case& c : cases) {
        MJENTITY* entry = BindOwnTile(4, 8);
        ASSERT_NE(entry, nullptr) << c.change;
        MJTILE* record = game.GetTileRecord(kTileKindHand, kOwnSeat, 4);
        entry->entity->SetAlpha(0.5);
        c.apply(record);
        game.SyncTileEntities();
        EXPECT_EQ(entry->kind == 0, c.unbound) << c.change;
        EXPECT_EQ(record->nObject == 0, c.unbound) << c.change;
        if (c.unbound) {
            // An unbound entry gives up its control, and its entity is hidden, returned to alpha
            // 1.0 and set back to colour 0xff00ff.
            EXPECT_EQ(entry->control, 0) << c.change;
            EXPECT_FALSE(entry->entity->IsVisible()) << c.change;
            EXPECT_DOUBLE_EQ(entry->entity->GetAlpha(), 1.0) << c.change;
            EXPECT_EQ(Sprite::GetBackColor(entry->entity), 0xff00ffu) << c.change;
        }
        // Unbinding everything and clearing the record keeps one case from leaking into the next.
        game.UnbindAllTileEntities();
        *record = MJTILE{};
    }
}

// Sync keeps a kind 2 entry only while its record is held with meldState 0. It keeps a kind 3
// entry while meldState is non-zero, even with inHand set.
TEST_F(TableGameTest, SyncKeepsAMeldTileUntilItIsHeldAgain) {
    MJTILE* record = game.GetTileRecord(kTileKindHand, 0, 2);
    record->shown = 1;
    record->meldState = 1;
    record->inHand = 1;
    const int n = game.BindTileEntity(kTileKindHand, 0, 2);
    EXPECT_EQ(game.GetTileEntity(n)->kind, kTileKindHand); // bound by the in-hand flag
    game.SyncTileEntities();
    EXPECT_EQ(game.GetTileEntity(n)->kind, 0); // a held tile in a meld is stale

    record->inHand = 0;
    const int m = game.BindTileEntity(kTileKindHand, 0, 2);
    EXPECT_EQ(game.GetTileEntity(m)->kind, kTileKindHandMeld);
    record->meldState = 2; // a peng upgraded to a kong stays a meld tile
    record->inHand = 1;
    game.SyncTileEntities();
    EXPECT_EQ(game.GetTileEntity(m)->kind, kTileKindHandMeld);
    record->meldState = 0; // back in the hand
    game.SyncTileEntities();
    EXPECT_EQ(game.GetTileEntity(m)->kind, 0);
}

TEST_F(TableGameTest, ADoubleBindingIsLoggedAndNeitherEntryIsLost) {
    MJTILE* record = game.GetTileRecord(kTileKindWall, 0, 3);
    record->shown = 1;
    ASSERT_EQ(game.BindTileEntity(kTileKindWall, 0, 3), 1);
    // A second entry names the same record.
    MJENTITY* twin = game.GetTileEntity(2);
    *twin = *game.GetTileEntity(1);
    game.SyncTileEntities();
    // Sync logs the duplicate with the record's entry number and the twin's index, yet leaves the
    // twin bound.
    EXPECT_NE(Log().find("麻将实体绑定错误，一个重复的可用绑定:mj->nObject:1,i:2"), std::string::npos);
    EXPECT_EQ(twin->kind, kTileKindWall);
    // Unbinding the twin leaves the record with its own entry.
    game.UnbindTileEntity(record, twin);
    // The record's nObject stays 1 because it names entry 1, not the twin's entry 2.
    EXPECT_EQ(record->nObject, 1);
    EXPECT_EQ(game.GetTileEntity(1)->kind, kTileKindWall);
}

TEST_F(TableGameTest, AnEntryNumberOutsideThePoolIsNotUsed) {
    MJTILE* record = game.GetTileRecord(kTileKindWall, 0, 3);
    // An entry number equal to kTileEntityCount, a negative one or one far beyond is not used.
    // Unbinding only resets nObject to 0 and logs the bad number.
    for (int bad : {kTileEntityCount, -4, 100000}) {
        record->nObject = bad;
        game.UnbindTileEntityOf(record);
        EXPECT_EQ(record->nObject, 0);
    }
    EXPECT_NE(Log().find("实体编号越界"), std::string::npos);
    // Number 0 and numbers past the last control give null instead of a record.
    EXPECT_EQ(game.GetTileEntity(0), nullptr);
    EXPECT_EQ(game.GetTileControl(0), nullptr);
    EXPECT_EQ(game.GetTileControl(kTileControlCount + 1), nullptr);
}

TEST_F(TableGameTest, TileControlEventsFollowTheModeAndTheClock) {
    // With pointTo 0 no click is bound. With pointTo 6 the mode chooses it: 3 gives the pick event
    // 210017, 1 gives 210015, 2 the kong pick 210016, and 0 the discard 210018 once a tile is
    // drawn. Mode 4 gives none.
    struct Case {
        BOOL lookOn;
        int pointTo;
        int mode;
        BOOL drawn;
        int click; // expected click event
    } cases[] = {
        {FALSE, 0, 0, TRUE, 0},        {FALSE, 6, 3, FALSE, 210017}, {FALSE, 6, 1, FALSE, 210015},
        {FALSE, 6, 2, FALSE, 210016},  {FALSE, 6, 0, TRUE, 210018},
        // Where a click may not act (nothing drawn yet, a hu waits) the
        // control a tile reuses keeps no click of an earlier tile.
        {FALSE, 6, 0, FALSE, 0},       {FALSE, 6, 4, TRUE, 0},
    };
    MJENTITY* entry = BindOwnTile(1, 3);
    ControlRecord* control = game.GetTileControl(entry->control);
    for (const Case& c : cases) {
        app.SetLookOn(c.lookOn);
        game.pointTo = c.pointTo;
        game.operationMode = c.mode;
        game.drawnTile = c.drawn;
        // Each case plants 777 in the click slot before rebinding, so the expected click shows
        // that binding overwrites or clears it.
        game.SetControlEvent(control, CE_CLICK, 777);
        game.BindTileControl(entry);
        EXPECT_EQ(control->data, entry);
        // The hover and right-button slots are filled the same way in every case.
        EXPECT_EQ(EventSlot(control, CE_ENTER), 210013);
        EXPECT_EQ(EventSlot(control, CE_LEAVE), 210014);
        EXPECT_EQ(EventSlot(control, CE_RBUTTONDOWN), 210019);
        EXPECT_EQ(EventSlot(control, CE_RBUTTONUP), 210021);
        EXPECT_EQ(EventSlot(control, CE_RDRAG), 210020);
        EXPECT_EQ(EventSlot(control, CE_CLICK), c.click)
            << c.pointTo << " mode " << c.mode << " drawn " << c.drawn;
    }
}

TEST_F(TableGameTest, ALookerOnsTilesGetOnlyClearedHoverEvents) {
    MJENTITY* entry = BindOwnTile(1, 3);
    ControlRecord* control = game.GetTileControl(entry->control);
    game.SetControlEvent(control, CE_CLICK, 777);
    game.SetControlEvent(control, CE_RBUTTONDOWN, 0);
    app.SetLookOn(TRUE);
    game.pointTo = 6;
    game.drawnTile = TRUE;
    // For a looker-on, binding clears the enter and leave slots but leaves the click slot
    // untouched, so the planted 777 remains.
    game.BindTileControl(entry);
    EXPECT_EQ(EventSlot(control, CE_ENTER), 0);
    EXPECT_EQ(EventSlot(control, CE_LEAVE), 0);
    EXPECT_EQ(EventSlot(control, CE_RBUTTONDOWN), 0);
    EXPECT_EQ(EventSlot(control, CE_CLICK), 777);
}

TEST_F(TableGameTest, BindingAControlWithoutEntryOrControlOnlyLogs) {
    game.BindTileControl(nullptr);
    EXPECT_NE(Log().find("麻将牌控件设置错误，一个为空的麻将结构!"), std::string::npos);
    // Entry 5 was never bound and has control 0. Neither call may attach data to any control; each
    // only writes its own log line.
    MJENTITY* entry = game.GetTileEntity(5);
    game.BindTileControl(entry);
    EXPECT_NE(Log().find("麻将牌控件设置错误，麻将控件未绑定!"), std::string::npos);
    for (int c = 1; c <= kTileControlCount; ++c)
        EXPECT_EQ(game.GetTileControl(c)->data, nullptr);
}

TEST_F(TableGameTest, HoverRaisesAndLowersUnlessRaisedOrLocked) {
    struct Case {
        DWORD event;
        int raised, locked;
        LONG y; // centre afterwards; the tile starts at 600
    } cases[] = {
        {210013, 0, 0, 510}, {210013, 1, 0, 600}, {210013, 0, 1, 600},
        {210014, 0, 0, 520}, {210014, 1, 0, 600}, {210014, 0, 1, 520},
    };
    // Enter (210013) moves the centre to GetRaisedTileY's 510, and leave (210014) to
    // GetRestingTileY's 520. A raised tile stays at 600 for both events, while a locked tile
    // ignores only the enter.
    for (const Case& c : cases) {
        MJENTITY* entry = BindOwnTile(2, 6);
        game.MoveObjectTo(entry->entity, 300, 600);
        entry->raised = c.raised;
        entry->locked = c.locked;
        game.sounds.clear();
        PostTileEvent(c.event, entry);
        EXPECT_EQ(entry->entity->GetCenterY(), c.y) << c.event << " " << c.raised << c.locked;
        EXPECT_EQ(entry->entity->GetX(), 300);
        // Every hover event plays exactly one sound, with id 29100 and flags 17, even when the
        // tile does not move.
        ASSERT_EQ(game.sounds.size(), 1u);
        EXPECT_EQ(game.sounds[0], std::make_pair(29100u, DWORD{17}));
        game.UnbindAllTileEntities();
    }
}

TEST_F(TableGameTest, EventsWithoutDataControlOrEntryAreIgnored) {
    MJENTITY* entry = BindOwnTile(2, 6);
    const DWORD controlId = game.GetTileControl(entry->control)->id;
    // Each of the first four posts fails at one lookup step. They carry no data block, a block
    // whose control word is 0, an id no tile control has, and control 2 with its data pointer
    // cleared.
    Post(210018, nullptr);
    Post(210018, game.NewParamBlock(0));           // word 3: no control
    Post(210018, game.NewParamBlock(controlId + 500)); // a control that does not exist
    game.GetTileControl(2)->data = nullptr;
    Post(210018, EventData(game.GetTileControl(2)->id)); // a control without entry
    game.drawnTile = TRUE;
    EXPECT_TRUE(game.calls.empty());
    Post(210018, EventData(controlId));
    // The valid discard event reaches DiscardTile with the tile's place, 2.
    EXPECT_TRUE(game.Called("DiscardTile 2"));
}

// The first tile id that the product's rules call a flower.
int FirstFlowerTile(CTestGame& game) {
    // Returns the lowest tile id that IsFlower accepts, or -1 when there is none.
    for (int tile = 0; tile < mj::kTileIdCount; ++tile)
        if (game.IsFlower(tile))
            return tile;
    return -1;
}

TEST_F(TableGameTest, ADiscardClickDiscardsOrReplacesAFlower) {
    const int flower = FirstFlowerTile(game);
    ASSERT_GE(flower, 0);
    MJENTITY* plain = BindOwnTile(3, 0);
    MJENTITY* flowerEntry = BindOwnTile(5, flower);
    game.m_nTimeoutCount = 2;
    // The discard event calls DiscardTile for a plain tile and ReplaceFlower for a flower, each
    // with the hand place, and resets m_nTimeoutCount to 0.
    PostTileEvent(210018, plain);
    PostTileEvent(210018, flowerEntry);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"DiscardTile 3", "ReplaceFlower 5"}));
    EXPECT_EQ(game.m_nTimeoutCount, 0);

    // A locked tile still counts as a player action but does nothing.
    game.calls.clear();
    game.m_nTimeoutCount = 2;
    // The lock is set on the record, not the entry, and the handler still resets the timeout
    // count.
    game.GetTileRecord(kTileKindHand, kOwnSeat, 3)->locked = 1;
    PostTileEvent(210018, plain);
    EXPECT_EQ(game.m_nTimeoutCount, 0);
    // A looker-on's click does nothing at all.
    game.m_nTimeoutCount = 2;
    app.SetLookOn(TRUE);
    PostTileEvent(210018, flowerEntry);
    EXPECT_EQ(game.m_nTimeoutCount, 2);
    // The call log has been empty since it was cleared, so neither the locked click nor the
    // looker-on's click called anything.
    EXPECT_TRUE(game.calls.empty());
}

TEST_F(TableGameTest, PickClicksToggleTheTileAndMeldWhenEnoughAreRaised) {
    MJENTITY* entry = BindOwnTile(4, 12);
    MJTILE* record = game.GetTileRecord(kTileKindHand, kOwnSeat, 4);
    // GetRaisedOwnFaces answers a single face, too few to meld, so the click only raises the tile
    // to 510.
    game.raisedFaces = {12};
    PostTileEvent(210017, entry);
    EXPECT_EQ(record->raised, 1);
    EXPECT_EQ(entry->raised, 1);
    EXPECT_EQ(entry->entity->GetCenterY(), 510);
    EXPECT_FALSE(game.Called("MeldChi"));
    // With two faces raised, the click lowers this tile to 520 and calls MeldChi.
    game.raisedFaces = {12, 16};
    PostTileEvent(210017, entry);
    EXPECT_EQ(record->raised, 0);
    EXPECT_EQ(entry->entity->GetCenterY(), 520);
    EXPECT_TRUE(game.Called("MeldChi"));
    // The entry's copy follows, so the next sync keeps the binding.
    game.SyncTileEntities();
    EXPECT_EQ(entry->kind, kTileKindHand);
}

TEST_F(TableGameTest, AKongPickDeclaresByTheMeldStateOfTheHeldTile) {
    struct Case {
        int handTile; // place FindHandTile answers
        int meldState;
        const char* call;
    } cases[] = {
        {7, 0, "DeclareConcealedKong 20"}, {7, 1, "DeclareAddedKong 20"}, {7, 3, nullptr}, {-1, 0, nullptr},
    };
    for (const Case& c : cases) {
        MJENTITY* entry = BindOwnTile(4, 20);
        // FindHandTile answers place 7, and that record's meld state picks the call. State 0 gives
        // a concealed kong and 1 an added kong, both with the clicked face 20. State 3 gives no
        // call, and neither does place -1.
        game.GetTileRecord(kTileKindHand, kOwnSeat, 7)->meldState = c.meldState;
        game.handTile = c.handTile;
        game.raisedFaces = {20};
        game.calls.clear();
        PostTileEvent(210016, entry);
        if (c.call != nullptr)
            EXPECT_EQ(game.calls, (std::vector<std::string>{c.call}));
        else
            EXPECT_TRUE(game.calls.empty()) << c.handTile << " " << c.meldState;
        game.UnbindAllTileEntities();
        *game.GetTileRecord(kTileKindHand, kOwnSeat, 4) = MJTILE{};
    }
}

TEST_F(TableGameTest, ADragMovesTheTileAndDropsItOnTheColumnBelow) {
    MJENTITY* entry = BindOwnTile(6, 30);
    MJTILE* record = game.GetTileRecord(kTileKindHand, kOwnSeat, 6);
    record->depth = 40;
    record->x = 150;
    entry->entity->SetZ(40);
    // The entity is moved to (280, 550), so the later hit test gets 280 - 100 = 180 and 550 - 500
    // = 50.
    game.MoveObjectTo(entry->entity, 280, 550);

    // Right button down starts the drag. It saves the tile's place, face and depth and lifts the
    // entity to Z 2900.
    PostTileEvent(210019, entry);
    ASSERT_TRUE(game.m_drag.active);
    EXPECT_EQ(game.m_drag.index, 6);
    EXPECT_EQ(game.m_drag.nFace, 30);
    EXPECT_EQ(game.m_drag.depth, 40);
    EXPECT_EQ(entry->entity->GetZ(), 2900);
    // A second start while dragging changes nothing.
    PostTileEvent(210019, entry);
    EXPECT_EQ(game.m_drag.depth, 40);

    game.hitColumn = 9;
    // Right button up ends the drag. The saved depth 40 becomes the Z again, and the drop column
    // is HitTestOwnColumn's answer, 9.
    PostTileEvent(210021, entry);
    EXPECT_FALSE(game.m_drag.active);
    EXPECT_TRUE(game.m_drag.finished);
    EXPECT_EQ(entry->entity->GetZ(), 40);
    // The entity's centre relative to the hand area's corner (100, 500).
    EXPECT_EQ(game.calls, (std::vector<std::string>{"HitTestOwnColumn 180,50", "MoveDraggedTile 9"}));
}

TEST_F(TableGameTest, ADragNeedsModeZeroAnUnlockedTileAndNoDimmedTile) {
    struct Case {
        int mode, locked;
        BOOL dimmed;
    } cases[] = {{1, 0, FALSE}, {0, 1, FALSE}, {0, 0, TRUE}};
    // Each case breaks one condition: mode 1, a locked record, or a dimmed own tile. Any one of
    // these keeps the drag from starting.
    for (const Case& c : cases) {
        MJENTITY* entry = BindOwnTile(6, 30);
        game.operationMode = c.mode;
        game.dimmed = c.dimmed;
        game.GetTileRecord(kTileKindHand, kOwnSeat, 6)->locked = c.locked;
        PostTileEvent(210019, entry);
        EXPECT_FALSE(game.m_drag.active) << c.mode << c.locked << c.dimmed;
        game.UnbindAllTileEntities();
        *game.GetTileRecord(kTileKindHand, kOwnSeat, 6) = MJTILE{};
    }
}

TEST_F(TableGameTest, AnEventOfAnotherTileCancelsTheDrag) {
    MJENTITY* dragged = BindOwnTile(6, 30);
    MJENTITY* other = BindOwnTile(8, 31);
    PostTileEvent(210019, dragged);
    // A drag event from a tile other than the dragged one ends the drag, marks it finished and
    // puts the hand back through ReplaceOwnHandTiles.
    PostTileEvent(210020, other);
    EXPECT_FALSE(game.m_drag.active);
    EXPECT_TRUE(game.m_drag.finished);
    EXPECT_TRUE(game.Called("ReplaceOwnHandTiles"));
}

TEST_F(TableGameTest, MovingOutsideTheHandAreaDropsTheTile) {
    MJENTITY* dragged = BindOwnTile(6, 30);
    PostTileEvent(210019, dragged);
    // The mouse is at (0, 0), outside the hand area.
    PostTileEvent(210020, dragged);
    EXPECT_FALSE(game.m_drag.active);
    // A move outside the hand area drops the tile with column -1.
    EXPECT_TRUE(game.Called("MoveDraggedTile -1"));
}

TEST_F(TableGameTest, ActionButtonsLookEnabledOrDisabled) {
    Entity* sprite = game.CreateSprite(4, 50, 50, 0, 0, 0, 20, 20, "", 0xff00ff);
    ControlRecord* button = game.CreateControl(sprite->GetId(), 0);
    // Enabling sets alpha 0.8 and back colour 255. It puts 210036 in the enter slot and 35 plus
    // the slot number in the leave, left-down, left-up and click slots.
    game.SetButtonEnabled(button, TRUE);
    EXPECT_DOUBLE_EQ(sprite->GetAlpha(), 0.8);
    EXPECT_EQ(Sprite::GetBackColor(sprite), 255u);
    EXPECT_EQ(EventSlot(button, CE_ENTER), 210036);
    for (int slot : {CE_LEAVE, CE_LBUTTONDOWN, CE_LBUTTONUP, CE_CLICK})
        EXPECT_EQ(EventSlot(button, slot), 35 + slot);
    // Disabling dims the button to 0.3, restores the 0xff00ff colour the sprite was created with,
    // and clears all five slots.
    game.SetButtonEnabled(button, FALSE);
    EXPECT_DOUBLE_EQ(sprite->GetAlpha(), 0.3);
    EXPECT_EQ(Sprite::GetBackColor(sprite), 0xff00ffu);
    for (int slot : {CE_ENTER, CE_LEAVE, CE_LBUTTONDOWN, CE_LBUTTONUP, CE_CLICK})
        EXPECT_EQ(EventSlot(button, slot), 0);
}

} // namespace
