#pragma once
// mciSendString with the commands the client uses for its background music:
//   open <path>              opens the file as a device named by the path;
//                            answers the device's id
//   play <path>              plays it from the start, or after "seek ... to
//                            start"; once it has played to its end it stays
//                            there until sought back
//   seek <path> to start     stops it and goes back to the start
//   status <path> mode       answers "playing" or "stopped"
//   close <path>             stops and closes it
// The path may be quoted and may hold blanks (MciCommand.h says how it is
// read). Devices play WAV, MP3 and Ogg Vorbis files; the callback window and
// "notify" are not supported.

#include "platform/base/Types.h"

typedef DWORD MCIERROR;

#define MCIERR_BASE 256
#define MCIERR_UNRECOGNIZED_KEYWORD (MCIERR_BASE + 3)
#define MCIERR_UNRECOGNIZED_COMMAND (MCIERR_BASE + 5)
#define MCIERR_INVALID_DEVICE_NAME (MCIERR_BASE + 7)
#define MCIERR_DEVICE_OPEN (MCIERR_BASE + 9)
#define MCIERR_MISSING_COMMAND_STRING (MCIERR_BASE + 11)
#define MCIERR_PARAM_OVERFLOW (MCIERR_BASE + 12)
#define MCIERR_FILE_NOT_FOUND (MCIERR_BASE + 19)
#define MCIERR_MISSING_DEVICE_NAME (MCIERR_BASE + 36)
#define MCIERR_NO_CLOSING_QUOTE (MCIERR_BASE + 38)
#define MCIERR_INVALID_FILE (MCIERR_BASE + 40)

// 0 on success. The answer goes into returnString when one is given (an
// empty text for commands without an answer); an answer that does not fit
// gives MCIERR_PARAM_OVERFLOW and an empty text, the command done all the same.
MCIERROR mciSendString(LPCSTR command, LPSTR returnString, UINT returnLength, HWND callback);

inline MCIERROR mciSendStringA(LPCSTR command, LPSTR returnString, UINT returnLength, HWND callback) {
    return mciSendString(command, returnString, returnLength, callback);
}
