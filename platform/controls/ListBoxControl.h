#pragma once
// The list box's window object, shared by the "LISTBOX" class and the
// drop-down list of the combo box, which tells its combo box instead of a
// parent. Internal to platform/controls.

#include <string>
#include <vector>

#include "platform/controls/ControlWindow.h"

namespace platform::controls {

class ListBoxControl : public ControlWindow {
public:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

    struct Item {
        std::string text;
        ULONG_PTR data = 0;
        bool selected = false; // of a multiple-selection list
    };
    const std::vector<Item>& Items() const { return m_items; }
    int Current() const { return m_current; }
    int ItemHeight() const;
    // Selects an item (-1 none) and shows it; no notification.
    void SetCurrent(int index);
    int ItemAt(POINT point) const;

protected:
    // Where notifications and owner draw go, and as what.
    virtual HWND Owner() const;
    virtual int OwnerId() const;
    virtual UINT OwnerDrawType() const { return ODT_LISTBOX; }
    virtual bool Sorted() const;
    virtual bool OwnerDrawn() const;
    virtual bool Notifies() const;
    virtual void Notify(WORD code);
    // A click on an item with the mouse up again.
    virtual void ItemClicked(int) {}

    RECT ItemRect(int index) const;
    int VisibleRows() const;
    void EnsureVisible(int index);

    void Paint(HDC dc, const RECT& client) override;

    std::vector<Item> m_items;
    int m_current = -1;
    int m_top = 0;
    int m_itemHeight = 0; // 0 until measured or set
    bool m_tracking = false;

private:
    int Insert(int index, const char* text);
    int Find(int start, const char* text, bool exact) const;
    LRESULT CopyText(int index, char* buffer) const;
    void Select(int index, bool notify);
};

} // namespace platform::controls
