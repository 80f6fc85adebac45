// The entity set of the built-in functions: scripts move, turn, show, hide,
// stack, resize, link, read and draw on the engine's entities by id. Several
// functions take operation words, each followed by its operands, so that one
// call applies a sequence of changes.
#include "script/ScriptHost.h"

#include <string>

#include "engine/Entity.h"
#include "engine/GameBase.h"
#include "engine/GameBaseApi.h"
#include "engine/ObjectManager.h"
#include "engine/Plane.h"
#include "engine/Sprite.h"

namespace {

// Passed as the last colour argument both to Plane::DrawImage in DrawPicture and to Sprite::Create
// in OperateSprite, so pictures drawn on planes and pictures loaded into sprites get the same
// value.
constexpr DWORD kKeyColour = 0xff00ff;

// Link flags of 绑定实体 with no word, and of its words.
constexpr DWORD kStandardLink = 0x1802E;

// Pairs one word of 绑定实体 with the flag bits that the word adds.
struct LinkWord {
    const char* word;
    DWORD flags;
};

// BindEntity compares a word with each entry by its exact text and ORs in the flags of the entry
// that matches; 标准 reuses kStandardLink, so writing it gives the same bits as a call with no
// words.
constexpr LinkWord kLinkWords[] = {
    {"位置", 0x18002}, {"半透明", 0x8},      {"显示", 0x4},        {"放缩", 0x40},         {"刷新", 0x20},
    {"删除", 0x1},     {"全部", 0x1C06F}, {"标准", kStandardLink}, {"记忆显示", 0x1000},
};

// Frame modes of the engine's frame animation.
constexpr int kFramesLoops = 0;
// Passed as the mode argument of GameBase::ApplyFrames by 播放; kFramesLoops is also the mode used
// when no mode word is given.
constexpr int kFramesSteps = 1;
constexpr int kFramesTime = 2;

// Compares the whole callee name, so only an exact name selects a builtin.
bool IsName(const CScriptFrame& frame, const char* name) {
    return frame.GetCalleeName().Text() == name;
}

// Walks the operation words of an argument list, each followed by its
// operands, from argument `first` on (the id comes before them).
class WordReader {
public:
    // `first` defaults to 1 because argument 0 holds the entity id; BindEntity starts at 2, past
    // both ids.
    explicit WordReader(const CScriptFrame& frame, int first = 1) : m_frame(frame), m_next(first) {}

    // Reads and operand checks advance one shared index, so the words and operands are taken
    // strictly in argument order.
    bool AtEnd() const { return m_next >= m_frame.GetArgumentCount(); }
    // The next word; its operands follow it.
    std::string Word() { return m_frame.GetArgument(m_next++).Text(); }
    // Whether n more operands are there.
    bool Has(int n) const { return m_next + n <= m_frame.GetArgumentCount(); }
    // Each read consumes one argument; callers check Has(n) before reading n operands, so a
    // missing operand is reported as kScriptErrArgs instead of being read as an empty value.
    int Int() { return m_frame.GetArgument(m_next++).ToInt(); }
    double Double() { return m_frame.GetArgument(m_next++).ToDouble(); }
    // A colour is read as an int argument and reinterpreted as a DWORD.
    DWORD Colour() { return static_cast<DWORD>(Int()); }
    std::string Text() { return m_frame.GetArgument(m_next++).Text(); }

private:
    const CScriptFrame& m_frame;
    int m_next;
};

} // namespace

// Returns null when there is no engine or when argument i is absent; otherwise argument i is read
// as an int and looked up as an entity id. Every builtin turns a null result into
// kScriptErrFailed, so a non-null result also means that GetEngine() is non-null.
Entity* CScriptHost::ArgumentEntity(const CScriptFrame& frame, int i) const {
    GameBase* engine = GetEngine();
    if (engine == nullptr || i >= frame.GetArgumentCount())
        return nullptr;
    return engine->GetObjectManager().GetEntity(static_cast<DWORD>(frame.GetArgument(i).ToInt()));
}

