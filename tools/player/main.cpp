// The client program with a scripted player at its table: the same start as
// the shipped program, another application class.

#include "app/ClientProgram.h"
#include "tools/player/DrivenApp.h"

int main(int argc, char** argv) { return clientprogram::Run<CDrivenApp>(argc, argv); }
