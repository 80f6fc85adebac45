// The program: the start that the platform's program loader would give the
// client (command line, display, sound), then the one application object's
// own run.

#include "app/ClientProgram.h"
#include "app/MJGameAppEx.h"

int main(int argc, char** argv) { return clientprogram::Run<CMJGameAppEx>(argc, argv); }