// Selects a builtin by exact callee name; a name outside this set returns SCRIPT_UNKNOWN.
int CScriptHost::CallEntityBuiltin(CScriptFrame* frame) {
    if (IsName(*frame, "操作实体"))
        return OperateEntity(frame);
    if (IsName(*frame, "读取实体"))
        return ReadEntity(frame);
    if (IsName(*frame, "绑定实体"))
        return BindEntity(frame);
    if (IsName(*frame, "解除绑定"))
        return UnbindEntity(frame);
    if (IsName(*frame, "贴图"))
        return DrawOnPlane(frame);
    if (IsName(*frame, "操作图片"))
        return OperateSprite(frame);
    if (IsName(*frame, "操作平面"))
        return OperatePlane(frame);
    return SCRIPT_UNKNOWN;
}

// Applies each word to the entity as soon as it is read, e.g. (7, "坐标", 10, 20, "显示") calls
// SetPosition(10, 20), then Show(), then Refresh(). An error partway through returns at once, so
// earlier changes stay applied and Refresh is not called.
int CScriptHost::OperateEntity(CScriptFrame* frame) {
    if (frame->GetArgumentCount() < 1)
        return ReportError(frame, kScriptErrArgs);
    Entity* entity = ArgumentEntity(*frame, 0);
    if (entity == nullptr)
        return ReportError(frame, kScriptErrFailed);
    WordReader words(*frame);
    while (!words.AtEnd()) {
        std::string word = words.Word();
        // These four words share two int operands, which are read before the word is told apart.
        if (word == "坐标" || word == "位移" || word == "宽高" || word == "放缩") {
            if (!words.Has(2))
                return ReportError(frame, kScriptErrArgs);
            int a = words.Int();
            int b = words.Int();
            if (word == "坐标")
                entity->SetPosition(a, b);
            else if (word == "位移")
                entity->MoveBy(a, b);
            else if (word == "宽高")
                entity->SetSize(a, b);
            else
                entity->ResizeBy(a, b);
        } else if (word == "显示") {
            entity->Show();
        } else if (word == "隐藏") {
            entity->Hide();
        } else if (word == "半透明" || word == "角度" || word == "旋转") {
            // 半透明, 角度 and 旋转 take one floating operand: 角度 sets the angle and 旋转 adds to it.
            if (!words.Has(1))
                return ReportError(frame, kScriptErrArgs);
            double value = words.Double();
            if (word == "半透明")
                entity->SetAlpha(value);
            else if (word == "角度")
                entity->SetAngle(value);
            else
                entity->AddAngle(value);
        } else if (word == "图层" || word == "图层升降") {
            if (!words.Has(1))
                return ReportError(frame, kScriptErrArgs);
            int value = words.Int();
            if (word == "图层")
                entity->SetZ(value);
            else
                entity->AddZ(value);
        } else if (word == "绕点旋转") {
            // The pivot is read into locals in separate statements because C++ leaves the
            // evaluation order of function arguments unspecified; reading inside the call could
            // swap px and py.
            if (!words.Has(3))
                return ReportError(frame, kScriptErrArgs);
            int px = words.Int();
            int py = words.Int();
            entity->RotateAbout(px, py, words.Double());
        } else if (word == "删除") {
            // The entity is gone: later words and the refresh have nothing
            // to work on.
            GetEngine()->GetObjectManager().DestroyEntity(entity->GetId());
            // GetEngine() needs no null check here, because ArgumentEntity returned an entity.
            return SCRIPT_NEXT;
        } else {
            return ReportError(frame, kScriptErrWord);
        }
    }
    // Refresh runs once, after every word has been applied, and also runs when the call has no
    // words at all.
    entity->Refresh();
    return SCRIPT_NEXT;
}

