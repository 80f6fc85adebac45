#pragma once
// The seat panel: who sits on each screen seat (relative seat 0-3), with the
// ready and dealer marks shown beside the name and the seat's voice folder.
// In the engine-hosted table view every redraw of a seat is handed to the
// game object, which writes the name into the seat's buff panel; the classic
// view draws the names itself with GDI.

#include <string>

#include "platform/win.h"
#include "table/MJTile.h"
#include "table/SeatHelper.h"

class CMJGameInfo;
class CDC;

// One screen seat.
struct MJSeatEntry {
    static constexpr size_t kVoiceFolderMax = 259; // bytes, without the terminator
    static constexpr size_t kNameMax = 127;

    int userId = 0; // 0: empty seat
    int chair = 0;
    int sex = 0;    // 0 male, 1 female
    int ready = 0;  // the name is drawn in yellow
    int dealer = 0;
    std::string voiceFolder;
    std::string name;
};

class CMJSeatPanel : public CSeatHelper {
public:
    static constexpr int kFontCount = 8;

    CMJSeatPanel();
    ~CMJSeatPanel() override;

    virtual CMJGameInfo* GetGameInfo();
    // The eight fonts of the classic view: four of height -16 and weight 400,
    // four of height -20 and weight 700, each set turned for seats 0 to 3.
    virtual void CreateSeatFonts();
    // Classic view: the names of every used seat.
    virtual void DrawAllSeatNames(CDC* dc);
    // The dealer marker of the classic view from the current skin.
    virtual void LoadDealerBitmap();
    // The entries of all seats from the application's seat records, then the
    // voice folders.
    virtual void LoadSeatPlayers();
    virtual void AssignVoiceFolders();
    virtual void GetClassicSeatRect(int seat, RECT* rect);
    virtual void DrawClassicSeatName(CDC* dc, int seat);
    virtual void SetAllReady(int value);
    virtual void SetAllDealer(int value);
    // The dealer mark of the chair's seat; a chair without a seat is ignored.
    virtual void SetDealer(int chair, int value);
    // View mode 1: the classic drawing; otherwise the game object's buff panel.
    virtual void DrawSeat(int seat);
    // Dealer from the start record, everyone ready, every used seat redrawn.
    virtual void OnRoundStart();
    virtual void SetChairReady(int chair);
    virtual void RedrawAfterRestore();

    // The entry of a relative seat 0-3; null for another seat.
    MJSeatEntry* GetSeatEntry(int seat);
    // Whether a relative seat is used at this chair count.
    bool IsSeatUsed(int seat) const;
    void ClearSeatEntries();

protected:
    MJSeatEntry m_seats[kSeats];
    HBITMAP m_hDealerBitmap = nullptr;
    HFONT m_hFonts[kFontCount] = {};

private:
    void DeleteFonts();
};
