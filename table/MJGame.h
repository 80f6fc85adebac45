#pragma once
// The table: the engine's system object in three levels. CMJGameScene holds
// the seat model, the tile rules and the table constants; CMJGame the tile
// records, the layouts, the notification handlers, the actions and the event
// routing; CMJGameEx the product's table. One CMJGameEx lives in the
// application for the whole run; everything else reaches it through the
// application's getter.

#include <array>
#include <deque>
#include <initializer_list>
#include <vector>

#include "engine/GameBase.h"
#include "table/MJTile.h"
#include "table/MJScenePictures.h"
#include "table/SeatHelper.h"

class CMJGameInfo;
class CMJSeatPanel;
class CMJGameApp;

class CMJGameScene : public GameBase {
public:
    CMJGameScene();
    ~CMJGameScene() override;

    // ---- Scene: seat model, tile rules, table constants, sound.
    // The game object's own copy of the table geometry (chair count, wall
    // sides, mode word, view mode); the application's setters write it and
    // the seat operations below answer over it.
    CSeatHelper m_seatModel;
    CSeatHelper& GetSeatModel() { return m_seatModel; }

    // Seat operations (chairs and relative seats), as CSeatHelper's.
    virtual void GetNeighbourChairs(int chair, int* a, int* b);
    virtual void GetOtherRelativeSeats(int seat, int* a, int* b);
    virtual int GetChairOfRelativeSeat(int seat);
    virtual int GetNextTurnChair(int chair);
    virtual int GetPrevTurnChair(int chair);
    virtual int GetOppositeChair(int chair);
    virtual int GetRelativeSeat(int chair);
    virtual int GetPrevChair(int chair);
    virtual int GetNextChair(int chair);
    virtual int GetTableViewWidth();
    virtual int GetTableViewHeight();
    // Plays a SOUND resource of the executable unless the player silenced
    // the game (flags: 1 asynchronous, 0x10 do not stop a playing sound).
    virtual void PlaySoundRes(UINT id, DWORD flags);

    // The application's game information (null without an application).
    virtual CMJGameInfo* GetGameInfo();

    // Tile rules over a hand of 32 tile ids (-1 empty) with the start
    // record's two wild tiles and the table's rule flags; out takes 32 ids.
    virtual BOOL CanGangWith(const int* hand, int tile, int* out);
    virtual BOOL CanChiWith(const int* hand, int tile, int* out);
    virtual BOOL CanPengWith(const int* hand, int tile, int* out);
    virtual BOOL IsFlower(int tile);
    virtual BOOL IsJoker(int tile);
    virtual BOOL IsJokerSubstitute(int tile);

    // Table constants (the product's table answers its own).
    virtual DWORD GetRuleFlags();
    virtual int GetConstantOne();
    virtual int GetTileTotal();      // tiles in play
    virtual int GetFlowerCount();
    // Tile ids from the server. A tile of the game's set: 0 up to the tiles
    // in play and the flowers (GetTileTotal + GetFlowerCount).
    BOOL IsGameTile(int tile);
    virtual int GetHandPlaceCount(); // places of a hand array the layouts walk
    virtual int GetMaxHandTiles();   // places of a hand array holding standing tiles

    // Hand queries of the layout, filled in with the hand records' layout.
    // Faces of the own shown, in-hand, raised places 0-13; answers the count.
    virtual int GetRaisedOwnFaces(int* faces);
    // The seat's drawn-tile place (record 0) is shown.
    virtual BOOL HasDrawnTile(int seat);
    // Dims every own hand tile that is not a flower; answers how many flowers stay lit.
    virtual int DimAllButFlowers();
    // The first own standing place (0 on) holding a flower that may go (not
    // locked), or -1: while one is held it is replaced before any discard.
    int FindFreeFlower();
    // Clears the own hand's raised and dimmed marks.
    virtual void ResetHandMarks();
    // The highest shown place 17..0 of the seat holding the face, or -1.
    virtual int FindHandTile(int seat, int face);
    // ---- End of scene.

    // ---- Table pictures and tile geometry.
    // The pictures the layouts draw tiles and table objects with (engine
    // image ids, 0 until the images are loaded) and the tile sizes; the
    // image loading writes both, every layout reads them.
    MJTablePictures m_pictures;
    MJTileGeometry m_geometry;
    // The record of (kind, relative seat, index); null for an unknown kind,
    // a seat outside 0-3 or an index outside the kind's array (the game
    // level holds the records).
    virtual MJTILE* GetTileRecord(int kind, int seat, int index);
    // The frame of a tile id in the face pictures (blank frame 46 for the
    // blank face and for ids that name no tile).
    virtual int GetTilePicture(int tile);
    // ---- End of table pictures and tile geometry.

    // ---- Wall, last discards, discard and flower rows, scene level.
    // Rectangles are {left, top, right, bottom} in world pixels.
    // How far the table stands above the world's middle (10 small, 30 normal).
    virtual int GetTableShiftUp();
    // The centre rectangle's size (212 x 120).
    virtual int GetCenterWidth();
    virtual int GetCenterHeight();
    // The centre rectangle; the game level answers it (empty here).
    virtual void GetCenterRect(RECT* rect);
    // The centre's part right of the clock, and where the dice roll.
    virtual void GetScoreRect(RECT* rect);
    virtual void GetDiceRect(RECT* rect);
    // Writes the shown flag of every used wall record.
    virtual void ShowWall(int flag);
    // The shown flag of a seat's last-discard record (0 for a seat outside 0-3).
    virtual int IsLastDiscardShown(int seat);
    // Restoring a running game: the newest discard of the seat that played
    // before the chair to play goes back into that seat's last-discard record.
    virtual void RestoreLastDiscard();
    // The highest shown place of a seat's discard rows, or -1.
    virtual int GetLastDiscardIndex(int seat);
    // The value into the shown flag of every discard-row record.
    virtual void SetDiscardRowsShown(int value);
    // The first free place 0-7 of the seat's flower row takes the tile.
    virtual void AddFlower(int seat, int tile);
    // Stacks of the wall in front of a seat.
    virtual int GetSeatWallStacks(int seat);
    // Hides the wall tiles already drawn when a hand starts or is restored,
    // and turns up the face-up wall tile of the start record.
    virtual void ApplyWallStartState();
    // The wall's tile count (the table's tile total, at most the wall's
    // records) and the stacks of each wall side (four counts, left as they
    // are for a side count other than 3 or 4); the wall layouts and the wall
    // counts share them.
    int GetWallTileCount();
    void CountWallStacks(int* counts);
    // Stacks and first wall record of a seat's side, four sides or three
    // (0, 0 for a seat outside 0-3).
    void GetWallSide(int seat, bool four, int* stacks, int* offset);
    // ---- End of wall, last discards, discard and flower rows, scene level.

    // ---- Hands and re-layout, scene level.
    // Place 1 holds a face other than blank: the faces of this hand are known.
    virtual BOOL HasHandTiles(int seat);
    // Fills 32 words with -1, then the faces of the shown in-hand places
    // 0-13 in place order; answers the count.
    virtual int GetHandFaces(int seat, int* faces);
    // Blank face for every shown in-hand place 0-13 and for place 0.
    virtual void BlankHandFaces(int seat);
    // Tile lists: 32 tile ids, -1 an empty entry.
    virtual void GetFaceTiles(int tile, int* faces); // the four ids of the tile's face
    virtual void ClearTileList(int* list);
    virtual void RemoveFromTileList(int* list, int tile);
    virtual int CountTileList(const int* list);
    // The list's tiles become the faces of places 1, 2, ... (from place 0)
    // of the seat's hand, stopping below the lowest meld in use; answers
    // how many were written.
    virtual int LoadHandTiles(int seat, const int* list);
    virtual int LoadHandTilesFromStart(int seat, const int* list);
    // The last place a held tile may stand in: below the lowest meld group
    // in use, at most the last hand place.
    int GetLastStandingPlace(int seat);
    // ---- End of hands and re-layout, scene level.

    // ---- Melds, scores and dealer dice, scene level.
    // Moves the standing tiles of a visible hand down one place so that the
    // first of them stands in the drawn-tile place (a claimer discards next).
    // Answers 1 at once when the drawn-tile place is already shown.
    virtual int CompactHand(int seat);
    // ---- End of melds, scores and dealer dice, scene level.

    // ---- Images, sprites and scene set-up, scene level.
    // ---- End of images, sprites and scene set-up, scene level.

    // ---- Turn clock, claim bar and action buttons, scene level.
    // ---- End of turn clock, claim bar and action buttons, scene level.

    // ---- Notifications and restore, scene level.
    // ---- End of notifications and restore, scene level.

    // ---- Tile actions and action requests, scene level.
    // ---- End of tile actions and action requests, scene level.

    // ---- Table commands and control bar, scene level.
    // ---- End of table commands and control bar, scene level.

    // ---- Voices, scene level.
    // ---- End of voices, scene level.

    // ---- Round start, scene level.
    // ---- End of round start, scene level.

