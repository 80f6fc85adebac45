// The entity set of the built-in functions on real entities of the headless
// engine: operation sequences and their refresh, reading, links, drawing on
// planes, sprite frames and playing, and the errors of each.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/Entity.h"
#include "engine/ObjectManager.h"
#include "engine/Plane.h"
#include "engine/Sprite.h"
#include "tests/script/BuiltinTestSupport.h"

namespace {

using builtintest::Texts;

// Painted masks each pixel to its low 24 bits before comparing with this value, so whatever the
// top byte of a plane pixel holds never matters.
constexpr DWORD kPictureColour = 0x3366CC; // the test pictures' pixels

// Each test gets a fresh engine from BuiltinTest with the picture 三帧 registered. The helpers build
// entities, pass their ids as the first text argument, and read a plane's pixels back to find
// where a drawing landed.
class ScriptEntityBuiltinsTest : public builtintest::BuiltinTest {
protected:
    void SetUp() override {
        // The base SetUp runs first; Picture below needs the engine it creates.
        builtintest::BuiltinTest::SetUp();
        // The draw tests below expect 三帧 to paint a 4 x 3 box, and the frame tests expect it to
        // wrap after three frames.
        ASSERT_NE(Picture("三帧", 4, 3, 3), 0u);
    }

    // A hidden, refreshed 10 x 10 sprite of the three-frame picture at (0, 0).
    Entity* NewSprite() {
        // The picture is looked up by name, so this depends on SetUp having registered 三帧.
        Entity* sprite = engine->CreateSprite(1, 0, 0, engine->GetResourceManager()->FindImageIdByName("三帧"), 0,
                                              0, 10, 10, "", 0xff00ff);
        // Refresh clears the dirty flag, so every test starts from IsDirty() == 0. The operate
        // tests rely on this to tell a refreshed call from an unrefreshed one.
        if (sprite != nullptr)
            sprite->Refresh();
        // Callers assert the result is non-null before using it.
        return sprite;
    }
    // A 20 x 20 plane filled with black.
    Entity* NewPlane() { return engine->CreatePlane(1, 0, 0, 20, 20, 0, ""); }
    // Entity ids as decimal text, the form the built-ins take as arguments.
    static std::string Id(const Entity* entity) { return std::to_string(entity->GetId()); }
    // The list is taken by value and the id is put at its front, so the entity comes first and the
    // caller's list stays unchanged.
    static Texts With(const Entity* entity, Texts words) {
        words.insert(words.begin(), Id(entity));
        return words;
    }

