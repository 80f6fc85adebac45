#pragma once
// What the test hall tells the client: the command line's fields and the room
// snapshot's records, read from a small ini file (every key has a default, so
// that no file at all gives a table of four with the own player at chair 0).
//
// [HALL]    GameId, Server, Port, Title, Sign (the signature answered),
//           WebHosts (the platform's web hosts, "a,b": the hall writes them
//           as the allow-list of its platform folder)
// [ROOM]    RoomId, OptionBits, RoomOptions, EnterWord, Reserved, Name,
//           Location, AdvertUrl, NoticeHost, NoticePeriod, Levels ("a|b|c")
// [TABLE]   TableNo, Seats (number of [SEATn] sections used), Lookers
// [USER]    UserId, Chair, LookOn: the client's own player
// [SEATn]   UserId, Name, Nick, Level, Silver, Score, Portrait, Wins, Losses,
//           Draws, Minutes, Chair (default n)
// [LOOKERn] the same keys; Chair is the chair watched, Watch the name watched
// [JOIN]    the same keys: the looker-on sent with code 4

#include <string>
#include <vector>

#include "client/HallRecords.h"

struct HallSettings {
    int gameId = 62;
    std::string server = "127.0.0.1";
    int port = 0;
    std::string title = "测试麻将";
    std::string sign = "testsign";
    std::vector<std::string> webHosts;
    RoomRecord room;
    std::string levels;
    TableRecord table;
    int userId = 10001;
    int chair = 0;
    int lookOn = 0;
    std::vector<UserRecord> seats;
    std::vector<UserRecord> lookers;
    UserRecord joining;

    static HallSettings Load(const std::string& path);

    // The client's command line: one quoted string of 15 fields.
    std::string CommandLine(HWND hallWnd) const;
    // The room snapshot (code 1) before enciphering.
    std::vector<BYTE> Snapshot() const;
};
