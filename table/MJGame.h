#pragma once
// The table: the engine's system object in three levels. CMJGameScene holds
// the seat model, the tile rules and the table constants; CMJGame the tile
// records, the layouts, the notification handlers, the actions and the event
// routing; CMJGameEx the product's table. One CMJGameEx lives in the
// application for the whole run; everything else reaches it through the
// application's getter.

#include "engine/GameBase.h"
#include "table/MJTile.h"
#include "table/SeatHelper.h"

class CMJGameInfo;
class CMJSeatPanel;
class CMJGameApp;

class CMJGameScene : public GameBase {
public:
    CMJGameScene();
    ~CMJGameScene() override;

    // ---- Scene: seat model, tile rules, table constants, sound.
    // ---- End of scene.
};

class CMJGame : public CMJGameScene {
public:
    CMJGame();
    ~CMJGame() override;

    // ---- Engine hooks and event routing.
    // ---- End of engine hooks and event routing.

    // ---- Tile records, entity pool and tile controls.
    // ---- End of tile records, entity pool and tile controls.

    // ---- Seats: the seat list and the seats' name plates.
    // ---- End of seats.

    // ---- Notification handlers.
    // Each takes the notification's payload and its length in bytes; a
    // handler reads only what the length holds.
    virtual BOOL OnRoundStart();
    virtual BOOL OnRoundResult(const BYTE* payload, int length);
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

protected:
    // ---- Fields of the engine hooks and event routing.
    // ---- End of fields of the engine hooks and event routing.

    // ---- Fields of the tile records, entity pool and tile controls.
    // ---- End of fields of the tile records, entity pool and tile controls.

    // ---- Fields of the seats.
    // ---- End of fields of the seats.
};

class CMJGameEx : public CMJGame {
public:
    CMJGameEx();
    ~CMJGameEx() override;

    // ---- Product table.
    // ---- End of product table.

protected:
    // ---- Fields of the product table.
    // ---- End of fields of the product table.
};