    // ---- Settlement, ready icons, chat bubbles and offline icons, scene level.
    // ---- End of settlement, ready icons, chat bubbles and offline icons, scene level.

    // ---- Auto-play and the robot, scene level.
    // ---- End of auto-play and the robot, scene level.

};

class CMJGame : public CMJGameScene {
public:
    CMJGame();
    ~CMJGame() override;

    // ---- Engine hooks and event routing.
    // The engine system object's hooks, each handed to the table's operation.
    void OnScreenReady() override; // LoadImages
    void OnStart() override;       // InitGameData
    void OnStarted() override;     // OnGameStart
    int OnUserMessage(EngineMessage msg) override; // RouteEngineEvent
    void OnShutdown() override;    // SaveSettings
    void OnLayout() override;      // RebuildScene

    // The view starts the engine: scene set-up, reset, sprites, sound.
    virtual void InitGameData();
    // Right after InitGameData: seats, restore or start button, layout, music.
    virtual void OnGameStart();
    // Every untargeted engine message, by id range; nonzero: the engine
    // frees the data block.
    virtual int RouteEngineEvent(DWORD msg, void* data, DWORD target);
    // Engine shutdown: frees the style pictures, writes the skin style and
    // the music setting into the game ini.
    virtual void SaveSettings();
    // After a resize of the table view: camera, control bar, every tile
    // entity unbound, everything laid out again.
    virtual void RebuildScene();

    // The router's handlers (210001-210009, 210023-210040, 210041-210063,
    // any other id).
    virtual int OnGameEvent(DWORD msg, void* data);
    virtual int OnButtonEvent(DWORD msg, void* data);
    virtual int OnEffectEvent(DWORD msg, void* data);
    virtual int OnOtherEvent(DWORD msg, void* data, DWORD target);

    // A tile drawn for the own seat has arrived (210007, 210008).
    virtual void OnOwnDrawArrived(DWORD msg, void* data);
    // The first words of an event's data block, or null when the block is
    // missing or shorter.
    static const int* EventWords(void* data, int words);
    // The control named by word 3 of an event's data block, and its entity.
    ControlRecord* ControlOfEvent(void* data);
    Entity* EntityOfEventControl(void* data);
    // The own user only looks on.
    BOOL IsLookingOn();

    // Clears the seats' icon rows, the hand-moved flag and the rule state.
    virtual void ResetHandMarkers();
    // Shows a tool button's tip at the mouse on the note plane.
    virtual void ShowToolTip(const char* text);
    // A seat's icon row: the nonzero numbers moved to the front (order
    // kept), each shown with its picture, the other sprites hidden; answers
    // how many are shown. SetSeatIcons stores ten numbers and refreshes.
    virtual int RefreshSeatIcons(int seat);
    virtual void SetSeatIcons(int seat, const int* numbers);

    // Operations the hooks and the router call; each does what its comment
    // says.
    virtual void LoadImages();            // registers the table's pictures
    virtual DWORD GetTableBackImage();    // the table background picture, 0 none
    virtual void ClearPlaying();          // clears the playing flag
    virtual void ResetRuleState();        // clears the product's rule state
    virtual void CreateToolbars();        // tool and action buttons
    virtual void CreateClockSprites();    // the turn clock's face, hand and digits
    virtual void CreateScorePlane();      // the score display's plane
    virtual void CreateWindMarks();       // the four wind marks
    virtual void CreateBuffPanels();      // the seats' name plates and icon rows
    virtual void CreateDiceAnimations();  // the dice strips and animations
    virtual void SetupTableMouse();       // the input controller's own events
    virtual void CreateEffects();         // note plane, effects and sort sprite
    virtual void LoadRobotWeights();      // the robot's [AI] weights
    virtual void ResetTable();            // a new hand's empty table
    void EndRollAndDeal();                // stops a roll or deal of the hand before
    // Ends everything the hand started that would act after it: the roll
    // and the deal, the proxy and seat-query timers, the flower
    // replacement's wait. The hand's end, a player's leaving and a table
    // reset call it; a step of the ended hand that is already on its way
    // does nothing when it arrives.
    void EndHandSteps();
    // 1 while the own flower's replacement is on its way: no tile goes out.
    BOOL IsReplacementAwaited() const { return m_dwFlowerWait != 0; }
    virtual void CreateSprites();         // the product's sprites
    virtual void LayoutControlBar();      // places the control bar's buttons
    virtual void ReleaseStyleImages();    // frees the table styles' pictures
    virtual void RelayoutAll(int kind);   // lays out one kind of record, or all (100)
    virtual void RestoreRunningGame();    // rebuilds a running hand from the state area
    virtual void ShowStartButton();       // shows the start button
    virtual void OnStartButton();         // the start button: ready request
    virtual void ToggleAutoPlay();        // auto-play on or off
    virtual void QuerySeatStateIfOffline(); // asks for the seat state when marked offline
    virtual void ShowLookAtCardsButton(); // shows the looker-on's look-at-cards button
    virtual void PlayMusic(BOOL toggle);  // starts the music (toggle: switches it)
    virtual void OnDiceRolled();          // the dice have stopped
    virtual void OnDealSeat(int step);    // one deal step
    virtual void OnDealDone();            // the deal has ended
    virtual void OnFlowerReveal(int step); // the flowers of the deal are shown
    virtual void OnDealFinished();        // the round start's last step
    virtual void ShowWildTileEffect();    // the wild-tile effect on the own drawn tile
    virtual void OfferSelfKong();         // offers the own kong after a draw
    virtual void OfferSelfHu(int bits);   // offers the own hu after a draw
    virtual void LayoutWall();            // binds and places the shown wall records
    virtual void LayoutHand(int seat);    // binds and places one seat's hand
    virtual void LayoutLastDiscards(int seat); // binds and places one last discard
    virtual void RequestLookAtCards();    // asks to see a player's hand
    virtual void OnChiButton();
    virtual void OnPengButton();
    virtual void OnGangButton();
    virtual void OnHuButton();
    virtual void OnPassButton();
    virtual void ChangeTableStyle();      // the next table style
    virtual void SortOwnHand();           // the sort button's animation
    // The hand rests and no claim or pick is under way: the sort's sweep can run.
    BOOL CanSortOwnHand();
    // The own hand's records sorted (the drawn tile with them when there is
    // one) and laid out at once: the end of the sweep, or the deal's sort
    // when the sweep cannot run. Ends a pending sort of the dealt hand.
    void SortOwnHandRecords();
    virtual void TakeScreenshot();        // saves the table as a picture
    virtual void ChangeTable();
    virtual void SendRequest201302();
    virtual void OnClockMoving(void* data); // one step of the clock hand
    virtual void OpenSystemBar();
    virtual void CloseSystemBar();
    virtual void HideDiscardSprite();     // hides the flying discard sprite
    virtual void SortHandTiles(MJTILE* records, int first, int last); // sorts faces of records first..last
    virtual int GetLastHandIndex(int seat); // highest shown in-hand place 17..0, or -1
    // The entities the router and the effects touch, once the scene made them.
    virtual Entity* GetNotePlane();       // the tool-tip plane
    virtual Entity* GetSystemBar();       // the system bar's entity
    virtual void ShowSystemBarArrow();    // places the system bar's arrow beside it and shows it
    virtual Entity* GetSortSprite();      // the sort animation's sprite (the hand picture)
    virtual int IsSystemBarOpen();        // the system bar's open word
    // ---- End of engine hooks and event routing.

    // ---- Tile records, entity pool and tile controls.
    // The record of (kind, relative seat, index); null for an unknown kind,
    // a seat outside 0-3 or an index outside the kind's array.
    MJTILE* GetTileRecord(int kind, int seat, int index) override;
    // The lowest free pool entry 1-336, or 0 (logged) when none is free.
    virtual int AllocEntity();
    // The lowest tile control 1-31 bound to no entity, or 0 (logged).
    virtual int AllocControl();
    // Entry n of the pool (1-336) and tile control n (1-31); null outside.
    MJENTITY* GetTileEntity(int n);
    ControlRecord* GetTileControl(int n);
    // Binds a shown record to a free entry: kind 2 or 3 for a hand record
    // by its in-hand flag, the copies taken, the entity's depth set. Answers
    // the entry number (also in the record's nObject), 0 when none is free.
    // The entry keeps the seat it was given; the sync compares it with the
    // record's seat word, so a layout keeps that word equal to the seat.
    virtual int BindTileEntity(int kind, int seat, int index);
    // Gives a bound entry a free tile control (bound to its entity) and sets
    // its events; answers the control number, 0 when none is free.
    virtual int BindOwnTileControl(int entry);
    // Points the entry's control at the entry and sets its event ids by the
    // operation mode and the clock.
    virtual void BindTileControl(MJENTITY* entry);
    // Checks every bound entry against its record; unbinds the stale ones.
    virtual void SyncTileEntities();
    virtual void UnbindTileEntity(MJTILE* record, MJENTITY* entry);
    virtual void UnbindAllTileEntities();
    virtual void UnbindTileEntityOf(MJTILE* record);
    // Frees every entry and control (the table reset).
    virtual void ReleaseTileEntities();
    // The pool's sprites (one per entry) and the 31 tile controls.
    virtual void CreateTileSprites();
    virtual void CreateTileControls();
    // The enabled or disabled look and events of an action button.
    virtual void SetButtonEnabled(ControlRecord* control, BOOL enabled);

