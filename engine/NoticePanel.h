#pragma once
// The record that GameBase::ShowNotice fills and GameBase::BuildNoticePanel
// lays out (a game class may override the latter), and the notice's timing.
#include "platform/base/Types.h"

struct NoticeRecord {
    static constexpr int kTextSize = 1024;
    static constexpr DWORD kOk = 1;
    static constexpr DWORD kCancel = 8;

    DWORD buttons = 0;         // kOk, kCancel
    char text[kTextSize] = {}; // NUL-terminated; longer texts are cut on a character boundary
    DWORD okMsg = 0;
    DWORD cancelMsg = 0;
    DWORD target = 0;          // control id the buttons send to; 0 = the game object
    int width = 0;
    int height = 0;
    DWORD planeId = 0;         // the panel plane's entity id
    DWORD duration = 0;        // ms
};

// Copies text into the record (cut to 1023 bytes on a character boundary).
void SetNoticeText(NoticeRecord* notice, const char* text);
// The alpha step per interval of a notice's fade-out for its duration in ms.
double NoticeFadeOutStep(DWORD duration);
// Whether BuildNoticePanel gives the notice a button (only the OK bit does).
bool NoticeHasButton(DWORD buttons);
