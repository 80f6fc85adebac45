#pragma once
// The dialog templates of form views and dialog bars: a child window's
// template found by name or id.

#include <optional>

#include "platform/res/Resources.h"

namespace platform::classlib {

// A copy of the template made into an invisible child's (WS_CHILD, neither
// WS_POPUP nor a caption, hidden until its owner has placed it); nothing
// when the program has no such template (with a log line).
std::optional<platform::res::DialogTemplate> ChildDialogTemplate(LPCSTR lpszTemplateName);

} // namespace platform::classlib