    // Tile control events 210010-210022.
    virtual int OnTileControlEvent(DWORD msg, void* data);
    virtual void OnDiscardClick(MJTILE* record, MJENTITY* entry);
    virtual void OnChiPickClick(MJTILE* record, MJENTITY* entry);
    virtual void OnKongPickClick(MJTILE* record, MJENTITY* entry);
    virtual void OnTileDragStart(MJTILE* record, MJENTITY* entry);
    virtual void OnTileDragMove(MJTILE* record, MJENTITY* entry);
    virtual void OnTileDragDrop(MJTILE* record, MJENTITY* entry);
    // A pick click toggles the record's raised flag, moves the tile and
    // copies the flag into the entry.
    void TogglePickedTile(MJTILE* record, MJENTITY* entry);
    // A drag may start, move or drop: seated, mode 0, tile not locked.
    bool MayDrag(const MJTILE* record, const MJENTITY* entry);
    // The dragged tile's sprite back at its depth.
    void RestoreDraggedDepth();
    // Ends a drag that may not move its tile: every own tile back in place.
    void PutDraggedTileBack();

    // Turn state and hand operations the tile handlers use.
    virtual int GetOperationMode();       // 0 normal, 1 peng, 2 kong, 3 chi, 4 hu
    virtual int KW_GetPointTo();          // clock hand position (6 = own seat)
    virtual int GetRaisedTileY();         // centre line of a raised own tile
    virtual int GetRestingTileY();        // centre line of a resting own tile
    virtual void GetOtherFaceTiles(int tile, int* others); // the other three ids of the face
    virtual BOOL HasDimmedOwnTile();      // some own hand tile is dimmed
    virtual void ReplaceOwnHandTiles();   // own hand tiles back to their places
    virtual void GetHandArea(int seat, RECT* rect); // a seat's hand area
    virtual int HitTestOwnColumn(int x, int y); // own place under the point, or -1
    virtual void MoveDraggedTile(int target); // ends a drag at the place (-1 none)
    virtual int ReplaceFlower(int index);    // replaces the own flower at the place; 1: a replacement follows
    virtual int DiscardTile(int index);      // discards the own tile at the place; 1 done
    virtual int MeldChi();                    // the chi of the two raised tiles; nonzero done
    virtual int DeclareConcealedKong(int tile); // 1 done
    virtual int DeclareAddedKong(int tile);     // 1 done, 0 not done or waiting
    virtual void GetBlankTilePicture(ImageDesc* out); // the blank frame of the large tile faces
    // ---- End of tile records, entity pool and tile controls.

    // ---- Seats: the seat list and the seats' name plates.
    // Fills the seat panel from the seat list (notification 211700): every
    // entry cleared, then the names of the seated chairs and their ready marks
    // (state word 5 + chair, bit 0x2; a word the payload does not hold reads
    // as not ready).
    virtual void RefreshSeatPlayers(const BYTE* payload, int length);
    // The name of a relative seat 0-3 on the seat's buff panel, placed beside
    // the seat's hand; nothing while the panel does not exist.
    virtual void DrawBuffPanel(int seat);
    // ---- End of seats.

    // ---- Notification handlers.
    // Each takes the notification's payload and its length in bytes; a
    // handler reads only what the length holds.
    virtual BOOL OnRoundStart();
    virtual BOOL OnRoundResult(const BYTE* payload, int length);
    // A result ends the hand in play once: FALSE with no hand in play, for
    // the result already taken, or for a record that lays a tile outside the
    // game. The sink asks it before the panes see the record.
    BOOL IsResultToTake(const BYTE* payload, int length);
    // The result that ended the hand in play: told again, it ends no other.
    void NoteResultTaken(const BYTE* payload, int length);
    virtual BOOL OnFlowerReplaced(const BYTE* payload, int length);
    virtual BOOL OnTileDiscarded(const BYTE* payload, int length);
    virtual BOOL OnTileDrawn(const BYTE* payload, int length);
    virtual BOOL OnTurnTimeout(const BYTE* payload, int length);
    virtual BOOL OnPengMeld(const BYTE* payload, int length);
    virtual BOOL OnPengCall(const BYTE* payload, int length);
    virtual BOOL OnChiMeld(const BYTE* payload, int length);
    virtual BOOL OnChiCall(const BYTE* payload, int length);
    virtual BOOL OnGangCall(const BYTE* payload, int length);
    virtual BOOL OnGangMeld(DWORD code, const BYTE* payload, int length);
    virtual BOOL OnHandResent(const BYTE* payload, int length);
    virtual BOOL OnLookOnChanged(const BYTE* payload, int length);
    virtual BOOL OnPlayerLeftOrBack(const BYTE* payload, int length);
    // The waiting-for-a-table text (notification 211300).
    virtual void ShowWaitForTable();
    // ---- End of notification handlers.

    // ---- Wall, last discards, discard and flower rows.
    // (LayoutWall, LayoutLastDiscards and GetHandArea are declared with the
    // routing and the tile pools above.)
    void GetCenterRect(RECT* rect) override;
    // A seat's hand: its size along the row and across it.
    virtual int GetHandLength(int seat);
    virtual int GetHandDepth(int seat);
    // Offsets of lying tiles inside a seat's hand area.
    virtual int GetMeldInsetX(int seat);
    virtual int GetMeldInsetY(int seat);
    // The rectangle of a seat's part of the wall.
    virtual void GetWallArea(int seat, RECT* rect);
    // Fresh wall records: places, seats and depths, faces 0, nothing shown.
    virtual void InitWall();
    // Four fresh last-discard records.
    virtual void ResetLastDiscards();
    // Where a seat's last discard stands.
    virtual void GetLastDiscardRect(int seat, RECT* rect);
    // Discard rows: fresh records, the rows' rectangle, the next place, the
    // layout of the shown records and the restore from the restore block.
    virtual void InitDiscardRows();
    virtual void GetDiscardArea(int seat, RECT* rect);
    virtual void AddDiscard(int seat, int tile);
    // A seat's earlier discard still shown as its last one (a restored
    // table) goes into its row before a new discard takes the place, so
    // that no discard is lost.
    void SettleShownLastDiscard(int seat, int tile);
    virtual void LayoutDiscardRows(int seat);
    virtual void RestoreDiscardRows();
    // Flower rows: the same, eight places a seat.
    virtual void InitFlowerRows();
    virtual void GetFlowerArea(int seat, RECT* rect);
    virtual int CountFlowers(int seat);
    virtual void LayoutFlowerRows(int seat);
    virtual void RestoreFlowerRows();
    // Stacks of each wall side (out: four counts) and the first wall record
    // of a seat's side.
    virtual void GetWallStacksPerSide(int* counts);
    virtual int GetSeatWallOffset(int seat);
    // ---- End of wall, last discards, discard and flower rows.

    // ---- Hands and re-layout.
    // Fresh hand arrays: every place's seat and depth, places 0-13 blank and
    // held, the standing positions of each seat.
    virtual void InitHands();
    // Writes a face list (32 words, -1 clears a place without advancing)
    // into the hand from place 0 when the drawn tile is shown, else place 1.
    virtual void SetHandFaces(int seat, const int* faces);
    // Takes one tile of the face out of the hand, closing the gap.
    virtual void RemoveHandTile(int seat, int face);
    // Place 0 of every seat and the own hand from the game information.
    virtual void FillOwnHand();
    // The hands and melds of a running game from the restore block.
    virtual void RestoreHandsAndMelds();
    // Locks every own tile whose face is not in the allowed-face list.
    virtual void DimAllButListed();
    // The allowed-face list: the own tiles of the chi offer's choices.
    void AllowChiChoices();
    // Ends a drag at a world point (the first word is ignored).
    virtual void DropDraggedTile(int ignored, int x, int y);
    // While a drag is on, drops the tile at the mouse cursor.
    virtual void DropDraggedTileAtCursor();
    // The table's own tile coding: suit 0-5 (-1 no tile), value, and
    // index suit x 10 + value (the wild tile's stand-in as the wild tile).
    virtual int GetTileSuit(int tile);
    virtual int GetTileValue(int tile);
    virtual int GetTileIndex(int tile);
    // A seat's final hand face up (melds kept); with a fourteenth tile set
    // apart in the drawn-tile place; the set-apart tile alone.
    virtual void RevealHand(int seat, const int* list);
    virtual void RevealHandWithDrawnTile(int seat, const int* list);
    virtual void SetSeparateTile(int seat, int tile);
    // counts[64] by rule-library tile index of the shown, free own places
    // 0-13; answers the number counted.
    virtual int CountOwnHandByIndex(int* counts);
    // Appends the own held faces to the list from position count, leaving
    // out the first one equal to the tile; answers the new count.
    virtual int ListOwnHandTiles(int* list, int count, int tile);
    // The score display's extra step runs when this is not 0.
    virtual int HasScoreExtras();
    // ---- End of hands and re-layout.

