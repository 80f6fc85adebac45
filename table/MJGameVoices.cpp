// The seats' voices: an action or a tile turned into a file of the seat's
// voice folder and played.
#include "table/MJGame.h"

#include <string>

const char* CMJGame::GetVoiceName(int) { return ""; }
std::string CMJGame::GetVoiceFolder(int) { return std::string(); }
void CMJGame::PlayVoice(int, const char*) {}
void CMJGame::PlayTileVoice(int, int) {}
