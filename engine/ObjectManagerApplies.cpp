#include "engine/ObjectManager.h"