    // ---- Melds, scores and dealer dice.
    // The meld operations: each takes a relative seat (0-3; any other seat
    // does nothing) and the words of the claim notification's payload, takes
    // the claimer's tiles out of the hand and writes the meld into the seat's
    // next free four-record group (groups from the top: 17, 13, 9, 5). The
    // claim record holds at least kClaimWords words.
    static constexpr int kClaimWords = 11;
    virtual void AddChiMeld(int seat, const int* claim);
    virtual void AddPengMeld(int seat, const int* claim);
    virtual void AddExposedKong(int seat, const int* claim);
    virtual void AddConcealedKong(int seat, const int* claim);
    virtual void AddAddedKong(int seat, const int* claim);
    virtual void AddSeatChiMeld(int seat, const int* claim);
    virtual void AddSeatPengMeld(int seat, const int* claim);
    virtual void AddSeatExposedKong(int seat, const int* claim);
    virtual void AddSeatConcealedKong(int seat, const int* claim);
    virtual void AddSeatAddedKong(int seat, const int* claim);
    // Hand upkeep before a meld is written.
    virtual void TakeChiPengTiles(int seat, const int* claim);
    virtual void TakeExposedKongTiles(int seat, const int* claim);
    virtual void TakeConcealedKongTiles(int seat, const int* claim);
    virtual void TakeAddedKongTiles(int seat, const int* claim);
    // Puts the tile of the drawn-tile place into the sorted hand.
    virtual void MergeDrawnTile(int seat);
    // Steps of the meld writing. A meld's three base tiles from the start
    // of the row, which of them lies sideways (-1 none) and with which pose,
    // and the kong's fourth tile on top.
    struct MeldTiles {
        int base[3] = {};
        int baseFaceUp = 1;
        int sideways = -1;
        int sidewaysPose = 0;
        int meldState = 0;
        int fourth = 0;
        int fourthFaceUp = 1;
    };
    // The top place of the seat's first free group, or -1 when four lie.
    int FindFreeMeldGroup(int seat);
    // The sideways base tile of a meld claimed from the discarder's chair
    // (0 first, 2 last, -1 none); the pose it lies in goes to *pose.
    int GetSidewaysBaseTile(int seat, int discarder, int* pose);
    // Writes a meld into the group with top place g.
    void WriteMeld(int seat, int g, const MeldTiles& meld);
    void PlaceFourthTile(int seat, MJTILE* fourth, const MJTILE* middle, int tile, int faceUp);
    // Chi and peng: the hand upkeep, then the meld.
    void AddClaimedMeld(int seat, const int* claim, int meldState);
    // ---- End of melds, scores and dealer dice.

    // ---- Images, sprites and scene set-up.
    // The style folder: the sound folder := program folder + "sound\\" +
    // name + "\\"; the resource folder := program folder + "skins\\" +
    // name + "\\".
    virtual void SetStyleSoundDir(const char* name);
    virtual void SetSkinFolder(const char* name);
    // Registers a style's pictures, sets the tile geometry and refills the
    // two bar-frame lists.
    virtual void LoadStyle(const char* name);
    // The folder name of a table style number (0-2; any other number is 0).
    const char* GetStyleName(int style) const;
    // Registers a picture file of the current resource folder under a name
    // with a colour key; answers its id.
    DWORD RegisterPicture(const std::string& file, const std::string& name, COLORREF key);
    // The table is shown on a small screen (600 pixels high or less).
    static BOOL IsSmallTable();
    // A picture button in layer 4 with its control (hover sound, feedback,
    // click = event); answers the control.
    virtual ControlRecord* CreateImageButton(int x, int y, const ImageDesc& picture, DWORD event, COLORREF back,
                                             DWORD ignored);
    // A tool button (CMJToolButton) with the picture; answers its control.
    virtual ControlRecord* CreateToolButton(int x, int y, const ImageDesc& picture, DWORD event, const char* tag,
                                            COLORREF back, DWORD ignored);
    // A picture button of four stacked frames in layer 4, depth 100000.
    virtual FrameButton* CreateFrameButton(const char* picture, DWORD msg, const char* text, DWORD drawFlags);
    // The picture of a claim or tool button by its event (all zero for any
    // other event).
    virtual void GetButtonImage(ImageDesc* out, DWORD msg);
    // Where a relative seat's ready icon stands, beside its hand area.
    virtual void GetReadyIconPos(POINT* out, int seat);
    // The settlement panel was closed with its button.
    virtual void OnSettlementClosed();
    // ---- End of images, sprites and scene set-up.

    // ---- Turn clock, claim bar and action buttons.
    // Turn state (read and set by the notifications and the actions).
    virtual BOOL IsClockTicking();        // the last seconds tick
    virtual BOOL IsDiscardPending();      // the last discard may still be claimed
    virtual int GetClockSize();           // the clock's side in pixels
    virtual int GetSecondsLeft();
    virtual int SetSecondsLeft(int seconds); // the countdown goes on from here
    virtual void DecSecondsLeft();
    virtual void SetOperationMode(int mode); // stores a changed mode and rebinds the tile controls
    virtual void GetClockRect(RECT* rect);   // the clock's square beside the table centre
    virtual int ResetTurnState();         // clears the turn state (answers 4)
    virtual void KW_MoveClockHand(int from, int nEnd); // animated move of the clock hand
    virtual int SetClockPosition(int position); // hand and picture at once, no redraw
    virtual void DrawClock();             // shows the clock's face and seconds, or hides it
    virtual void StartTurnClock();        // starts the one-second timer and the first turn
    virtual void KillAutoTimers();        // stops the proxy draw and discard timers
    void StopClockMoves();                // drops the clock hand's moves still stepping
    // Rebinds every bound tile control so that its click follows the mode
    // and the clock (nothing while looking on).
    void RebindTileControls();
    // Claim bar and start of play.
    // Switches claim button k (1 peng, 2 kong, 3 chi, 4 hu, 5 pass) and shows
    // the bar while one of the five can be pressed.
    virtual void ShowClaimButton(int k, BOOL on);
    virtual void ShowClaimButtons(BOOL on); // switches the five claim buttons
    // Hides both bars and shows or hides the four picture buttons.
    virtual void SetToolButtonsShown(BOOL on);
    virtual void CancelClaimOptions();    // closes a claim decision, leaves a pick mode
    // The claim window of the last discard is over: no own claim waits any
    // longer and no offer of that window can be taken up again.
    void EndClaimWindow();
    // Every claim offer withdrawn (the buttons are switched by the caller).
    void WithdrawClaimOffers();
    // An own claim answered "wait": the mode of the claim, and the own tiles
    // and the kong button send nothing until the wait ends.
    void EnterClaimWait(int mode);
    virtual void BeginPlay();             // start of play after the deal or a restore
    // Sends request 229505 (the header only) unless looking on; answers
    // the send result. Nothing in the client calls it.
    virtual BOOL Request229505();
    // Faces of the kong and chi buttons: source x in the claim-button strip.
    static constexpr int kClaimFaceKong = 40;
    static constexpr int kClaimFaceChi = 80;
    static constexpr int kClaimFaceCancel = 200;
    // The source x a claim button's picture shows (-1 without a picture)
    // and the face it is given.
    int GetClaimButtonFace(ControlRecord* button);
    void SetClaimButtonFace(ControlRecord* button, int x);
    // The claim button of number k (1 peng, 2 kong, 3 chi, 4 hu, 5 pass), or null.
    ControlRecord* GetClaimButton(int k);
    // Switches the claim buttons among the given ones whose offer is offered.
    void ShowOfferedClaimButtons(std::initializer_list<int> buttons, BOOL on);
    // The locks of the own turn belong to tiles, not places: after a sort or
    // a rewrite of the own hand (a restore, the hand sent again, a cancelled
    // kong pick) they are derived again from the tiles held (a held flower,
    // another chair's wild-tile run, the forbidden tiles). Mode 0 only; the
    // caller lays the hand out.
    void ReapplyOwnTurnLocks();
    // Another chair's run of wild-tile discards is on.
    bool IsWildRunOn();
    // Only the tile drawn last may go: it comes to place 0 (when the hand
    // holds it), places 1 to last are sorted and locked.
    void KeepOnlyDrawnTilePlayable(int last);
    // The robot starts counting its steps afresh.
    virtual void RestartRobotSteps();
    // The hu action of the hu button, the robot and the time-out: answers
    // 0 when nothing was sent, the server waits or refused with 10100.
    virtual int OnHuAction();
    // ---- End of turn clock, claim bar and action buttons.

