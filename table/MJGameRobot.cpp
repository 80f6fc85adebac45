// Auto-play and the robot that plays for the player.
#include "table/MJGame.h"

#include <string>

void CMJGame::LoadRobotWeights() {}
void CMJGame::ToggleAutoPlay() {}
void CMJGame::RestartRobotSteps() {}
void CMJGameEx::RobotStep() {}
