// A static library that reaches the resource table only through the layer,
// as the client's libraries do.

#include "platform/res/Resources.h"

bool LibraryFindsTheMessageBox() { return platform::res::FindDialogTemplate(MAKEINTRESOURCE(143)) != nullptr; }