    // Whether the plane's pixel (x, y) has the test pictures' colour.
    static bool Painted(const Entity* plane, int x, int y) {
        const PlaneRecord* record = Plane::GetRecord(plane);
        // Pixels are stored row by row: (3, 2) on a 20-wide plane is index 2 * 20 + 3 = 43.
        return (Plane::GetPixels(plane)[y * record->nWidth + x] & 0xFFFFFF) == kPictureColour;
    }
    // The painted box of a plane: its columns and rows with painted pixels.
    static RECT PaintedBox(const Entity* plane) {
        const PlaneRecord* record = Plane::GetRecord(plane);
        // The box starts inverted, with left and top at the far edge and right and bottom at -1. A
        // plane with no painted pixel therefore keeps right == -1, which the draw test checks.
        RECT box{record->nWidth, record->nHeight, -1, -1};
        for (int y = 0; y < record->nHeight; y++)
            for (int x = 0; x < record->nWidth; x++)
                if (Painted(plane, x, y)) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    // right and bottom are exclusive: painted columns 0 to 3 give left 0 and right
                    // 4, the {0, 0, 4, 3} expected for a plain draw.
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
};

TEST_F(ScriptEntityBuiltinsTest, OperateAppliesTheWordsInOrderAndRefreshesOnce) {
    Entity* e = NewSprite();
    ASSERT_NE(e, nullptr);
    // All the words go in one call: a move, then show.
    EXPECT_EQ(Call("操作实体", With(e, {"坐标", "100", "200", "显示"})), SCRIPT_NEXT) << Logs();
    EXPECT_EQ(e->GetX(), 100);
    EXPECT_EQ(e->GetCenterY(), 200);
    EXPECT_EQ(e->IsVisible(), 1);
    // The entity is refreshed once, after the last word.
    EXPECT_EQ(e->IsDirty(), 0) << "refreshed";
    // The call leaves the frame's arguments as they were, unlike 读取实体, which replaces them.
    EXPECT_EQ(Args(), With(e, {"坐标", "100", "200", "显示"})) << "the arguments stay";

    struct Case {
        Texts words;
        std::function<bool(const Entity&)> holds;
    };
    // The sprite carries over from case to case. From (100, 200), 位移 5 -10 gives (105, 190). 图层 7
    // then 图层升降 -2 gives 5. 角度 30.5 then 旋转 10 gives 40.5. 宽高 30 40 then 放缩 2 -4 adds to give 32 x
    // 36. A 90° turn of (10, 0) about the origin lands on x 0, and either sign of y is accepted.
    const Case cases[] = {
        {{"位移", "5", "-10"}, [](const Entity& x) { return x.GetX() == 105 && x.GetCenterY() == 190; }},
        {{"隐藏"}, [](const Entity& x) { return x.IsVisible() == 0; }},
        {{"半透明", "0.5"}, [](const Entity& x) { return x.GetAlpha() == 0.5; }},
        {{"图层", "7", "图层升降", "-2"}, [](const Entity& x) { return x.GetZ() == 5; }},
        {{"角度", "30.5", "旋转", "10"}, [](const Entity& x) { return x.GetAngle() == 40.5; }},
        {{"宽高", "30", "40", "放缩", "2", "-4"},
         [](const Entity& x) { return x.GetWidth() == 32 && x.GetHeight() == 36; }},
        {{"坐标", "10", "0", "角度", "0", "绕点旋转", "0", "0", "90"},
         [](const Entity& x) { return x.GetX() == 0 && (x.GetCenterY() == 10 || x.GetCenterY() == -10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        EXPECT_EQ(Call("操作实体", With(e, c.words)), SCRIPT_NEXT) << Logs();
        EXPECT_TRUE(c.holds(*e));
        EXPECT_EQ(e->IsDirty(), 0);
    }
    EXPECT_TRUE(Host().errors.empty());
}

TEST_F(ScriptEntityBuiltinsTest, OperateStopsAtAMissingOperandOrAnUnknownWordWithoutRefresh) {
    Entity* e = NewSprite();
    ASSERT_NE(e, nullptr);
    // 坐标 needs two operands. With one, the call fails before anything moves, and nothing is left
    // dirty.
    EXPECT_EQ(Call("操作实体", With(e, {"坐标", "100"})), SCRIPT_ERROR);
    EXPECT_EQ(LastError(), kScriptErrArgs);
    EXPECT_EQ(e->GetX(), 0) << "unmoved";
    EXPECT_EQ(e->IsDirty(), 0);

    // Each list starts with a valid move of 5 and ends in a bad word, so the first word must stay
    // applied.
    const std::pair<Texts, int> cases[] = {
        {{"位移", "5", "5", "坐标", "100"}, kScriptErrArgs},
        {{"位移", "5", "5", "绕点旋转", "1", "2"}, kScriptErrArgs},
        {{"位移", "5", "5", "半透明"}, kScriptErrArgs},
        {{"位移", "5", "5", "飞"}, kScriptErrWord},
    };
    for (const auto& [words, code] : cases) {
        SCOPED_TRACE(words.back());
        // Read before each case, because every case leaves the sprite 5 further right.
        const LONG x = e->GetX();
        Host().errors.clear();
        EXPECT_EQ(Call("操作实体", With(e, words)), SCRIPT_ERROR);
        EXPECT_EQ(Host().errors, std::vector<int>{code});
        EXPECT_EQ(e->GetX(), x + 5) << "the words before stay applied";
        EXPECT_EQ(e->IsDirty(), 1) << "but not refreshed";
        // A manual refresh, so the next case starts clean and its IsDirty check means something.
        e->Refresh();
    }
}

TEST_F(ScriptEntityBuiltinsTest, DeleteEndsTheCallAtOnce) {
    Entity* e = NewSprite();
    ASSERT_NE(e, nullptr);
    const DWORD id = e->GetId();
    // 删除 ends the call at once. The unknown 飞 and the operandless 坐标 after it are never read, so
    // no error is recorded.
    EXPECT_EQ(Call("操作实体", With(e, {"显示", "删除", "飞", "坐标"})), SCRIPT_NEXT);
    EXPECT_EQ(EntityById(id), nullptr);
    EXPECT_TRUE(Host().errors.empty());
}

TEST_F(ScriptEntityBuiltinsTest, MissingEntitiesAndWrongKindsFailWithCodeTen) {
    Entity* sprite = NewSprite();
    Entity* plane = NewPlane();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(plane, nullptr);
    // The failures are an unknown id, an entity of the wrong kind (a sprite given to 贴图 or 操作平面, a
    // plane given to 操作图片), and 解除绑定 with parent 0. The unknown nonzero parent in
    // UnbindDetachesEachChild instead lets the script go on.
    const std::pair<const char*, Texts> cases[] = {
        {"操作实体", {"999999", "显示"}},
        {"读取实体", {"999999", "坐标"}},
        {"绑定实体", {"999999", Id(sprite)}},
        {"绑定实体", {Id(sprite), "999999"}},
        {"解除绑定", {"0", Id(sprite)}},
        {"贴图", {"999999", "三帧"}},
        {"贴图", {Id(sprite), "三帧"}},
        {"操作图片", {"999999", "切帧"}},
        {"操作图片", {Id(plane), "切帧"}},
        {"操作平面", {"999999", "底色", "255"}},
        {"操作平面", {Id(sprite), "底色", "255"}},
    };
    for (const auto& [name, args] : cases) {
        SCOPED_TRACE(name + (" " + args[0]));
        Host().errors.clear();
        EXPECT_EQ(Call(name, args), SCRIPT_ERROR);
        EXPECT_EQ(Host().errors, std::vector<int>{kScriptErrFailed});
    }
    // With no arguments at all, every one of these built-ins reports an argument error rather than
    // a failure.
    for (const char* name : {"操作实体", "读取实体", "绑定实体", "解除绑定", "贴图", "操作图片", "操作平面"}) {
        SCOPED_TRACE(name);
        Host().errors.clear();
        EXPECT_EQ(Call(name, {}), SCRIPT_ERROR);
        EXPECT_EQ(Host().errors, std::vector<int>{kScriptErrArgs});
    }
}

TEST_F(ScriptEntityBuiltinsTest, ReadGivesTheValuesAsStringArguments) {
    Entity* e = NewSprite();
    ASSERT_NE(e, nullptr);
    // The sprite is hidden (NewSprite never shows it), so 显示 below reads FALSE.
    ASSERT_EQ(Call("操作实体", With(e, {"坐标", "50", "60", "宽高", "11", "8", "图层", "3", "半透明", "0.25",
                                        "角度", "12.5"})),
              SCRIPT_NEXT);
    // Each word adds its values to the frame's arguments in word order, and 坐标 gives two. Floats
    // come out with six decimals and booleans as TRUE or FALSE. No words leaves no arguments.
    const std::pair<Texts, Texts> cases[] = {
        {{"坐标", "宽度"}, {"50", "60", "11"}},
        {{"左边", "右边", "上边", "下边"},
         {std::to_string(e->GetLeft()), std::to_string(e->GetRight()), std::to_string(e->GetTop()),
          std::to_string(e->GetBottom())}},
        {{"高度", "图层", "显示"}, {"8", "3", "FALSE"}},
        {{"半透明", "角度"}, {"0.250000", "12.500000"}},
        {{"老爸", "类型"}, {"0", "1"}},
        {{}, {}},
    };
    for (const auto& [words, values] : cases) {
        SCOPED_TRACE(words.empty() ? "none" : words[0]);
        EXPECT_EQ(Call("读取实体", With(e, words)), SCRIPT_NEXT);
        EXPECT_EQ(Args(), values);
        // Every value is a string, even the numbers.
        for (int i = 0; i < frame.GetArgumentCount(); i++)
            EXPECT_EQ(frame.GetArgument(i).GetType(), kScriptString);
    }
    // An unknown word fails the whole read with a word error.
    EXPECT_EQ(Call("读取实体", With(e, {"坐标", "重量"})), SCRIPT_ERROR);
    EXPECT_EQ(LastError(), kScriptErrWord);
}

TEST_F(ScriptEntityBuiltinsTest, ReadChildrenAndParentsByIndex) {
    Entity* parent = NewSprite();
    Entity* a = NewSprite();
    Entity* b = NewSprite();
    ASSERT_TRUE(parent != nullptr && a != nullptr && b != nullptr);
    ASSERT_EQ(Call("绑定实体", {Id(parent), Id(a)}), SCRIPT_NEXT);
    ASSERT_EQ(Call("绑定实体", {Id(parent), Id(b)}), SCRIPT_NEXT);
    // Children are indexed in binding order: 1 is b and 0 is a, returned in the order asked.
    EXPECT_EQ(Call("读取实体", With(parent, {"儿子", "1", "儿子", "0"})), SCRIPT_NEXT);
    EXPECT_EQ(Args(), (Texts{Id(b), Id(a)}));
    EXPECT_EQ(Call("读取实体", With(b, {"老爸"})), SCRIPT_NEXT);
    EXPECT_EQ(Args(), (Texts{Id(parent)}));

    // A missing index is an argument error. Index 2, with two children, and index -1 are out of
    // range and fail.
    const std::pair<Texts, int> errors[] = {
        {{"儿子"}, kScriptErrArgs},
        {{"儿子", "2"}, kScriptErrFailed},
        {{"儿子", "-1"}, kScriptErrFailed},
    };
    for (const auto& [words, code] : errors) {
        SCOPED_TRACE(words.back());
        Host().errors.clear();
        EXPECT_EQ(Call("读取实体", With(parent, words)), SCRIPT_ERROR);
        EXPECT_EQ(Host().errors, std::vector<int>{code});
    }
}

TEST_F(ScriptEntityBuiltinsTest, BindLinksWithTheWordsFlags) {
    const std::pair<Texts, DWORD> cases[] = {
        {{}, 0x1802E},
        {{"位置"}, 0x18002},
        {{"半透明", "显示", "放缩"}, 0x4C},
        {{"刷新", "删除", "记忆显示"}, 0x1021},
        {{"全部"}, 0x1C06F},
        {{"标准", "删除"}, 0x1802F},
    };
    // A new parent and child for each case, so the link checked is always index 0 and holds only
    // that case's flags.
    for (const auto& [words, flags] : cases) {
        SCOPED_TRACE(flags);
        Entity* parent = NewSprite();
        Entity* child = NewSprite();
        ASSERT_TRUE(parent != nullptr && child != nullptr);
        Texts args{Id(parent), Id(child)};
        args.insert(args.end(), words.begin(), words.end());
        EXPECT_EQ(Call("绑定实体", args), SCRIPT_NEXT) << Logs();
        ASSERT_EQ(parent->GetChildCount(), 1u);
        EXPECT_EQ(parent->GetLink(0)->dwFlags, flags);
        EXPECT_EQ(child->GetParent(), parent);
    }
    Entity* parent = NewSprite();
    Entity* child = NewSprite();
    // An unknown word refuses the whole bind: no link is made, although the valid 位置 came first.
    // 操作实体, by contrast, keeps the words before an error.
    EXPECT_EQ(Call("绑定实体", {Id(parent), Id(child), "位置", "粘住"}), SCRIPT_ERROR);
    EXPECT_EQ(LastError(), kScriptErrWord);
    EXPECT_EQ(parent->GetChildCount(), 0u);
}

TEST_F(ScriptEntityBuiltinsTest, BindRefusesCycles) {
    Entity* a = NewSprite();
    Entity* b = NewSprite();
    Entity* c = NewSprite();
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    ASSERT_EQ(Call("绑定实体", {Id(a), Id(b)}), SCRIPT_NEXT);
    ASSERT_EQ(Call("绑定实体", {Id(b), Id(c)}), SCRIPT_NEXT);
    // With a over b over c, making a its own child, or a child of b or of c, would close a loop.
    // Each of these fails and leaves the links as they were.
    for (const Texts& args : {Texts{Id(a), Id(a)}, Texts{Id(b), Id(a)}, Texts{Id(c), Id(a)}}) {
        SCOPED_TRACE(args[0]);
        Host().errors.clear();
        EXPECT_EQ(Call("绑定实体", args), SCRIPT_ERROR);
        EXPECT_EQ(Host().errors, std::vector<int>{kScriptErrFailed});
    }
    EXPECT_EQ(a->GetChildCount(), 1u);
    EXPECT_EQ(c->GetChildCount(), 0u);
    // Moving the root still ends.
    EXPECT_EQ(Call("操作实体", With(a, {"位移", "1", "1"})), SCRIPT_NEXT);
    // A move of the root is carried through b down to c, which started at x 0.
    EXPECT_EQ(c->GetX(), 1);
}

TEST_F(ScriptEntityBuiltinsTest, UnbindDetachesEachChild) {
    Entity* parent = NewSprite();
    Entity* a = NewSprite();
    Entity* b = NewSprite();
    ASSERT_TRUE(parent != nullptr && a != nullptr && b != nullptr);
    ASSERT_EQ(Call("绑定实体", {Id(parent), Id(a)}), SCRIPT_NEXT);
    ASSERT_EQ(Call("绑定实体", {Id(parent), Id(b)}), SCRIPT_NEXT);
    // One call can detach several children.
    EXPECT_EQ(Call("解除绑定", {Id(parent), Id(a), Id(b)}), SCRIPT_NEXT);
    EXPECT_EQ(parent->GetChildCount(), 0u);
    EXPECT_EQ(a->GetParent(), nullptr);
    // A parent that does not exist: the engine logs it, the script goes on.
    EXPECT_EQ(Call("解除绑定", {"999999", Id(a)}), SCRIPT_NEXT);
}

TEST_F(ScriptEntityBuiltinsTest, DrawPutsThePictureAtItsOwnSizeUnlessGivenOne) {
    struct Case {
        Texts args; // after the plane id
        RECT box;
    };
    // A new blank plane is used for each case. The picture paints 4 x 3 at its own size: at (5, 6)
    // that is 5..9 by 6..9. With size 8 x 6 it paints 5..13 by 6..12. A 0 width keeps the own 4,
    // giving right 9. At (18, 18), 22 and 21 are clipped to the plane's 20.
    const Case cases[] = {
        {{"三帧"}, {0, 0, 4, 3}},
        {{"三帧", "1", "2"}, {0, 0, 4, 3}},             // x and y need both
        {{"三帧", "2", "5", "6"}, {5, 6, 9, 9}},        // size 0: the picture's own
        {{"三帧", "0", "5", "6", "8", "6"}, {5, 6, 13, 12}},
        {{"三帧", "0", "5", "6", "0", "6"}, {5, 6, 9, 12}}, // one side of 0
        {{"三帧", "0", "18", "18"}, {18, 18, 20, 20}},  // cut at the plane's edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size());
        Entity* plane = NewPlane();
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(Call("贴图", With(plane, c.args)), SCRIPT_NEXT) << Logs();
        RECT box = PaintedBox(plane);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
    }
    Entity* plane = NewPlane();
    // These are an unknown picture, a negative frame-position argument, and a negative height. All
    // three are refused before anything is drawn on the shared plane.
    const Texts refused[] = {{"没有的图"}, {"三帧", "-1"}, {"三帧", "0", "0", "0", "-4", "3"}};
    for (const Texts& args : refused) {
        SCOPED_TRACE(args.back());
        Host().errors.clear();
        EXPECT_EQ(Call("贴图", With(plane, args)), SCRIPT_ERROR);
        EXPECT_EQ(Host().errors, std::vector<int>{kScriptErrFailed});
    }
    EXPECT_EQ(PaintedBox(plane).right, -1) << "nothing drawn";
}

TEST_F(ScriptEntityBuiltinsTest, SpriteFramesStepJumpAndWrap) {
    Entity* s = NewSprite();
    ASSERT_NE(s, nullptr);
    // The frame carries over between cases and wraps modulo 3. 0 steps to 1, then 2, then wraps to
    // 0. 跳帧 2 gives 2, and 切帧 -1 gives 1. 跳帧 4 gives 1, since 4 wraps to 1, and 切帧 5 from 1
    // reaches 6, which wraps to 0.
    const std::pair<Texts, int> cases[] = {
        {{"切帧"}, 1}, {{"切帧", "1"}, 2}, {{"切帧"}, 0},   {{"跳帧", "2"}, 2},
        {{"切帧", "-1"}, 1}, {{"跳帧"}, 1}, {{"跳帧", "4"}, 1}, {{"切帧", "5"}, 0},
    };
    for (const auto& [words, expected] : cases) {
        SCOPED_TRACE(words[0] + (words.size() > 1 ? words[1] : ""));
        EXPECT_EQ(Call("操作图片", With(s, words)), SCRIPT_NEXT);
        EXPECT_EQ(Sprite::GetFrame(s), expected);
    }
    // An unknown word returns SCRIPT_UNKNOWN without recording an error.
    EXPECT_EQ(Call("操作图片", With(s, {"变形"})), SCRIPT_UNKNOWN) << "left to the hook and the scripts";
    EXPECT_TRUE(Host().errors.empty());
}

TEST_F(ScriptEntityBuiltinsTest, SpriteLoadsAPictureAndTakesABackColour) {
    ASSERT_NE(Picture("单帧", 6, 2), 0u);
    Entity* s = NewSprite();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Call("操作图片", With(s, {"载入", "三帧", "2"})), SCRIPT_NEXT) << Logs();
    // 6 is frame 2 times the 3-pixel frame height of 三帧.
    EXPECT_EQ(Sprite::GetRecord(s)->nSrcY, 6);
    EXPECT_EQ(Call("操作图片", With(s, {"载入", "单帧"})), SCRIPT_NEXT);
    EXPECT_EQ(Sprite::GetImage(s), engine->GetImageRecord(engine->GetResourceManager()->FindImageIdByName("单帧")));
    // Loading a picture keeps the back colour given when the sprite was created.
    EXPECT_EQ(Sprite::GetBackColor(s), 0xff00ffu);
    EXPECT_EQ(Call("操作图片", With(s, {"背景色", "255"})), SCRIPT_NEXT);
    EXPECT_EQ(Sprite::GetBackColor(s), 255u);
    // The sprite is refreshed after these image words too.
    EXPECT_EQ(s->IsDirty(), 0);

    const std::pair<Texts, int> errors[] = {
        {{"载入"}, kScriptErrArgs},
        {{"背景色"}, kScriptErrArgs},
        {{"载入", "没有的图"}, kScriptErrFailed},
        {{"载入", "三帧", "-2"}, kScriptErrFailed},
    };
    for (const auto& [words, code] : errors) {
        SCOPED_TRACE(words.back());
        Host().errors.clear();
        EXPECT_EQ(Call("操作图片", With(s, words)), SCRIPT_ERROR);
        EXPECT_EQ(Host().errors, std::vector<int>{code});
    }
    // None of the failed calls changed the colour set before them.
    EXPECT_EQ(Sprite::GetBackColor(s), 255u);
}

TEST_F(ScriptEntityBuiltinsTest, PlayModesLoopStepOrRunForATime) {
    // Three frames of 100 ms each.
    struct Case {
        Texts words;
        int runningAt;  // ms at which it still plays, -1 not looked at
        int stoppedAt;  // ms by which it has ended, 0 never
    };
    // The play starts at 0 on a fresh sprite each case. Without both a mode word and its count it
    // loops, and it still plays at 2000 ms. 帧数 2 has ended by 450 ms, 轮数 2 by 1000 ms, and 时间 250
    // plays at 150 ms but has ended by 500 ms.
    const Case cases[] = {
        {{"播放"}, 2000, 0},
        {{"播放", "轮数"}, 2000, 0},          // fewer than four arguments
        {{"播放", "跳舞", "2"}, 2000, 0},     // an unknown mode word
        {{"播放", "轮数", "2"}, -1, 1000},
        {{"播放", "帧数", "2"}, -1, 450},
        {{"播放", "时间", "250"}, 150, 500},
    };
    // Fine steps of the clock, well inside the frames' durations.
    engine->SetFrameInterval(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.back());
        Entity* s = NewSprite();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(Call("操作图片", With(s, c.words)), SCRIPT_NEXT) << Logs();
        ObjectManager& core = engine->GetObjectManager();
        if (c.runningAt >= 0) {
            RunFor(c.runningAt);
            EXPECT_TRUE(core.HasApplyOnEntity(s->GetId()));
        }
        if (c.stoppedAt != 0) {
            // Only the remaining time runs. For 时间 250 that is 150 ms already run plus 350 more,
            // to reach 500. Where runningAt is -1, max gives 0 and the whole stoppedAt runs.
            RunFor(c.stoppedAt - std::max(c.runningAt, 0));
            EXPECT_FALSE(core.HasApplyOnEntity(s->GetId()));
        }
        // Ends whatever is still playing on this sprite, so the looping cases do not keep running
        // through the later ones.
        core.StopEntityApplies(s->GetId(), 3, 1);
    }
    Entity* s = NewSprite();
    ASSERT_EQ(Call("操作图片", With(s, {"播放", "帧数", "2"})), SCRIPT_NEXT);
    RunFor(600);
    // Two steps from frame 0 reach frame 2, and the sprite stays there once the play has ended.
    EXPECT_EQ(Sprite::GetFrame(s), 2);
}

TEST_F(ScriptEntityBuiltinsTest, PlaneWordsApplyInOrder) {
    Entity* plane = NewPlane();
    ASSERT_NE(plane, nullptr);
    // The words apply left to right: the size first, so the colours and the text land on the 30 x
    // 10 plane.
    EXPECT_EQ(Call("操作平面", With(plane, {"宽高", "30", "10", "底色", "255", "边界色", "65280", "背景色", "16711680",
                                            "文字", "1", "1", "<b>字</b>"})),
              SCRIPT_NEXT)
        << Logs();
    const PlaneRecord* record = Plane::GetRecord(plane);
    EXPECT_EQ(record->nWidth, 30);
    EXPECT_EQ(record->nHeight, 10);
    EXPECT_EQ(record->dwBackColor, 16711680u);
    // Pixel 0, the top-left corner, lies on the border.
    EXPECT_EQ(Plane::GetPixels(plane)[0] & 0xFFFFFF, 0x00FF00u) << "the border";
    // Index 5 * 30 + 15 = 165 is (15, 5), inside the border.
    EXPECT_EQ(Plane::GetPixels(plane)[5 * 30 + 15] & 0xFFFFFF, 0xFF0000u) << "the fill, red as a pixel";

    // 贴图 draws at the picture's own size.
    EXPECT_EQ(Call("操作平面", With(plane, {"底色", "0", "贴图", "3", "2", "三帧", "1"})), SCRIPT_NEXT);
    RECT box = PaintedBox(plane);
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.right, 7);
    EXPECT_EQ(box.bottom, 5);
}

TEST_F(ScriptEntityBuiltinsTest, PlaneErrorsKeepTheWordsBefore) {
    Entity* plane = NewPlane();
    ASSERT_NE(plane, nullptr);
    const std::pair<Texts, int> cases[] = {
        {{"宽高", "30"}, kScriptErrArgs},
        {{"文字", "1", "1"}, kScriptErrArgs},
        {{"贴图", "1", "1", "三帧"}, kScriptErrArgs},
        {{"宽高", "0", "10"}, kScriptErrFailed},
        {{"宽高", "30", "-10"}, kScriptErrFailed},
        {{"宽高", "100000", "10"}, kScriptErrFailed},
        {{"贴图", "1", "1", "没有的图", "0"}, kScriptErrFailed},
        {{"涂鸦"}, kScriptErrWord},
    };
    for (const auto& [words, code] : cases) {
        SCOPED_TRACE(words[0] + words.back());
        Host().errors.clear();
        // Every case runs after a valid 底色 255, so the fill colour shows whether the words before
        // the failing one were kept.
        EXPECT_EQ(Call("操作平面", With(plane, [&] {
                           Texts all{"底色", "255"};
                           all.insert(all.end(), words.begin(), words.end());
                           return all;
                       }())),
                  SCRIPT_ERROR);
        EXPECT_EQ(Host().errors, std::vector<int>{code});
        EXPECT_EQ(Plane::GetRecord(plane)->dwFillColor, 255u) << "the words before stay applied";
        // The width stays 20 in every case, including the 宽高 cases that fail.
        EXPECT_EQ(Plane::GetRecord(plane)->nWidth, 20);
        // The fill goes back to 0, so the next case's 255 is its own doing.
        Plane::SetFillColor(plane, 0);
    }
}

TEST_F(ScriptEntityBuiltinsTest, AScriptDrivesEntitiesEndToEnd) {
    // Load returns 1 for the one script it read. Each line calls a built-in through the compiled
    // script.
    ASSERT_EQ(Load("脚本开始 摆放();\r\n"
                   "p = 创建平面(40, 30, 颜色(0, 0, 255), 2);\r\n"
                   "操作实体(p, 坐标, 100, 80, 显示);\r\n"
                   "读取实体(p, 坐标, 宽度);\r\n"
                   "探针();\r\n"
                   "脚本结束;"),
              1)
        << Logs();
    EXPECT_EQ(Run("摆放"), SCRIPT_DONE) << Logs();
    ASSERT_EQ(Host().probes.size(), 1u) << Logs();
    // 探针 is called without arguments yet records these three: the values 读取实体 left in the frame
    // (x, center y, width), still there at the next call.
    EXPECT_EQ(Host().probes[0].args, (Texts{"100", "80", "40"}));
}

} // namespace
