#pragma once
// The kind data of a release list entity (kind 512): functions called with
// their arguments, in order, when the entity's data is freed. Never drawn.

#include <vector>

#include "platform/base/Types.h"

constexpr DWORD kReleaseListRecordSize = 4;

typedef void (*ReleaseFn)(void* argument);

struct ReleaseEntry {
    DWORD dwUnused1 = 0;
    void* pArgument = nullptr;
    DWORD dwUnused2 = 0;
    ReleaseFn pfnRelease = nullptr; // null: the entry is skipped
};

struct ReleaseListData {
    std::vector<ReleaseEntry> entries;
};