// Collects one or more values per word, joined by commas, then replaces the frame's arguments with
// them. E.g. (7, "左边", "宽度") on an entity with left 3 and width 40 builds "3,40" and leaves the
// arguments "3" and "40". 坐标 adds two values, GetX and GetCenterY.
int CScriptHost::ReadEntity(CScriptFrame* frame) {
    if (frame->GetArgumentCount() < 1)
        return ReportError(frame, kScriptErrArgs);
    const Entity* entity = ArgumentEntity(*frame, 0);
    if (entity == nullptr)
        return ReportError(frame, kScriptErrFailed);
    std::string text;
    // Puts a comma only between values, never before the first.
    auto add = [&text](const std::string& value) {
        if (!text.empty())
            text += ",";
        text += value;
    };
    WordReader words(*frame);
    while (!words.AtEnd()) {
        std::string word = words.Word();
        if (word == "坐标") {
            add(ScriptIntText(entity->GetX()));
            add(ScriptIntText(entity->GetCenterY()));
        } else if (word == "左边") {
            add(ScriptIntText(entity->GetLeft()));
        } else if (word == "右边") {
            add(ScriptIntText(entity->GetRight()));
        } else if (word == "上边") {
            add(ScriptIntText(entity->GetTop()));
        } else if (word == "下边") {
            add(ScriptIntText(entity->GetBottom()));
        } else if (word == "宽度") {
            add(ScriptIntText(entity->GetWidth()));
        } else if (word == "高度") {
            add(ScriptIntText(entity->GetHeight()));
        } else if (word == "显示") {
            add(entity->IsVisible() != 0 ? "TRUE" : "FALSE");
        } else if (word == "半透明") {
            add(ScriptFloatText(entity->GetAlpha()));
        } else if (word == "图层") {
            add(ScriptIntText(entity->GetZ()));
        } else if (word == "角度") {
            // The angle is read from the state that GetState fills in, not through a getter.
            struct DrawState state;
            entity->GetState(&state);
            add(ScriptFloatText(state.dAngle));
        } else if (word == "老爸") {
            const Entity* parent = entity->GetParent();
            // An entity with no parent reads as id 0.
            add(ScriptUnsignedText(parent != nullptr ? parent->GetId() : 0));
        } else if (word == "类型") {
            add(ScriptUnsignedText(entity->GetKind()));
        } else if (word == "儿子") {
            // 儿子 takes an index operand; an index with no child fails the whole call, even after
            // other values were collected.
            if (!words.Has(1))
                return ReportError(frame, kScriptErrArgs);
            const Entity* child = entity->GetChild(words.Int());
            if (child == nullptr)
                return ReportError(frame, kScriptErrFailed);
            add(ScriptUnsignedText(child->GetId()));
        } else {
            return ReportError(frame, kScriptErrWord);
        }
    }
    // The id and the words are dropped here. When no word was given, the text is empty,
    // ParseArgumentList appends nothing, and the list ends empty. An error return before this
    // point leaves the arguments as they were.
    frame->ClearArguments();
    frame->ParseArgumentList(text);
    return SCRIPT_NEXT;
}

// With exactly two arguments the standard flags are used; any words replace them, starting from 0,
// e.g. (1, 2, "显示", "删除") links with 0x4 | 0x1 = 0x5.
int CScriptHost::BindEntity(CScriptFrame* frame) {
    const int count = frame->GetArgumentCount();
    if (count < 2)
        return ReportError(frame, kScriptErrArgs);
    Entity* parent = ArgumentEntity(*frame, 0);
    Entity* child = ArgumentEntity(*frame, 1);
    if (parent == nullptr || child == nullptr)
        return ReportError(frame, kScriptErrFailed);
    // A call with words does not include kStandardLink unless 标准 or a word with its bits is among
    // them.
    DWORD flags = count == 2 ? kStandardLink : 0;
    for (WordReader words(*frame, 2); !words.AtEnd();) {
        std::string word = words.Word();
        const LinkWord* found = nullptr;
        for (const LinkWord& link : kLinkWords)
            if (word == link.word)
                found = &link;
        if (found == nullptr)
            return ReportError(frame, kScriptErrWord);
        flags |= found->flags;
    }
    // The engine refuses a link that would make a cycle (the child is the
    // parent or one of its ancestors).
    if (GetEngine()->GetObjectManager().AddChild(parent, child, flags) == 0)
        return ReportError(frame, kScriptErrFailed);
    return SCRIPT_NEXT;
}

