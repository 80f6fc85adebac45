#include "engine/GameBase.h"

int GameBase::BuildNoticePanel(NoticeRecord*) {
    return 0;
}
