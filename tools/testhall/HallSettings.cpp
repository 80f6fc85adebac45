/*
 * Reads the test hall's settings from an ini file through the Windows private profile calls, every
 * key with a default, and turns them into the client's command line and the room snapshot bytes.
 * Load reads the hall and room sections, then the own user, then seats, lookers and the joining
 * looker, whose defaults depend on the own user's chair and LookOn read just before.
 */
#include "tools/testhall/HallSettings.h"

#include <algorithm>
#include <cstdio>

#include "client/RoomSnapshot.h"
#include "platform/win.h"

namespace {

// An empty path skips the profile calls and returns each fallback, which is how no file gives the
// default table.
class IniReader {
public:
    explicit IniReader(std::string path) : m_path(std::move(path)) {}

    int Int(const char* section, const char* key, int fallback) const {
        if (m_path.empty())
            return fallback;
        return static_cast<int>(GetPrivateProfileInt(section, key, fallback, m_path.c_str()));
    }
    std::string Text(const char* section, const char* key, const std::string& fallback) const {
        if (m_path.empty())
            return fallback;
        char value[1024] = {};
        // A missing key yields the fallback; a value longer than the 1023 characters the buffer
        // holds is cut short.
        GetPrivateProfileString(section, key, fallback.c_str(), value, sizeof value, m_path.c_str());
        return value;
    }

private:
    std::string m_path;
};

// A person of [SEATn], [LOOKERn] or [JOIN]; the defaults make a plausible
// player named after the user id.
UserRecord ReadPerson(const IniReader& ini, const std::string& section, int defaultId, int defaultChair,
                      int lookOn, int tableNo) {
    const char* s = section.c_str();
    UserRecord r;
    r.userId = ini.Int(s, "UserId", defaultId);
    r.userName = ini.Text(s, "Name", "玩家" + std::to_string(r.userId));
    r.nickname = ini.Text(s, "Nick", "");
    r.level = ini.Int(s, "Level", 1);
    r.silver = ini.Int(s, "Silver", 5000);
    r.score = ini.Int(s, "Score", 100);
    // User 20003 gets portrait 3 by default.
    r.portrait = ini.Int(s, "Portrait", r.userId % 10);
    r.wins = ini.Int(s, "Wins", 0);
    r.losses = ini.Int(s, "Losses", 0);
    r.draws = ini.Int(s, "Draws", 0);
    r.playMinutes = ini.Int(s, "Minutes", 0);
    // Minutes 125 gives 2 hours; the integer division drops the rest.
    r.experienceHours = r.playMinutes / 60;
    r.chair = ini.Int(s, "Chair", defaultChair);
    r.lookOn = lookOn;
    r.tableNo = tableNo;
    r.watchedName = ini.Text(s, "Watch", "");
    return r;
}

} // namespace

HallSettings HallSettings::Load(const std::string& path) {
    const IniReader ini(path);
    HallSettings s;
    s.gameId = ini.Int("HALL", "GameId", s.gameId);
    s.server = ini.Text("HALL", "Server", s.server);
    s.port = ini.Int("HALL", "Port", s.port);
    s.title = ini.Text("HALL", "Title", s.title);
    s.sign = ini.Text("HALL", "Sign", s.sign);
    const std::string hosts = ini.Text("HALL", "WebHosts", "");
    // Splits on commas and skips empty pieces: "a,,b," yields a and b. When no comma remains, find
    // returns npos and min clamps it to the size, ending the loop after the last piece.
    for (size_t start = 0; start < hosts.size();) {
        const size_t comma = std::min(hosts.find(',', start), hosts.size());
        if (comma > start)
            s.webHosts.push_back(hosts.substr(start, comma - start));
        start = comma + 1;
    }

    s.room.roomId = ini.Int("ROOM", "RoomId", 3);
    s.room.optionBits = ini.Int("ROOM", "OptionBits", 0);
    s.room.roomOptions = ini.Int("ROOM", "RoomOptions", 0);
    s.room.enterWord = ini.Int("ROOM", "EnterWord", 0);
    s.room.reservedWord = ini.Int("ROOM", "Reserved", 0);
    s.room.title = ini.Text("ROOM", "Name", "新手房");
    s.room.location = ini.Text("ROOM", "Location", "测试区");
    s.room.advertUrl = ini.Text("ROOM", "AdvertUrl", "");
    s.room.noticeHost = ini.Text("ROOM", "NoticeHost", "");
    s.room.noticePeriod = ini.Int("ROOM", "NoticePeriod", 0);
    s.levels = ini.Text("ROOM", "Levels", "新手|入门|高手|大师");
    // Setting Levels to an empty value turns the level list off.
    s.room.levelListFlag = s.levels.empty() ? 0 : 1;

    s.userId = ini.Int("USER", "UserId", s.userId);
    s.chair = ini.Int("USER", "Chair", s.chair);
    s.lookOn = ini.Int("USER", "LookOn", s.lookOn);

    s.table.tableNo = ini.Int("TABLE", "TableNo", 1);
    const int seats = ini.Int("TABLE", "Seats", 4);
    // A looking-on user gets one looker by default, itself at index 0.
    const int lookers = ini.Int("TABLE", "Lookers", s.lookOn ? 1 : 0);
    // The own player is seat n = own chair unless a [SEATn] says otherwise.
    for (int i = 0; i < seats && i < 8; ++i) {
        // Seat defaults are 20000 + i except the own chair, lookers 30000 + i, the joining looker
        // 40000.
        const int defaultId = (!s.lookOn && i == s.chair) ? s.userId : 20000 + i;
        s.seats.push_back(ReadPerson(ini, "SEAT" + std::to_string(i), defaultId, i, 0, s.table.tableNo));
    }
    for (int i = 0; i < lookers && i < 64; ++i) {
        const int defaultId = (s.lookOn && i == 0) ? s.userId : 30000 + i;
        s.lookers.push_back(ReadPerson(ini, "LOOKER" + std::to_string(i), defaultId, s.chair, 1, s.table.tableNo));
    }
    s.joining = ReadPerson(ini, "JOIN", 40000, 0, 1, s.table.tableNo);
    // The counts are those of the records actually read, after the caps.
    s.table.seatCount = static_cast<int>(s.seats.size());
    s.table.lookerCount = static_cast<int>(s.lookers.size());
    return s;
}

std::string HallSettings::CommandLine(HWND hallWnd) const {
    char line[512];
    // Fields 5 and 10 are always 0; snprintf cuts a line longer than the 512-byte buffer short.
    std::snprintf(line, sizeof line, "\"%d|%s|%d|%u|%d|%d|%d|%d|%d|%d|%s|%d|%d|%d|%d\"", gameId, server.c_str(),
                  room.roomId, HwndToId(hallWnd), 0, userId, table.tableNo, chair, lookOn, 0, title.c_str(), port,
                  room.optionBits, room.roomOptions, room.reservedWord);
    return line;
}

std::vector<BYTE> HallSettings::Snapshot() const {
    // The level list keeps a terminator inside its 360 bytes.
    return EncodeRoomSnapshot(room, table, seats, lookers, levels.substr(0, HALL_LEVEL_LIST_SIZE - 1));
}