// Unlike BindEntity, it takes the ids as plain numbers and never looks the entities up. Each
// argument after the parent id is removed as a child in turn, and a call with only the parent id
// removes nothing and still succeeds.
int CScriptHost::UnbindEntity(CScriptFrame* frame) {
    const int count = frame->GetArgumentCount();
    if (count < 1)
        return ReportError(frame, kScriptErrArgs);
    DWORD parentId = static_cast<DWORD>(ArgumentInt(*frame, 0, 0));
    GameBase* engine = GetEngine();
    // A parent id of 0, including an absent or unreadable argument 0, fails.
    if (parentId == 0 || engine == nullptr)
        return ReportError(frame, kScriptErrFailed);
    // The engine logs its own error when the parent does not exist.
    for (int i = 1; i < count; i++)
        engine->GetObjectManager().RemoveChild(parentId, static_cast<DWORD>(ArgumentInt(*frame, i, 0)));
    return SCRIPT_NEXT;
}

// Shared by the 贴图 builtin and the 贴图 word of 操作平面. A negative side fails. A zero side takes the
// picture's own, e.g. width 0 and height 30 on a 64 by 48 picture draws 64 by 30.
int CScriptHost::DrawPicture(CScriptFrame* frame, Entity* plane, const std::string& name, int pictureFrame, int x,
                             int y, int width, int height) {
    ImageDesc desc;
    if (width < 0 || height < 0 || !FindPicture(GetEngine(), name, pictureFrame, &desc))
        return ReportError(frame, kScriptErrFailed);
    // The plane reads a side of 0 as its own; the script means the picture's.
    Plane::DrawImage(plane, x, y, desc, width != 0 ? width : desc.nWidth, height != 0 ? height : desc.nHeight, 0.0,
                     1.0, kKeyColour);
    return SCRIPT_NEXT;
}

// Arguments are plane id, picture name, then an optional frame, an optional x and y pair, and an
// optional width and height pair. A coordinate is read only when its whole pair is present, so (p,
// "n", 2, 10) draws frame 2 at 0, 0 and ignores the 10.
int CScriptHost::DrawOnPlane(CScriptFrame* frame) {
    const int count = frame->GetArgumentCount();
    if (count < 2)
        return ReportError(frame, kScriptErrArgs);
    Entity* plane = ArgumentEntity(*frame, 0);
    // Only a plane entity may be drawn on.
    if (plane == nullptr || plane->GetKind() != ENTITY_PLANE)
        return ReportError(frame, kScriptErrFailed);
    int pictureFrame = count >= 3 ? ArgumentInt(*frame, 2, 0) : 0;
    int x = count >= 5 ? ArgumentInt(*frame, 3, 0) : 0;
    int y = count >= 5 ? ArgumentInt(*frame, 4, 0) : 0;
    int width = count >= 7 ? ArgumentInt(*frame, 5, 0) : 0;
    int height = count >= 7 ? ArgumentInt(*frame, 6, 0) : 0;
    return DrawPicture(frame, plane, frame->GetArgument(1).Text(), pictureFrame, x, y, width, height);
}