    // ---- Notifications and restore.
    // Voices of the seats.
    virtual const char* GetVoiceName(int code);          // the action code's voice name
    virtual std::string GetVoiceFolder(int seat);        // the seat's voice folder
    virtual void PlayVoice(int seat, const char* name);  // folder + name + ".wav"
    virtual void PlayTileVoice(int seat, int tile);      // folder + the tile's number + ".wav"
    // The winning stamp and its particles on a seat.
    virtual void PlayWinEffect(int seat);
    // The meld that a meld or kong notification names is already among the
    // seat's records (the own action laid it on the server's acceptance, or
    // the server told it twice): some meld record of the seat, shown and not
    // in the hand, holds the notification's first tile (tile ids name one
    // physical tile each).
    BOOL IsMeldInPlace(int seat, int tile);
    // Turns the marked tile of each concealed kong of the chair face up.
    virtual void RevealConcealedKongs(int chair);
    // The wild tile's face on the indicator beside the table.
    virtual void ShowJokerIndicator();
    // The settlement panel for a result record.
    virtual void ShowSettlement(const BYTE* result);
    // The relative seat of a chair word read from a notification; -1 (with
    // a log line) for a chair that is not at the table.
    int SeatOfPayloadChair(int chair, DWORD code);
    // A tile id that a notification (code; 0 for the restore of a running
    // hand) would lay: TRUE for a tile of the game's set and, where the
    // field may hide or leave out its tile (hiddenAccepted), for -1 and the
    // blank face; FALSE with a log line otherwise, and the caller then
    // changes nothing, as for a chair that is not at the table.
    BOOL IsPayloadTile(int tile, DWORD code, BOOL hiddenAccepted);
    // The tiles that a meld of the notification's kind (229185, 229190,
    // 229195, 229197, 229199) lays from its claim record (kClaimWords
    // words), logged under the code.
    BOOL AreMeldTilesOfTheGame(DWORD kind, const int* claim, DWORD code);
    // The tiles of the state area that a hand start lays (the own dealt
    // tiles and the flowers; code 211040) or that a restore lays (also the
    // discard rows and the melds; code 0).
    BOOL AreStateAreaTilesOfTheGame(DWORD code);
    BOOL AreRowListTilesOfTheGame(BOOL flowers, DWORD code);
    BOOL AreMeldListTilesOfTheGame(DWORD code);
    BOOL AreDealtTilesOfTheGame(DWORD code);
    // The tile the start record shows face up in the wall (word 36; -1 for
    // none), which ApplyWallStartState lays.
    BOOL IsWallFaceUpTileOfTheGame(DWORD code);
    // Takes a wall record off the table; FALSE (with a log line) for an
    // index outside the wall.
    BOOL HideWallRecord(int index);
    // After another seat's discard: the own seat's claim offers and buttons
    // from the four chairs' claim bits.
    void OfferDiscardClaims(const int* chairBits, int chair, int seat, int next, int tile);
    // The peng and chi notifications.
    BOOL ApplyMeldNotification(DWORD code, const BYTE* payload, int length);
    // The seat's flower row holds the flower.
    BOOL IsFlowerInRow(int seat, int flower);
    // Shows or hides a relative seat's offline icon.
    void ShowOfflineIcon(int seat, BOOL show);
    // This table as the product's, whose operations (claim buttons, time-out
    // action, scores, playing flag) the handlers call; null for a bare table.
    class CMJGameEx* ProductTable();
    // A restore: the rule-state words of the state area into the rule
    // state (the own turn's locks follow from it).
    void RestoreRuleState();
    // ---- End of notifications and restore.

    // ---- Tile actions and action requests.
    // The claim offers, indexed by action button number (records 0 and 6-8
    // unused). Options are the own tiles a claim uses, -1 when empty.
    static constexpr int kClaimPeng = 1;
    static constexpr int kClaimKong = 2;
    static constexpr int kClaimChi = 3;
    static constexpr int kClaimHu = 4;
    static constexpr int kClaimPass = 5;
    static constexpr int kClaimOffers = 9;
    static constexpr int kClaimOptions = 32;
    struct ClaimOffer {
        int chair = 0;       // 0  the chair whose tile is claimed
        int tile = 0;        // 1  the tile concerned
        int optionCount = 0; // 2  option words other than -1
        int options[kClaimOptions] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                      -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}; // 3-34
        int offered = 0;     // 35 the button is offered
        int word36 = 0;      // 36
        int robFlag = 0;     // 37 another seat may take the discard with a hu
        int word38 = 0;      // 38
        int kongKind = 0;    // 39 hu offer: nonzero when the hu robs a kong
        int word40[9] = {};  // 40-48
    };
    // Words of a claim request body and of the replies the kong requests hand back.
    static constexpr int kClaimBodyWords = 16;
    static constexpr int kTileReplyWords = 8;
    static constexpr int kGangCallReplyWords = 12;

    // Action requests: each builds its body, sends it through the
    // application's request sender and answers as its comment says. Bodies
    // copied out take kClaimBodyWords words, reply words kTileReplyWords
    // (kGangCallReplyWords for the kong calls).
    virtual BOOL RequestPengCall();                           // 229010, no wait: the send result
    virtual DWORD RequestPengMeld(int* copy);                 // 229025: the reply code
    virtual BOOL RequestChiCall();                            // 229020, no wait: the send result
    virtual DWORD RequestChiMeld(const int* pair, int* copy); // 229030: the reply code
    virtual BOOL RequestGangCall(int* reply);                 // 229015 kind 1: 1 on reply 10
    virtual BOOL RequestAddedGangCall(const int* others, int* reply); // 229015 kind 2: 1 on reply 10
    virtual DWORD RequestExposedKong(int* copy, int* reply);  // 229045: the reply code
    virtual BOOL RequestConcealedKong(int tile, int* copy, int* reply); // 229047: 1 on reply 10
    virtual DWORD RequestAddedKong(const int* others, int* copy, int* reply); // 229049: the reply code
    virtual DWORD RequestSelfDrawnHu();                       // 229080 kind 2: the reply code, 0 not sent
    virtual BOOL RequestPass();                               // 229005, no wait: the send result
    virtual BOOL RequestFlower(int tile, int* reply);         // 229060: 1 on reply 10
    virtual BOOL RequestDraw(int* reply);                     // 229000: 1 on reply 10
    virtual BOOL RequestDrawForNext();                        // 229000 for the next chair, no wait
    virtual DWORD RequestDiscard(int tile);                   // 221080: the reply code, 10100 not sent
    virtual BOOL RequestDiscardForNext();                     // 221080 for the next chair, no wait

    // The actions that complete a claim (1 done, 0 not done or waiting).
    virtual int MeldExposedKong();
    virtual int MeldPeng();
    // The wall-left test before a kong is offered.
    virtual BOOL MayOfferKong(int a, int b, int c);
    // Ends a kong choice without a kong: the other offered claim buttons on
    // again, the own tiles lowered and unlocked, mode 0, the own-turn locks
    // applied again, the hand re-laid.
    virtual void CancelKongChoice();
    // Steps shared by the actions.
    // After a kong: the replacement tile (reply word 1, -1 none) in the
    // drawn-tile place, its wall records taken away, the kong and hu offers.
    void TakeKongReplacement(const int* reply, int a, int b, int c);
    // The tile just put into the own drawn-tile place (a draw or a
    // replacement; -1 none) is this turn's draw: it is recorded, and while
    // another chair runs wild discards places 1 to last are locked, so that
    // it alone may go. Answers whether it locked; the caller lays the hand.
    bool RecordOwnTurnDraw(int tile);
    // After a replacement tile (a kong's, a flower's) came into the drawn-tile
    // place: the turn's draw recorded with its lock, the forbidden index that
    // the tile brought back freed and the others locked, the hand laid out.
    void ApplyOwnTurnLocks(int replacement);
    // A tile put into the own drawn-tile place by the server (its draw, a
    // flower's replacement) begins the turn's locks as the own draw does:
    // from the hand as it now stands (DimAllButFlowers), then the draw's
    // locks (ApplyOwnTurnLocks). Answers the number of flowers held.
    int BeginOwnTurnDraw(int tile);
    // A turn begun by a peng or a chi drew nothing: no tile is its draw.
    void EndTurnDraw();
    // Locks every shown own record whose tile index is the given one.
    void LockOwnTileIndex(int index);
    // The rule state after an own discard, whichever path lays it (the
    // accepted discard, or the discard notification when the reply was
    // lost): the forbidden tile indexes cleared, the turn's draw ended, the
    // honour and wild discard run counted.
    void CountOwnDiscard(int tile);
    // A seat's last discard taken away (claimed) and laid out again.
    void HideLastDiscard(int seat);
    // ---- End of tile actions and action requests.

    // ---- Table commands and control bar.
    // The claim bar made afresh from the claim-bar list with the slots
    // (pass, hu, kong, peng, and chi in the fifth); a chi button without
    // its slot is parked off the table.
    void RebuildClaimBar(int slots);
    // The screenshot's file name without folder and extension: short name,
    // own user id, year, month x 100 + day, hour x 10000 + minute x 100 +
    // second of the local time, joined by "_" as "%s_%d_%d%d_%d".
    std::string GetScreenshotName();
    // The engine's music is open and playing.
    BOOL IsMusicPlaying();
    // ---- End of table commands and control bar.

    // ---- Voices.
    // The number naming a tile's voice file: the table's tile index
    // (GetTileIndex), so the tile standing for the wild tile's face speaks
    // as the wild tile.
    virtual int GetVoiceTileNumber(int tile);
    // The longest voice path the platform's 260-byte path buffers hold; a
    // longer one is not played.
    static constexpr size_t kMaxVoicePath = MAX_PATH - 1;
    // ---- End of voices.

    // ---- Round start.
    // The deal after the dice (210002): the wall from the start record, then
    // one 210003 per seat 500 ms apart from the dealer on, and 210004 after
    // the last seat.
    virtual void Deal();
    // The relative seat of the start record's dealer chair, -1 (with a log
    // line) for a chair that is not at the table.
    int GetDealerSeat();
    // The seat dealt after a seat: the next turn's rule over relative seats
    // (at three chairs relative seat 2 is followed by 0).
    int GetNextDealSeat(int seat);
    // The number of chairs the deal walks over (the chair count, at most four).
    int GetDealChairCount();
    // Posts a game event after a delay with a one-word data block (the seat).
    void PostSeatEvent(DWORD msg, int seat, DWORD delayMs);
    // A step of the deal after the dice (a seat's tiles, the flowers, the
    // deal's end), kept so that a table reset can stop the ones still due.
    void WaitForDealStep(DWORD delayMs, DWORD msg, void* block);
    // The data block of an engine event that a hand posts to itself: the
    // given words (zeroed), then the hand's mark. IsStepOfEndedHand answers
    // whether such a block came from a hand whose steps were ended since.
    void* NewHandStepBlock(int words);
    BOOL IsStepOfEndedHand(const void* data, int words) const;
    // Kills a timer of the table view and clears its id.
    void KillViewTimer(UINT_PTR& timer);
    // ---- End of round start.

    // ---- Settlement, ready icons, chat bubbles and offline icons.
    // The four wind marks at the ready-icon places, "东" at the dealer's
    // seat and the others following in the order of play.
    virtual void PlaceWindMarks();
    // A flag, 0 from construction, asking for the rest of the own hand in
    // the own discard request; nothing sets it, and the discard request
    // carries the one tile.
    virtual void SetDiscardListsHand(BOOL flag);
    BOOL IsDiscardListingHand() const { return m_bDiscardListsHand; }
    // ---- End of settlement, ready icons, chat bubbles and offline icons.

    // ---- Auto-play and the robot.
    // Auto-play is on exactly while the auto-play sign "托管中" is visible.
    BOOL IsAutoPlayOn();
    // ---- End of auto-play and the robot.

