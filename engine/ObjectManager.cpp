#include "engine/ObjectManager.h"

ObjectManager::ObjectManager() = default;
ObjectManager::~ObjectManager() = default;