// Takes a single word at argument 1, not a sequence of words. An unknown word returns
// SCRIPT_UNKNOWN, not kScriptErrWord as the other builtins do.
int CScriptHost::OperateSprite(CScriptFrame* frame) {
    const int count = frame->GetArgumentCount();
    if (count < 2)
        return ReportError(frame, kScriptErrArgs);
    Entity* sprite = ArgumentEntity(*frame, 0);
    if (sprite == nullptr || sprite->GetKind() != ENTITY_SPRITE)
        return ReportError(frame, kScriptErrFailed);
    std::string word = frame->GetArgument(1).Text();
    if (word == "切帧") {
        // 切帧 moves the current frame by argument 2, default 1, through ScriptAdd; 跳帧 sets argument
        // 2 as the frame, also default 1.
        Sprite::SetFrame(sprite, ScriptAdd(Sprite::GetFrame(sprite), ArgumentInt(*frame, 2, 1)));
    } else if (word == "跳帧") {
        Sprite::SetFrame(sprite, ArgumentInt(*frame, 2, 1));
    } else if (word == "载入") {
        if (count < 3)
            return ReportError(frame, kScriptErrArgs);
        ImageDesc desc;
        // The frame of the picture defaults to 0. The sprite is rebuilt from the picture's
        // resource id and source rectangle.
        if (!FindPicture(GetEngine(), frame->GetArgument(2).Text(), ArgumentInt(*frame, 3, 0), &desc))
            return ReportError(frame, kScriptErrFailed);
        Sprite::Create(sprite, desc.dwResId, desc.nSrcX, desc.nSrcY, desc.nWidth, desc.nHeight, "", kKeyColour);
        sprite->Refresh();
    } else if (word == "背景色") {
        if (count < 3)
            return ReportError(frame, kScriptErrArgs);
        Sprite::SetBackColor(sprite, static_cast<DWORD>(ArgumentInt(*frame, 2, 0)));
        sprite->Refresh();
    } else if (word == "播放") {
        // Without a mode word, 播放 uses loop mode with a count of -1. The word and its count are
        // taken only together (four or more arguments). An unrecognised word keeps the defaults
        // and ignores argument 3, while e.g. (s, "播放", "帧数", 12) gives kFramesSteps with 12.
        int mode = kFramesLoops;
        int times = -1;
        if (count >= 4) {
            std::string how = frame->GetArgument(2).Text();
            if (how == "时间" || how == "帧数" || how == "轮数") {
                mode = how == "时间" ? kFramesTime : how == "帧数" ? kFramesSteps : kFramesLoops;
                times = ArgumentInt(*frame, 3, -1);
            }
        }
        // The engine's zero result is reported as kScriptErrFailed.
        if (GetEngine()->ApplyFrames(sprite, mode, times, 0, 0, 0, nullptr, 0) == 0)
            return ReportError(frame, kScriptErrFailed);
    } else {
        return SCRIPT_UNKNOWN;
    }
    return SCRIPT_NEXT;
}

// Works like OperateEntity on a plane entity, but never calls Refresh. An error stops the words
// partway, with the earlier ones already applied.
int CScriptHost::OperatePlane(CScriptFrame* frame) {
    if (frame->GetArgumentCount() < 1)
        return ReportError(frame, kScriptErrArgs);
    Entity* plane = ArgumentEntity(*frame, 0);
    if (plane == nullptr || plane->GetKind() != ENTITY_PLANE)
        return ReportError(frame, kScriptErrFailed);
    WordReader words(*frame);
    while (!words.AtEnd()) {
        std::string word = words.Word();
        if (word == "宽高") {
            if (!words.Has(2))
                return ReportError(frame, kScriptErrArgs);
            int width = words.Int();
            int height = words.Int();
            // The size is checked before Resize, so an invalid size changes nothing and stops
            // here.
            if (!Plane::IsValidSize(width, height))
                return ReportError(frame, kScriptErrFailed);
            Plane::Resize(plane, width, height);
        } else if (word == "底色" || word == "背景色" || word == "边界色") {
            if (!words.Has(1))
                return ReportError(frame, kScriptErrArgs);
            DWORD colour = words.Colour();
            if (word == "底色")
                Plane::SetFillColor(plane, colour);
            else if (word == "背景色")
                Plane::SetBackColor(plane, colour);
            else
                Plane::DrawBorder(plane, colour);
        } else if (word == "文字") {
            // 文字 takes x, y and the text, in that order.
            if (!words.Has(3))
                return ReportError(frame, kScriptErrArgs);
            int x = words.Int();
            int y = words.Int();
            Plane::WriteText(plane, x, y, words.Text().c_str());
        } else if (word == "贴图") {
            // In the script the operands are x, y, name, frame, an order that differs from
            // DrawPicture's parameters; sizes of 0 draw the picture at its own size.
            if (!words.Has(4))
                return ReportError(frame, kScriptErrArgs);
            int x = words.Int();
            int y = words.Int();
            // The name is read into a local so that it is taken before the frame; the Int() inside
            // the call is the only read in that expression.
            std::string name = words.Text();
            int status = DrawPicture(frame, plane, name, words.Int(), x, y, 0, 0);
            // A failed draw already reported its error; its status is passed on unchanged.
            if (status != SCRIPT_NEXT)
                return status;
        } else {
            return ReportError(frame, kScriptErrWord);
        }
    }
    return SCRIPT_NEXT;
}
