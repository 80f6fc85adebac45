#pragma once
// Every Win32-shaped type, constant and function of the platform layer. Code
// that would include windows.h includes this.

#include "platform/base/File.h"
#include "platform/base/Gbk.h"
#include "platform/base/Machine.h"
#include "platform/base/Path.h"
#include "platform/base/Profile.h"
#include "platform/base/Random.h"
#include "platform/base/Sync.h"
#include "platform/base/Thread.h"
#include "platform/base/Time.h"
#include "platform/base/Types.h"
#include "platform/base/Version.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/Timer.h"
#include "platform/user/UserTypes.h"
#include "platform/user/Window.h"
