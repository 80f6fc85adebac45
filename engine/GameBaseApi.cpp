#include "engine/GameBase.h"
