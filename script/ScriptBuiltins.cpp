// The built-in functions of scripts: the core set (always there), the
// creation set and the resource set. The entity set is in
// ScriptEntityBuiltins.cpp. Each set answers 15000 for a name it does not
// know, so that the next set, the game hook and the stored scripts get it.
#include "script/ScriptHost.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/EngineClock.h"
#include "engine/EngineLog.h"
#include "engine/EngineUtil.h"
#include "engine/Entity.h"
#include "engine/GameBase.h"
#include "engine/GameBaseApi.h"
#include "engine/ObjectManager.h"
#include "engine/Plane.h"
#include "engine/ResourceManager.h"

namespace {

// Where new entities of scripts wait until a script moves and shows them.
constexpr int kHiddenPosition = -100000;
constexpr int kDefaultLayer = 4;
constexpr DWORD kKeyColour = 0xff00ff;

bool IsName(const CScriptFrame& frame, const char* name) {
    return frame.GetCalleeName().Text() == name;
}

bool IsLayer(int layer) {
    return layer >= 0 && layer < ENTITY_LAYER_COUNT;
}

// Red, green and blue cut to 8 bits each, as a colour word 0x00BBGGRR.
unsigned ColourOf(int red, int green, int blue) {
    return (static_cast<unsigned>(red) & 0xffu) + (static_cast<unsigned>(green) & 0xffu) * 256u +
           (static_cast<unsigned>(blue) & 0xffu) * 65536u;
}

// A folder below the program folder: relative (no leading separator, no
// drive) and without a ".." step. GBK characters are stepped over whole, as
// a trail byte may be '\'.
bool IsSubFolder(const std::string& folder) {
    if (!folder.empty() && (folder[0] == '\\' || folder[0] == '/'))
        return false;
    std::string step;
    for (size_t i = 0; i <= folder.size();) {
        size_t n = i < folder.size() ? ScriptCharLength(folder, i) : 1;
        if (i == folder.size() || (n == 1 && (folder[i] == '\\' || folder[i] == '/'))) {
            if (step == "..")
                return false;
            step.clear();
        } else if (n == 1 && folder[i] == ':') {
            return false;
        } else {
            step.append(folder, i, n);
        }
        i += n;
    }
    return true;
}

// The message parameter that names a frame: its id, never its address.
void* FrameIdParam(const CScriptFrame& frame) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(frame.GetId()));
}

} // namespace

// ---- Helpers of both files.

int CScriptHost::ArgumentInt(const CScriptFrame& frame, int i, int fallback) {
    return i < frame.GetArgumentCount() ? frame.GetArgument(i).ToInt() : fallback;
}

bool CScriptHost::FindPicture(GameBase* engine, const std::string& name, int frame, ImageDesc* out) {
    if (engine == nullptr || frame < 0)
        return false;
    engine->GetImageDescByName(out, name.c_str(), frame);
    return out->dwResId != 0;
}

// ---- The sets.

int CScriptHost::CallBuiltin(CScriptFrame* frame) {
    if (frame == nullptr)
        return SCRIPT_UNKNOWN;
    int status = CallCoreBuiltin(frame);
    if (status == SCRIPT_UNKNOWN && (m_dwFlags & kScriptSetCreate) != 0)
        status = CallCreateBuiltin(frame);
    if (status == SCRIPT_UNKNOWN && (m_dwFlags & kScriptSetEntity) != 0)
        status = CallEntityBuiltin(frame);
    if (status == SCRIPT_UNKNOWN && (m_dwFlags & kScriptSetResource) != 0)
        status = CallResourceBuiltin(frame);
    return status;
}