protected:
    // ---- Fields of the engine hooks and event routing.
    int m_nStyle = 0;             // table style number, [SKIN] Default
    BOOL m_bMusic = 0;            // background music on, [GAMESET] Music
    BOOL m_bStartWithRobot = 0;   // [AI] bn_Robot: start and hand over to the robot
    int m_nTimeoutCount = 0;      // forced own discards since the last player action
    BOOL m_bHandMoved = 0;        // the turn clock moved since the table reset
    // Each seat's icon row: up to ten icon numbers (0 none), the sprites
    // that show them (made with the buff panels) and the picture of each
    // icon number.
    static constexpr int kSeatIconSlots = 10;
    static constexpr int kIconPictures = 16;
    int m_seatIcons[kSeats][kSeatIconSlots] = {};
    Entity* m_seatIconSprites[kSeats][kSeatIconSlots] = {};
    ImageDesc m_iconPictures[kIconPictures] = {};
    // ---- End of fields of the engine hooks and event routing.

    // ---- Fields of the tile records, entity pool and tile controls.
    MJTILE m_wallTiles[kWallRecords] = {};
    MJTILE m_handTiles[kSeats][kHandRecords] = {};
    MJTILE m_flowerTiles[kSeats][kRowRecords] = {};
    MJTILE m_discardTiles[kSeats][kRowRecords] = {};
    MJTILE m_lastDiscards[kSeats] = {};
    MJENTITY m_tileEntities[kTileEntityCount] = {};
    // Engine control ids of tile controls 1-31 (entry 0 unused).
    DWORD m_tileControlIds[kTileControlCount + 1] = {};
    // The one drag of an own hand tile.
    struct TileDrag {
        int index = 0;    // dragged own-hand record
        int nFace = 0;
        int drag = 0;     // the record's drag word
        int x = 0;
        int y = 0;
        int grabOffset = 0; // cursor x - hand area's left - record x
        int depth = 0;
        BOOL active = 0;
        BOOL finished = 0;
    } m_drag;
    // ---- End of fields of the tile records, entity pool and tile controls.

    // ---- Fields of the seats.
    // The seats' name plates (200 x 50 planes), made with the scene; null
    // until then.
    Entity* m_pBuffPanels[kSeats] = {};
    // 1 while a hand is in play; the application's IsPlaying reads it.
    BOOL m_bPlaying = 0;
    // The last result taken (its head and its length): told again, it ends
    // no hand, not even the next one while its dice roll.
    std::vector<BYTE> m_takenResultHead;
    int m_nTakenResultLength = -1;
    friend class CMJGameApp;
    // ---- End of fields of the seats.

    // ---- Fields of wall, last discards, discard and flower rows.
    // Binds a shown, unbound record to a pool entry and sets its sprite:
    // picture and source x, w x h, centred on the record's place inside the
    // area, shown. Answers the entry, 0 when the pool has none (the record
    // stays unbound and the pass goes on).
    int BindAndPlaceTile(int kind, int seat, int index, DWORD picture, int srcX, int w, int h, const RECT& area);
    // A discard-row or flower-row record's drawn size, by seat.
    void GetRowTileSize(int seat, int* w, int* h);
    // ---- End of fields of wall, last discards, discard and flower rows.

    // ---- Fields of hands and re-layout.
    // The own tiles that can make a chi with the last discard (the chi
    // button keeps the chi offer's choices; DimAllButListed reads them).
    int m_nAllowedFaces = 0;
    int m_allowedFaces[kHandRecords] = {};
    // ---- End of fields of hands and re-layout.

    // ---- Fields of melds, scores and dealer dice.
    // ---- End of fields of melds, scores and dealer dice.

    // ---- Fields of images, sprites and scene set-up.
    // Table styles: the folder names of styles 0-2 ([SKIN] Style0-2) and
    // the style shown now.
    static constexpr int kStyles = 3;
    char m_styleNames[kStyles][256] = {};
    char m_currentStyle[256] = {};
    // The bar-frame lists: three 6-word descriptors each (left, middle,
    // right), refilled by every style.
    MJBarFrameList m_claimBarList;
    MJBarFrameList m_systemBarList;
    // The robot's pace: it acts on every m_nRobotPace-th clock tick.
    int m_nRobotPace = 0;
    // Pictures of the product's sprites (the common folder).
    MJSpritePictures m_spritePictures;
    // The toolbars: start and look-at-cards buttons, the five claim buttons,
    // the claim bar, the four tool buttons, the screenshot button, the
    // system bar and its arrow.
    ControlRecord* m_pStartButton = nullptr;
    ControlRecord* m_pLookAtCardsButton = nullptr;
    // Set from a look-at-cards request until the button's rest (timer 7)
    // ends: the clicks queued meanwhile ask nothing.
    BOOL m_bLookAtCardsResting = FALSE;
    ControlRecord* m_pPengButton = nullptr;
    ControlRecord* m_pGangButton = nullptr;
    ControlRecord* m_pChiButton = nullptr;
    ControlRecord* m_pHuButton = nullptr;
    ControlRecord* m_pPassButton = nullptr;
    BUTTONFRAME* m_pClaimBar = nullptr;
    ControlRecord* m_pMusicButton = nullptr;
    ControlRecord* m_pSkinButton = nullptr;
    ControlRecord* m_pSortButton = nullptr;
    ControlRecord* m_pAutoPlayButton = nullptr;
    ControlRecord* m_pScreenshotButton = nullptr;
    BUTTONFRAME* m_pSystemBar = nullptr;
    Entity* m_pSystemBarArrow = nullptr;
    // The flying discard sprite and its sequence key.
    Entity* m_pDiscardSprite = nullptr;
    DWORD m_dwDiscardEvent = 0;
    // The turn clock: face, hand, two digits and its sequence key.
    Entity* m_pClockFace = nullptr;
    Entity* m_pClockHand = nullptr;
    Entity* m_pClockDigits[2] = {};
    DWORD m_dwClockEvent = 0;
    // The score display's plane over the score rectangle.
    Entity* m_pScorePlane = nullptr;
    // The icon table (entry 1: the dealer) and the four wind marks.
    static constexpr int kIconEntries = 50;
    MJIconEntry m_iconTable[kIconEntries] = {};
    Entity* m_pWindMarks[kSeats] = {};
    // The dice: twelve roll strips, four dice and the two sequence keys.
    static constexpr int kDiceStrips = 12;
    AnimSequence* m_pDiceStrips[kDiceStrips] = {};
    Entity* m_pDice[4] = {};
    DWORD m_dwDiceEvents[2] = {};
    std::vector<DWORD> m_dealWaits; // the deal's steps still to come
    DWORD m_dwFlowerWait = 0;       // the flower replacement's wait while it runs
    DWORD m_dwHandSteps = 0;        // grows each time a hand's steps are ended
    // The auto-play picture and its colour-cycle behaviour, paused with
    // this value while auto-play is off.
    static constexpr DWORD kAutoPlayPause = 1;
    Entity* m_pAutoPlayPlane = nullptr;
    DWORD m_dwAutoPlayApply = 0;
    // The tool-tip plane.
    Entity* m_pNotePlane = nullptr;
    // The hand picture, its five sparkles and its sequence key.
    static constexpr int kHandSparkles = 5;
    Entity* m_pHandSprite = nullptr;
    Entity* m_pHandSparkles[kHandSparkles] = {};
    DWORD m_dwHandEvent = 0;
    // The product's sprites.
    Entity* m_pReadyIcons[kSeats] = {};      // by chair
    Entity* m_pJokerPanel = nullptr;
    Entity* m_pJokerFace = nullptr;
    Entity* m_pOfflineIcons[kSeats] = {};    // by relative seat
    Entity* m_pChatTextPlanes[kSeats] = {};
    Entity* m_pChatBubblePlanes[kSeats] = {};
    Entity* m_pSettlementPlane = nullptr;
    FrameButton* m_pOkButton = nullptr;      // "确定" of the settlement panel
    FrameButton* m_pStartFrameButton = nullptr; // "开始"
    Entity* m_pHuStamp = nullptr;
    Entity* m_pDealerStamps[2] = {};         // "二老庄", "三老庄"
    Entity* m_pSilverUnit = nullptr;
    Entity* m_pScoreDigits[10] = {};
    Entity* m_pLastDiscardFrames[kSeats] = {};
    FrameButton* m_pMusicFrameButton = nullptr;
    FrameButton* m_pSkinFrameButton = nullptr;
    FrameButton* m_pAutoPlayFrameButton = nullptr;
    FrameButton* m_pScreenshotFrameButton = nullptr;
    Entity* m_pAutoPlaySign = nullptr;
    // ---- End of fields of images, sprites and scene set-up.

    // ---- Fields of turn clock, claim bar and action buttons.
    // The turn state, in this order; ResetTurnState clears it as a whole.
    BOOL m_bClockShown = 0;       // the clock sprite is shown
    BOOL m_bClockTicks = 0;       // the last seconds tick (a turn that began with a draw)
    int m_nSecondsLeft = 0;       // seconds left on the countdown; 0 = run out
    BOOL m_bClassicSeconds = 0;   // the classic clock prints the seconds
    int nPointTo = 0;             // target position of the clock hand (even, 0-6)
    int m_nClockFrame = 0;        // position the clock picture shows (0-7)
    int m_nClassicHandX = 0;      // where the classic clock draws its hand
    int m_nClassicHandY = 0;
    int m_nClassicDigitX = 0;     // where the classic clock draws the seconds
    int m_nClassicDigitY = 0;
    int m_nOperationMode = 0;     // 0 normal, 1 peng waits, 2 kong, 3 chi, 4 hu waits
    BOOL m_bDiscardPending = 0;   // from a discard of another seat until the claims are decided
    BOOL m_bHandSortPending = FALSE; // the dealt hand waits for its sort (see OnDealFinished)
    // Clock ticks spent at 0 seconds.
    int m_nStuckSeconds = 0;
    // Ids of the proxy draw (10), proxy discard (11) and seat-state query
    // (30) timers while they run, else 0.
    UINT_PTR m_nProxyDrawTimer = 0;
    UINT_PTR m_nProxyDiscardTimer = 0;
    UINT_PTR m_nSeatQueryTimer = 0;
    // The paths of the clock hand's moves, oldest first: each move steps
    // through its own path (the step events carry it), so that any number of
    // moves queued on the clock's key plays whole and the picture ends at
    // the last target. A path goes once a step of a later path ran (the
    // moves follow one another) or once its last entry was shown; the deque
    // keeps the other paths where they are meanwhile.
    static constexpr int kClockPathWords = 10;
    using ClockPath = std::array<int, kClockPathWords>;
    std::deque<ClockPath> m_clockPaths;
    // Paths kept at most: moves that never got a step (the key was cleared)
    // leave theirs behind; the oldest go first.
    static constexpr size_t kMaxClockPaths = 64;
    // ---- End of fields of turn clock, claim bar and action buttons.

    // ---- Fields of notifications and restore.
    // Per chair: that chair's discards still to come before its concealed
    // kongs turn one face up (2 on a concealed kong, less 1 on each discard).
    int m_nKongRevealCountdown[kSeats] = {};
    // ---- End of fields of notifications and restore.

    // ---- Fields of tile actions and action requests.
    ClaimOffer m_ClaimOffers[kClaimOffers] = {};
    // The table's rule state (cleared by ResetRuleState).
    int m_nWildDiscardRun[kSeats] = {}; // per chair: consecutive wild-tile discards
    int m_nLastDrawnTile = -1;          // the own seat's last drawn tile, replacements included
    int m_nForbiddenIndex[2] = {};      // tile indexes the own seat may not discard next; 0 none
    int m_nClaimsFromChair[kSeats] = {}; // per chair: own claims on its discards
    int m_nHonourDiscardRun = 0;        // consecutive own honour or wild discards
    BOOL m_bClaimPending = 0;           // an own claim or hu was answered 210050
    // ---- End of fields of tile actions and action requests.

    // ---- Fields of table commands and control bar.
    // ---- End of fields of table commands and control bar.

    // ---- Fields of voices.
    // Plays the seat's voice folder followed by the file name, unless the
    // player silenced the game or the path is too long for the platform.
    void PlayVoiceFile(int seat, const std::string& fileName);
    // ---- End of fields of voices.

    // ---- Fields of round start.
    // ---- End of fields of round start.

    // ---- Fields of settlement, ready icons, chat bubbles and offline icons.
    BOOL m_bDiscardListsHand = 0;
    // ---- End of fields of settlement, ready icons, chat bubbles and offline icons.

    // ---- Fields of auto-play and the robot.
    // The robot's pace counter: it acts when the count reaches m_nRobotPace.
    int m_nRobotTick = 0;
    // ---- End of fields of auto-play and the robot.
};

