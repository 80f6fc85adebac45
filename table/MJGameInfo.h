#pragma once
// The game information: the fields of the start record (notification 211040)
// and the result record (211080) by name, and the pane sizes of the frame.
// This level keeps no record: the record getters answer null here and the
// product's subclass hands out the records it keeps. Every field getter
// answers 0 (an empty list, no bit) while there is no record.

#include <string>

#include "table/SeatHelper.h"

class CMJGameInfo : public CSeatHelper {
public:
    CMJGameInfo() = default;
    ~CMJGameInfo() override = default;

    // ---- Records. A store takes the payload and its length in bytes and
    // answers FALSE (nothing kept, a log line) when the payload is shorter
    // than the record.
    virtual BOOL StoreStartRecord(const BYTE* payload, int length);
    virtual BOOL StoreResultRecord(const BYTE* payload, int length);
    // Start record words 0-48; null at this level.
    virtual BYTE* GetStartRecord();
    // The restore block of the enter-game and resynchronisation replies.
    virtual BYTE* GetSpareBlock();
    // The result head (441 words).
    virtual BYTE* GetResultRecord();

    // ---- Start record flags.
    virtual BOOL IsChiAllowed();       // word 28
    virtual BOOL HasStartField36();    // word 36 != -1: a tile lies face up in the wall
    virtual BOOL HasStartOption100();  // word 14 bit 0x100
    virtual BOOL IsHandInProgress();   // word 14 bit 0x1
    // Word 14 bit 0x40 or 0x20: the turn in play began with a peng or a chi
    // and drew no tile.
    virtual BOOL IsTurnBegunByClaim();
    virtual int GetStartField27();     // skip the claim wait when nobody can claim
    virtual int GetStartField29();     // a concealed kong's fourth tile face up
    virtual int GetStartField21();     // nonzero: played for silver
    virtual int GetStartField30();     // 0: wild tiles sort apart
    virtual int GetStartField31();     // the wild tile's substitute keeps its index
    virtual int GetStartField22();     // nonzero: no forced exit

    // ---- Result head flags.
    virtual BOOL HasResultFlag2();        // the hand was drawn
    virtual BOOL HasResultFlag2000000();  // the winning tile leaves the final hand
    virtual BOOL HasResultFlag1000000();
    virtual BOOL HasResultFlag4000000();
    virtual int GetResultField170();      // winning chair, -1 none

    virtual int GetStartOptions();            // word 14
    virtual void SetStartOptions(int value);  // word 14, locally

    // ---- Further start record words.
    virtual int GetDealerChair();    // 11
    virtual int GetStartField12();
    virtual int GetStartField13();   // the chair to play
    virtual int GetStartField38();   // where the front draws stop
    virtual int GetStartField32();   // front draw position
    virtual int GetStartField37();   // tiles drawn from the back end
    virtual void GetDice(int* dice); // words 23-26 into four words
    virtual int GetStartField10();   // stake in points
    virtual int GetStartField9();    // stake in silver
    virtual int GetStartField8();    // hand number, from 1
    virtual int GetStartField36();   // face-up wall tile, -1 none
    virtual int GetStartField33();   // back end position
    virtual int GetJokerTileA();     // 34
    virtual int GetJokerTileB();     // 35
    virtual int GetStartField15();   // hu claim bits of the first chair

    // The own dealt tiles into 32 words; answers how many precede the first -1.
    virtual int GetDealtTiles(int* tiles);
    // A chair's final hand into 32 words; answers how many precede the first -1.
    virtual int GetFinalHand(int chair, int* tiles);
    // Tiles in the chair's hand at the start.
    virtual int GetChairStartValue(int chair);

    virtual int GetStartField19();
    // The clock's seconds, from 0 up to kMaxStartSeconds: the timers add
    // them up and turn them into milliseconds, so a value out of that range
    // from the server is taken as the nearest bound.
    static constexpr int kMaxStartSeconds = 3600;
    virtual int GetDiscardSeconds(); // 18
    virtual int GetClaimSeconds();   // 39
    virtual int GetStartField40();   // extra wait of the proxy timers

    // ---- Texts.
    virtual std::string GetStakeLabel();
    virtual std::string GetGangLabel();
    virtual std::string GetSummaryTextA();
    virtual std::string GetRoundSummaryText();
    virtual std::string GetSummaryTextB();

    // ---- Pane sizes.
    virtual int GetFixedWidth();
    virtual int GetLayoutMargin();
    virtual int GetTablePaneWidth();
    virtual int GetSixthScreenHeight();
    virtual int GetOperatePaneHeight();
    virtual int GetPlayerPaneHeight();
    virtual int GetAdvertPaneHeight();

protected:
    // Start record word 0-48, 0 without a record.
    int StartWord(int word);
    // A start record word of seconds, bounded to 0..kMaxStartSeconds.
    int StartSeconds(int word);
    // Result head word 0-440, 0 without a record.
    int ResultWord(int word);
    static BOOL IsSmallScreen();
};
