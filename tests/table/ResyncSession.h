#pragma once
// A session whose resynchronisation succeeds from the given attempt on (0:
// never), counting the attempts.

#include <string>

#include "client/GameSession.h"

class CResyncSession : public CGameSession {
public:
    BOOL RequestResync(std::string& errorText) override {
        ++attempts;
        if (succeedOn != 0 && attempts >= succeedOn)
            return TRUE;
        errorText = "请求处理超时。";
        return FALSE;
    }
    int attempts = 0;
    int succeedOn = 0;
};