class CMJGameEx : public CMJGame {
public:
    CMJGameEx();
    ~CMJGameEx() override;

    // ---- Product table.
    // The product's table constants.
    DWORD GetRuleFlags() override;
    int GetTileTotal() override;
    int GetFlowerCount() override;

    void OnGameStart() override;
    int OnEffectEvent(DWORD msg, void* data) override;
    void BindTileControl(MJENTITY* entry) override;
    // Sizes an icon sprite to 30 x 30 and centres it beside a name plate's
    // corner (x, y): at (x + 40, y + 25) with the flag, else (x + 10, y + 25).
    virtual void PlaceSeatIcon(BOOL flag, int x, int y, Entity* sprite);
    // A tile control's hover and right-button events (enter, leave, press,
    // release, drag).
    void SetTileHoverAndDragEvents(ControlRecord* control);
    // ---- End of product table.

    // ---- Wall, last discards, discard and flower rows, product level.
    // ---- End of wall, last discards, discard and flower rows, product level.

    // ---- Hands and re-layout, product level.
    // The kong button: declares the one possible kong, or lets the player
    // pick among several.
    virtual void PrepareKongChoice();
    int HasScoreExtras() override;
    // ---- End of hands and re-layout, product level.

    // ---- Melds, scores and dealer dice, product level.
    // The score number with its unit and stamp in the score rectangle, then
    // the dealer dice.
    virtual void ShowScores();
    // The hand's first two dice beside the dealer's hand area.
    virtual void ShowDealerDice();
    // Hides the dealer dice (a new hand, the settlement closed).
    virtual void HideDealerDice();
    // The application's stamp word: 1 shows the "二老庄" stamp, anything
    // else "三老庄". No setting of the application carries it yet: 0.
    virtual int GetStampWord();
    static constexpr int kScoreDigitSprites = 10;
    // ---- End of melds, scores and dealer dice, product level.

    // ---- Images, sprites and scene set-up, product level.
    // The pool's sprites, then the flying discard sprite made the same way
    // (the blank face, parked, hidden) with its sequence key.
    void CreateTileSprites() override;
    // ---- End of images, sprites and scene set-up, product level.

    // ---- Turn clock, claim bar and action buttons, product level.
    // Every window timer of the table view that the table owns.
    void OnTimer(UINT_PTR timerId) override;
    // The kong button on the own turn (the kong choice) or on a discard, and
    // the hu action (the product's hu rules).
    void OnGangButton() override;
    int OnHuAction() override;
    // The countdown ran out or the server ran out a turn.
    virtual void OnTimeoutAction();
    // Draws for the own seat: answers 1 drawn, 0 not.
    virtual int DrawOwnTile();
    // Stops the seat-state query timer.
    virtual void KillSeatQueryTimer();
    // The own draw when a claim window closes without a claim: discard
    // seconds, ticking, mode 0.
    virtual void DrawAfterClaimWindow();
    // One step of a clock hand move: the first unused path entry becomes
    // the clock's picture.
    void OnClockMoving(void* data) override;
    // Asks the server for the seats' states.
    virtual void SendSeatStateQuery();
    // One step of the robot while auto-play is on.
    virtual void RobotStep();
    // ---- End of turn clock, claim bar and action buttons, product level.

