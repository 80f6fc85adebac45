// Modal dialogs: DialogBox and EndDialog.

#include "platform/user/Dialog.h"
#include "platform/user/DialogState.h"
#include "platform/user/Focus.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace {

// Disables the owner for as long as a modal dialog runs, and enables it
// again before the dialog is destroyed, so that the owner can take the
// activation back.
class OwnerLock {
public:
    // Only an owner that was enabled here is remembered. An owner that is already disabled, such
    // as one under another modal dialog, is left alone, so Release never enables it.
    explicit OwnerLock(HWND owner) {
        if (owner && IsWindowEnabled(owner)) {
            EnableWindow(owner, FALSE);
            m_owner = owner;
        }
    }
    ~OwnerLock() { Release(); }
    OwnerLock(const OwnerLock&) = delete;
    OwnerLock& operator=(const OwnerLock&) = delete;

    // Clearing m_owner makes Release safe to call twice, so the destructor does nothing after an
    // explicit Release. An owner destroyed meanwhile is skipped.
    void Release() {
        if (m_owner && IsWindow(m_owner))
            EnableWindow(m_owner, TRUE);
        m_owner = nullptr;
    }

private:
    HWND m_owner = nullptr;
};

} // namespace

namespace platform {

HWND CreateModalDialog(HINSTANCE instance, const res::DialogTemplate& dialogTemplate, HWND parent,
                       DLGPROC dialogProc, LPARAM init) {
    return dialog::CreateFromTemplate(instance, dialogTemplate, parent, dialogProc, init, true);
}

INT_PTR RunModalDialog(HWND hDlg, const std::function<BOOL(MSG*)>& preTranslate) {
    using dialog::DialogState;
    using dialog::FocusInitialControl;
    // No record means hDlg is not a dialog window. The answer is then -1, and the owner is never
    // touched.
    std::shared_ptr<DialogState> state = dialog::StateOf(hDlg);
    if (!state)
        return -1;
    OwnerLock ownerLock(GetWindow(hDlg, GW_OWNER));
    // EndDialog may come from WM_INITDIALOG, or while the dialog is shown.
    if (!state->ended) {
        ShowWindow(hDlg, SW_SHOWNORMAL);
        FocusInitialControl(hDlg);
    }
    // The dialog may already be gone, destroyed by messages sent while it was shown or focused.
    // Without preTranslate, each posted message goes to IsDialogMessage.
    if (!state->ended && IsWindow(hDlg))
        RunModalLoop(hDlg, preTranslate ? preTranslate
                                        : [hDlg](MSG* msg) -> BOOL { return IsDialogMessage(hDlg, msg); });
    // The local shared_ptr keeps the record alive past WM_NCDESTROY, so ended and result can still
    // be read here. If ended is false, the dialog left without EndDialog, and the answer is -1.
    const INT_PTR result = state->ended ? state->result : -1;
    // The owner is enabled first because ActivateNextWindow passes over disabled windows.
    // Otherwise, destroying the dialog could not hand the activation back to the owner.
    ownerLock.Release();
    if (IsWindow(hDlg))
        DestroyWindow(hDlg);
    return result;
}

} // namespace platform

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const platform::res::DialogTemplate* dialogTemplate,
                               HWND parent, DLGPROC dialogProc, LPARAM init) {
    if (!dialogTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    HWND hDlg = platform::CreateModalDialog(instance, *dialogTemplate, parent, dialogProc, init);
    return hDlg ? platform::RunModalDialog(hDlg) : -1;
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc, LPARAM init) {
    const platform::res::DialogTemplate* dialogTemplate = platform::res::FindDialogTemplate(templateName);
    if (!dialogTemplate) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    return DialogBoxIndirectParam(instance, dialogTemplate, parent, dialogProc, init);
}

BOOL EndDialog(HWND hDlg, INT_PTR result) {
    std::shared_ptr<platform::dialog::DialogState> state = platform::dialog::StateOf(hDlg);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The result is stored before the loop is ended, so RunModalDialog reads it even when
    // EndDialog came from WM_INITDIALOG, before the dialog was ever shown.
    state->ended = true;
    state->result = result;
    if (state->modal)
        platform::EndModalLoop(hDlg, result);
    else
        ShowWindow(hDlg, SW_HIDE);
    return TRUE;
}
