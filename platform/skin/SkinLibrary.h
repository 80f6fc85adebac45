#pragma once
// The skin library's state behind its entry points: the skin in use, the
// bitmaps handed out, and the dialogs whose background it paints. One
// instance serves the process; every call may come from any user-interface
// thread (the communication thread has windows too), so the state is kept
// under one lock.

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/skin/SkinFile.h"
#include "platform/user/UserTypes.h"

namespace platform::skin {

class SkinLibrary {
public:
    static SkinLibrary& Get();

    // Takes the skin of the ini for the windows from now on; false (and the
    // skin in use kept) when the ini does not exist. The bitmaps of the skin
    // before stay valid until Release.
    bool Use(const char* iniPath);
    // Use, then every window repainted with its background erased.
    bool Switch(const char* iniPath);
    // No skin any more; every bitmap handed out is deleted.
    void Release();
    bool HasSkin();

    // The current skin's picture of the name, decoded once; null when none.
    HBITMAP Bitmap(const char* name);
    COLORREF Color(int index);

    void SetDialogErase(HWND dialog, bool paint);
    // The dialog background painter: true when the dialog is registered, a
    // skin is in use, and its background was painted.
    bool EraseDialog(HWND dialog, HDC dc);
    void ForgetDialog(HWND dialog);
    // The flat button painter: true when the skin has the button's picture
    // and the frame of its state was drawn.
    bool PaintFlatButton(HWND button, HDC dc, const RECT& client, UINT state);

private:
    using BitmapCache = std::map<std::string, HBITMAP>;

    SkinLibrary();
    HBITMAP BitmapLocked(const char* name);

    std::mutex m_lock;
    SkinFile m_skin;
    // The bitmaps of every skin used since the last release, by the skin's
    // case-folded ini path: callers may still hold and draw those of an
    // earlier skin, and switching back to a skin reuses its pictures. Each
    // cache maps a case-folded name to its bitmap; null remembers "none".
    std::map<std::string, BitmapCache> m_caches;
    BitmapCache* m_current = nullptr;
    std::set<HWND> m_dialogs;
};

} // namespace platform::skin