    // ---- Notifications and restore, product level.
    // ---- End of notifications and restore, product level.

    // ---- Tile actions and action requests, product level.
    // Clears the rule state to a new hand's values.
    void ResetRuleState() override;
    // 229080 kind 1 (on a discard) or 4 (robbing a kong) from the hu offer:
    // the reply code, 0 when not sent.
    virtual DWORD RequestHu();
    // The playing flag.
    virtual void SetPlaying();
    virtual void SetPlayingFlag(BOOL value);
    // ---- End of tile actions and action requests, product level.

    // ---- Table commands and control bar, product level.
    // ---- End of table commands and control bar, product level.

    // ---- Voices, product level.
    // ---- End of voices, product level.

    // ---- Round start, product level.
    // The player-left flag: a player left the table since the hand started
    // (set by the product's sink on 211010, cleared by the round start).
    void SetPlayerLeft(BOOL left) { m_bPlayerLeft = left; }
    BOOL IsPlayerLeft() const { return m_bPlayerLeft; }
    // Hides the start button and the start control (a player quit the game).
    virtual void HideStartButton();
    // A new hand (211040): the last hand's table cleared, then the dice.
    BOOL OnRoundStart() override;
    // Places the four dice, gives each rolled die its strip and chains the
    // rolls and holds on the two sequence keys; 210002 after the last hold.
    virtual void RollDice();
    // The dealer's first turn after the deal: clock of 20 seconds, scores,
    // the wild tile.
    void OnDealFinished() override;
    // The wild-tile animation over the own drawn tile; the own tiles ignore
    // the mouse until 210062 gives their events back.
    void ShowWildTileEffect() override;
    // The frame refreshes its ranking page (clicks its "刷新排名" element)
    // when it has one; the application shell fills it, nothing here.
    virtual void RefreshRanking();
    // ---- End of round start, product level.

    // ---- Settlement, ready icons, chat bubbles and offline icons, product level.
    // A player's ready notice (201160): the chair's ready icon, or the wall
    // laid out again after a player left the table.
    virtual void ShowPlayerReady(int chair);
    // Hides the chair's ready icon (the player left).
    virtual void HideReadyIcon(int chair);
    // A chat record (sender's user id at byte 0, chair at byte 12, text at
    // byte 48) of length bytes: the line in a bubble beside the sender's seat.
    virtual void ShowChatBubble(const BYTE* record, int length);
    // The offline flags of chairs 0-3 (notification 400008): stored, and
    // each chair's offline icon shown or hidden.
    virtual void SetOfflineFlags(const int* flags);
    // The end of a hand: the mahjong level's handling with the record's
    // length kept for the settlement panel.
    BOOL OnRoundResult(const BYTE* payload, int length) override;
    // The settlement panel for a result record; the record's length is the
    // one of the result notification being handled (else only its head is read).
    void ShowSettlement(const BYTE* result) override;
    // The settlement panel for a result record of length bytes: head lines,
    // one row per chair, the winner's hu kinds, the winner's voice. A chair
    // entry the record does not hold reads as zeros.
    virtual void ShowSettlementRecord(const BYTE* result, int length);
    // After "确定": the table back to the ready state (nothing while a hand
    // is played or without a main window).
    void OnSettlementClosed() override;
    // The texts of the settlement panel for a result record of length bytes,
    // in drawing order, and the voice it plays ("" none): one place for the
    // panel's contents.
    struct SettlementText {
        std::string text;
        int x = 0;
        int y = 0;
        COLORREF colour = 0;
    };
    struct SettlementContents {
        std::vector<SettlementText> texts;
        BOOL noWinnerSound = FALSE; // the no-winner sound is played
        int voiceSeat = -1;         // relative seat of the voice
        std::string voice;          // "" none
    };
    virtual void ComposeSettlement(const BYTE* result, int length, SettlementContents* out);
    // The chair's user name, cut to limit or limit + 1 bytes on a character
    // boundary with "..." appended when it is longer than 10 bytes.
    virtual void GetShortChairName(std::string& out, int limit, int chair);
    // Field k of the hu-kind names of the last stored result record ("" for a
    // field it does not hold).
    virtual void GetHuKindName(std::string& out, int k);
    // The anchor rectangle (187 x 144) of a relative seat's chat bubble.
    virtual void GetBubbleRect(int seat, RECT* rect);
    // Shows or hides the offline icon of a chair's seat (a chair not at the
    // table is ignored).
    virtual void ShowChairOfflineIcon(int chair, BOOL on);
    // ---- End of settlement, ready icons, chat bubbles and offline icons, product level.

    // ---- Auto-play and the robot, product level.
    // The robot counts tiles by the table's tile index (suit x 10 + value):
    // room for every suit the coding names, flowers included, so that no
    // face indexes past the counts; index 0 and faces that are no tile are
    // never counted. Meld counts go by suit (index / 10).
    static constexpr int kRobotIndexes = 60;
    static constexpr int kRobotSuits = kRobotIndexes / 10;
    // The scoring weights of section [AI] of the game ini. Only shape,
    // Jiang, PnPn, Shun and use count; the other five are kept as read.
    struct RobotWeights {
        int shape = 1;      // weight_shape: suit shape, per tile
        int jiang = 100;    // weight_Jiang: pairs
        int pnpn = 200;     // weight_PnPn: triplets
        int shun = 50;      // weight_Shun: runs and two-tile run starts
        int w258 = 100;     // weight_258
        int w258Jiang = 20; // weight_258Jiang
        int feng = 100;     // weight_Feng
        int gang = 205;     // weight_Gang
        int qidui = 200;    // weight_7dui
        int use = 5;        // weight_use: a pair or triplet whose tile is still live
    };
    // Reads the ten weights (a missing key keeps its default).
    void LoadRobotWeights() override;
    // Switches auto-play on when it is off, off when it is on.
    void ToggleAutoPlay() override;
    // The own hand record (0-13) the robot discards: the best-scoring one
    // among the records that hold a free tile, the lowest on a tie; record
    // 0 when none holds one.
    virtual int ChooseRobotDiscard();
    // The value of the hand list (32 faces, -1 none; entries 0-13 count)
    // without entry leaveOut, from the live counts (kRobotIndexes) and the
    // own meld counts by suit (kRobotSuits).
    virtual long long ScoreRobotDiscard(const int* hand, const int* live, const int* meldSuits, int leaveOut);
    // The face's tile index for the robot's counts: 1 to kRobotIndexes - 1,
    // 0 for anything that is not a tile.
    int RobotTileIndex(int face);
    // How many of each tile index the own seat can see: face-up discards,
    // every seat's exposed melds and the own hand.
    void CountSeenTiles(int* seen);
    // The claim button k (1-5) can be pressed now.
    BOOL IsClaimButtonClickable(int k);
    // The own kong on the own turn: the kong button, then, when it left a
    // choice among several kongs, the declaration of one of them.
    void RobotSelfKong();
    // ---- End of auto-play and the robot, product level.

protected:
    // ---- Fields of the product table.
    // ---- End of fields of the product table.

    // ---- Fields of wall, last discards, discard and flower rows, product level.
    // ---- End of fields of wall, last discards, discard and flower rows, product level.

    // ---- Fields of hands and re-layout, product level.
    // ---- End of fields of hands and re-layout, product level.

    // ---- Fields of melds, scores and dealer dice, product level.
    // The dealer dice pair: made at the first display, re-set for each hand.
    Entity* m_pDealerDice[2] = {};
    // ---- End of fields of melds, scores and dealer dice, product level.

    // ---- Fields of images, sprites and scene set-up, product level.
    // ---- End of fields of images, sprites and scene set-up, product level.

    // ---- Fields of turn clock, claim bar and action buttons, product level.
    // ---- End of fields of turn clock, claim bar and action buttons, product level.

    // ---- Fields of notifications and restore, product level.
    // ---- End of fields of notifications and restore, product level.

    // ---- Fields of tile actions and action requests, product level.
    // ---- End of fields of tile actions and action requests, product level.

    // ---- Fields of table commands and control bar, product level.
    // ---- End of fields of table commands and control bar, product level.

    // ---- Fields of voices, product level.
    // ---- End of fields of voices, product level.

    // ---- Fields of round start, product level.
    BOOL m_bPlayerLeft = FALSE;
    // ---- End of fields of round start, product level.

    // ---- Fields of settlement, ready icons, chat bubbles and offline icons, product level.
    // Length of the result notification being handled, 0 outside of it.
    int m_nResultLength = 0;
    // ---- End of fields of settlement, ready icons, chat bubbles and offline icons, product level.

    // ---- Fields of auto-play and the robot, product level.
    RobotWeights m_robotWeights;
    // ---- End of fields of auto-play and the robot, product level.
};
