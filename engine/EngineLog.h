#pragma once
// The engine's log: one line per call, appended to the daily file
// "Game" + yyyymmdd + ".log" in the program folder. The network library's log
// appends to the same file with its own line layout; both open and close the
// file for every line and write each line whole, so their lines interleave in
// time order without tearing.

// Formats the message (at most 1023 bytes; longer ones are cut on a character
// boundary) and appends "yyyy/mm/dd     hh:mm:ss      message\r\n". A log file
// that cannot be opened is skipped silently: there is nowhere to report it.
void WriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
