#include "platform/classlib/ResourceHandle.h"

#include "platform/classlib/WinApp.h"

namespace {

// The handle a 32-bit program's own image has by default.
HINSTANCE const kProgramModule = reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(0x400000));

} // namespace

HINSTANCE AfxGetResourceHandle() {
    const CWinApp* app = AfxGetApp();
    return app && app->m_hInstance ? app->m_hInstance : kProgramModule;
}
