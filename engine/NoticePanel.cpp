/*
 * Fills a notice record's text and derives the notice's fade-out step and whether it gets a
 * button. SetNoticeText cuts an overlong text with the markup character walk, so that no
 * double-byte character is split.
 */
#include "engine/NoticePanel.h"

#include <cstring>

#include "engine/MarkupText.h"

void SetNoticeText(NoticeRecord* notice, const char* text) {
    if (text == nullptr) {
        notice->text[0] = '\0';
        return;
    }
    size_t length = strnlen(text, NoticeRecord::kTextSize);
    memcpy(notice->text, text, length < NoticeRecord::kTextSize ? length : NoticeRecord::kTextSize - 1);
    notice->text[NoticeRecord::kTextSize - 1] = '\0';
    if (length >= NoticeRecord::kTextSize)
        CutOnCharBoundary(notice->text, NoticeRecord::kTextSize - 1);
    else
        notice->text[length] = '\0';
}

double NoticeFadeOutStep(DWORD duration) {
    if (duration < 1000)
        return -0.1;
    // From 1 to 10 seconds the step scales with the duration: 5000 ms gives -100/5000 = -0.02.
    if (duration <= 10000)
        return -100.0 / duration;
    return -0.01;
}

bool NoticeHasButton(DWORD buttons) {
    return (buttons & NoticeRecord::kOk) != 0;
}
