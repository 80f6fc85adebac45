#pragma once
// The names the system object's engine interface takes and returns: the
// timed behaviours' records and the classes of the areas it drives.
#include "engine/Apply.h"
#include "engine/ApplyUpdate.h"
#include "engine/ImageInfo.h"
#include "engine/ParticleEmitterRecord.h"
#include "platform/base/Types.h"

class Entity;
class Renderer;
class ResourceManager;
class CMarkupFont;
class InputController;
class ScriptHostApi;
struct AnimSequence;
struct InputState;
struct ViewInfo;

// A block of the engine's tracked memory is freed with this function (null:
// the ordinary delete).
using TrackedFreeFn = void (*)(void* block);

// Where a picture's frame lies: the resource, the frame's rectangle in the
// stacked frames, and one word the engine leaves 0.
struct ImageDesc {
    DWORD dwResId = 0;
    LONG nSrcX = 0;
    LONG nSrcY = 0;
    LONG nWidth = 0;
    LONG nHeight = 0;
    DWORD dwExtra = 0;
};
