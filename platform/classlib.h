#pragma once
// The class library's names: run-time classes, windows, threads and the
// application. Code that would include the class library's header includes this.

#include "platform/classlib/Bitmap.h"
#include "platform/classlib/Brush.h"
#include "platform/classlib/DC.h"
#include "platform/classlib/Dialog.h"
#include "platform/classlib/Font.h"
#include "platform/classlib/GdiObject.h"
#include "platform/classlib/HandleMap.h"
#include "platform/classlib/ImageList.h"
#include "platform/classlib/Menu.h"
#include "platform/classlib/Object.h"
#include "platform/classlib/Pen.h"
#include "platform/net/AsyncSocket.h"
#include "platform/classlib/Rect.h"
#include "platform/classlib/WinApp.h"
#include "platform/classlib/WinThread.h"
#include "platform/classlib/Wnd.h"
#include "platform/web/HtmlView.h"
#include "platform/win.h"
