#pragma once
// The kind record of a reference entity (kind 1024): it draws another entity's
// draw item in its own place.

#include "platform/base/Types.h"

constexpr DWORD kReferenceRecordSize = 8;

struct ReferenceRecord {
    DWORD dwItem = 0; // the referenced entity's layer item handle
    LONG nLayer = -1; // the referenced entity's layer index (checked by the renderer)
};
