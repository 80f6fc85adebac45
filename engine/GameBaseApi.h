#pragma once
// The names the system object's engine interface takes and returns: the
// timed behaviours' records and the classes of the areas it drives.
#include "engine/Apply.h"
#include "engine/ApplyUpdate.h"
#include "engine/ImageInfo.h"
#include "platform/base/Types.h"

class Entity;
class Renderer;
class ResourceManager;
class CMarkupFont;
class InputController;
struct AnimSequence;
struct ImageDesc;

// A block of the engine's tracked memory is freed with this function (null:
// the ordinary delete).
using TrackedFreeFn = void (*)(void* block);