int CScriptHost::CallCoreBuiltin(CScriptFrame* frame) {
    const int count = frame->GetArgumentCount();
    if (IsName(*frame, "等待") || IsName(*frame, "WAIT")) {
        if (count < 1)
            return ReportError(frame, kScriptErrArgs);
        int ms = ArgumentInt(*frame, 0, 0);
        GameBase* engine = GetEngine();
        // A negative time would be a wait of some 49 days.
        if (engine == nullptr || ms < 0)
            return ReportError(frame, kScriptErrFailed);
        if (engine->ApplyTimer(static_cast<DWORD>(ms), kScriptMsgResume, FrameIdParam(*frame), GetControlId(), 0) == 0)
            return ReportError(frame, kScriptErrFailed);
        return SCRIPT_WAIT;
    }
    if (IsName(*frame, "红黄绿") || IsName(*frame, "颜色") || IsName(*frame, "RGB")) {
        if (count < 3)
            return ReportError(frame, kScriptErrArgs);
        unsigned colour = ColourOf(ArgumentInt(*frame, 0, 0), ArgumentInt(*frame, 1, 0), ArgumentInt(*frame, 2, 0));
        frame->ClearArguments();
        frame->PushArgument(CScriptValue(colour));
        return SCRIPT_NEXT;
    }
    if (IsName(*frame, "触发脚本") || IsName(*frame, "RUNSCRIPT")) {
        if (count < 1)
            return ReportError(frame, kScriptErrArgs);
        std::string args;
        for (int i = 1; i < count; i++) {
            if (i > 1)
                args += ",";
            args += frame->GetArgument(i).Text();
        }
        // The started script reports its own errors; this one goes on.
        RunScriptByName(frame->GetArgument(0), args);
        return SCRIPT_NEXT;
    }
    if (IsName(*frame, "获取当前屏幕大小")) {
        GameBase* engine = GetEngine();
        if (engine == nullptr)
            return ReportError(frame, kScriptErrFailed);
        frame->ClearArguments();
        frame->PushArgument(CScriptValue(engine->GetScreenWidth()));
        frame->PushArgument(CScriptValue(engine->GetScreenHeight()));
        return SCRIPT_NEXT;
    }
    if (IsName(*frame, "时间戳")) {
        if (count < 1)
            return ReportError(frame, kScriptErrArgs);
        std::string line = ScriptIntText(static_cast<int>(GetLastClockMs())) + ":" + frame->GetArgument(0).Text();
        // The script's text is data, never a format.
        WriteLog("%s", line.c_str());
        return SCRIPT_NEXT;
    }
    if (IsName(*frame, "播放音效")) {
        if (count < 1)
            return ReportError(frame, kScriptErrArgs);
        GameBase* engine = GetEngine();
        if (engine == nullptr)
            return ReportError(frame, kScriptErrFailed);
        engine->GetObjectManager().GetSoundPlayer().PlayEffect(frame->GetArgument(0).Text().c_str());
        return SCRIPT_NEXT;
    }
    return SCRIPT_UNKNOWN;
}

int CScriptHost::CallCreateBuiltin(CScriptFrame* frame) {
    const int count = frame->GetArgumentCount();
    Entity* entity = nullptr;
    if (IsName(*frame, "创建平面")) {
        if (count < 2)
            return ReportError(frame, kScriptErrArgs);
        int width = ArgumentInt(*frame, 0, 0);
        int height = ArgumentInt(*frame, 1, 0);
        DWORD back = static_cast<DWORD>(ArgumentInt(*frame, 2, static_cast<int>(kKeyColour)));
        int layer = ArgumentInt(*frame, 3, kDefaultLayer);
        GameBase* engine = GetEngine();
        if (engine == nullptr || !Plane::IsValidSize(width, height) || !IsLayer(layer))
            return ReportError(frame, kScriptErrFailed);
        entity = engine->CreatePlaneNoName(layer, kHiddenPosition, kHiddenPosition, width, height, back);
    } else if (IsName(*frame, "创建图片")) {
        if (count < 1)
            return ReportError(frame, kScriptErrArgs);
        int pictureFrame = ArgumentInt(*frame, 1, 0);
        int layer = ArgumentInt(*frame, 2, kDefaultLayer);
        GameBase* engine = GetEngine();
        ImageDesc desc;
        if (!IsLayer(layer) || !FindPicture(engine, frame->GetArgument(0).Text(), pictureFrame, &desc))
            return ReportError(frame, kScriptErrFailed);
        entity = engine->CreateSpriteEx(layer, kHiddenPosition, kHiddenPosition, desc.dwResId, desc.nSrcX,
                                        desc.nSrcY, desc.nWidth, desc.nHeight, 0, "", kKeyColour);
    } else {
        return SCRIPT_UNKNOWN;
    }
    if (entity == nullptr)
        return ReportError(frame, kScriptErrFailed);
    frame->ClearArguments();
    frame->PushArgument(CScriptValue(static_cast<unsigned>(entity->GetId())));
    return SCRIPT_NEXT;
}

int CScriptHost::CallResourceBuiltin(CScriptFrame* frame) {
    const int count = frame->GetArgumentCount();
    if (IsName(*frame, "设置资源目录")) {
        if (count < 1)
            return ReportError(frame, kScriptErrArgs);
        std::string folder = frame->GetArgument(0).Text();
        GameBase* engine = GetEngine();
        if (engine == nullptr || !IsSubFolder(folder))
            return ReportError(frame, kScriptErrFailed);
        engine->SetResourceDir(folder.c_str());
        // The resource manager keeps its old folder when it refuses the new
        // one (too long a path).
        std::string expected = std::string(GetModuleFolder()) + folder + "\\";
        if (expected != ResourceManager::GetInstance()->GetBaseDir())
            return ReportError(frame, kScriptErrFailed);
        return SCRIPT_NEXT;
    }
    if (IsName(*frame, "动态加载")) {
        if (count < 1)
            return ReportError(frame, kScriptErrArgs);
        GameBase* engine = GetEngine();
        if (engine == nullptr)
            return ReportError(frame, kScriptErrFailed);
        for (int i = 0; i < count; i++) {
            std::string name = frame->GetArgument(i).Text();
            if (engine->LoadImageOnce(name.c_str(), nullptr, kKeyColour, 1) == 0)
                return ReportError(frame, kScriptErrFailed);
        }
        return SCRIPT_NEXT;
    }
    return SCRIPT_UNKNOWN;
}
