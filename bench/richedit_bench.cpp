// The rich-edit control as the chat pane uses it: appending one formatted
// line must cost the same whatever the number of lines already shown.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/win.h"

namespace {

// What the chat display does for one line: the caret to the end, the text,
// the format of the new text, the selection hidden, the view to the end.
void AppendLine(HWND edit, const std::string& line, COLORREF color) {
    SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    CHARRANGE start;
    SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&start));
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(line.c_str()));
    CHARRANGE range;
    range.cpMin = start.cpMin;
    range.cpMax = -1;
    SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARFORMAT format;
    format.dwMask = CFM_COLOR | CFM_BOLD | CFM_SIZE | CFM_FACE | CFM_CHARSET | CFM_LINK | CFM_ITALIC | CFM_UNDERLINE;
    format.yHeight = 180;
    format.crTextColor = color;
    format.bCharSet = GB2312_CHARSET;
    SendMessage(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    SendMessage(edit, EM_HIDESELECTION, TRUE, 0);
    SendMessage(edit, WM_VSCROLL, SB_BOTTOM, 0);
}

std::string Line(int i) {
    return " 玩家" + std::to_string(i) + "说：今天的牌真不错 good game, well played " + std::to_string(i * 7) + "\r\n";
}

// A display of the chat pane's size holding `lines` lines.
HWND MakeDisplay(int lines) {
    const HWND edit = CreateWindowEx(0, RICHEDIT_CLASSA, "", WS_POPUP | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL,
                                     0, 0, 240, 300, nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < lines; ++i)
        AppendLine(edit, Line(i), static_cast<COLORREF>(i * 0x10101) & 0xFFFFFF);
    return edit;
}

// Removes the last line again so that every round starts from the same
// length (not timed).
void DropLastLine(benchmark::State& state, HWND edit, LONG length) {
    state.PauseTiming();
    CHARRANGE range;
    range.cpMin = length;
    range.cpMax = -1;
    SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
    state.ResumeTiming();
}

LONG Length(HWND edit) {
    SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    CHARRANGE end;
    SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&end));
    return end.cpMin;
}

void BM_AppendLine(benchmark::State& state) {
    const HWND edit = MakeDisplay(static_cast<int>(state.range(0)));
    const LONG length = Length(edit);
    int i = 0;
    for (auto _ : state) {
        AppendLine(edit, Line(++i), 255);
        DropLastLine(state, edit, length);
    }
    state.counters["lines"] = static_cast<double>(SendMessage(edit, EM_GETLINECOUNT, 0, 0));
    DestroyWindow(edit);
}
BENCHMARK(BM_AppendLine)->Arg(10)->Arg(1000)->Arg(10000);

// The same with the repaint that follows: only the visible lines are drawn.
void BM_AppendLineAndPaint(benchmark::State& state) {
    const HWND edit = MakeDisplay(static_cast<int>(state.range(0)));
    const LONG length = Length(edit);
    int i = 0;
    for (auto _ : state) {
        AppendLine(edit, Line(++i), 255);
        UpdateWindow(edit);
        DropLastLine(state, edit, length);
    }
    DestroyWindow(edit);
}
BENCHMARK(BM_AppendLineAndPaint)->Arg(10)->Arg(1000)->Arg(10000);

} // namespace
