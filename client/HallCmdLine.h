#pragma once
// The command line with which the hall starts the client: one double-quoted
// string of fields separated by "|" (game, server, room, hall window, user,
// table, chair, ...). The parser is pure: the application keeps the fields and
// asks the question box when the line is refused.

#include <string>

#include "platform/win.h"

// The fields of the command line, in their order on the line.
struct HallCmdLine {
    int gameId = 0;                 // field 0
    char serverHost[32] = {};       // field 1, at most 31 characters
    int roomId = 0;                 // field 2
    HWND hallWnd = nullptr;         // field 3, the hall window's id in decimal
    int field4 = 0;                 // field 4, only written back on relaunch
    int userId = 0;                 // field 5
    int tableNo = -1;               // field 6
    int chairNo = -1;               // field 7
    int lookOn = 0;                 // field 8, 0 for a seated player
    int autoStart = 0;              // field 9, optional
    int port = 0;                   // field 11, optional; 0 becomes the default port
    char title[128] = {};           // field 10, optional, at most 127 characters

    // Fields 12-14 preset three words of the room record; each is set only
    // when the line holds it.
    int optionBits = 0;             // field 12
    int roomOptions = 0;            // field 13
    int roomWord14 = 0;             // field 14
    bool hasOptionBits = false;
    bool hasRoomOptions = false;
    bool hasRoomWord14 = false;
};

// Fewest fields the hall's line must hold; a shorter line is refused.
constexpr int HALL_CMDLINE_MIN_FIELDS = 9;
// Most fields the line is split into; the client reads the first 15.
constexpr int HALL_CMDLINE_MAX_FIELDS = 30;

// Reads a command line into out and answers the number of fields found (at
// most HALL_CMDLINE_MAX_FIELDS). Fewer than HALL_CMDLINE_MIN_FIELDS means the
// line is refused and out keeps all its values. Fields 9-14 are stored only
// when present; a port of 0 then becomes defaultPort. The line is the field
// string, quoted or not, optionally preceded by the program's path (quoted or
// not), as a relaunched client receives it. A null line counts as empty.
int ParseHallCommandLine(const char* commandLine, int defaultPort, HallCmdLine& out);

// The quoted field string with which the client starts itself again: the
// fields of cmd with looking-on 0 and auto-start 1, then the title, the port
// and the three room words given. "|" and '"' in the texts become blanks so
// that the line reads back to the same fields.
std::string BuildRelaunchCommandLine(const HallCmdLine& cmd, int optionBits, int roomOptions, int roomWord14);
