/*
 * Looks up a dialog template and returns a changed copy fit for a child window, leaving the shared
 * template as it was.
 */
#include "platform/classlib/DialogTemplates.h"

#include <cstdio>

#include "platform/user/UserTypes.h"

namespace platform::classlib {

std::optional<platform::res::DialogTemplate> ChildDialogTemplate(LPCSTR lpszTemplateName) {
    const platform::res::DialogTemplate* found = platform::res::FindDialogTemplate(lpszTemplateName);
    if (!found) {
        std::fprintf(stderr, "dialog template %s not found\n", platform::res::ResourceKey(lpszTemplateName).c_str());
        return std::nullopt;
    }
    platform::res::DialogTemplate child = *found;
    // Only these frame and visibility bits are cleared; every other style bit in the template
    // survives.
    child.style &= ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_THICKFRAME | WS_SYSMENU);
    child.style |= WS_CHILD;
    return child;
}

} // namespace platform::classlib
