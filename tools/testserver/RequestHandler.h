#pragma once
// What the test server knows of one client, a decoded request, the answer to
// it, and the interface through which request handlers plug into the server:
// one handler per request code (the platform's requests, later a game's).

#include <string>

#include "platform/base/Types.h"

class CTestServer;

// One connected client. Its room, table and chair are learnt from its enter
// request (or from the header of its other requests until then); -1 unknown.
struct ServerClient {
    int id = 0;
    int userId = 0;
    int room = -1;
    int table = -1;
    int chair = -1;
    bool entered = false;
    bool greeted = false;

    bool AtTable(int otherRoom, int otherTable) const {
        return table >= 0 && table == otherTable && room == otherRoom;
    }
};

struct ServerRequest {
    INT requestId = 0;
    bool wantsReply = false;
    DWORD code = 0;
    std::string data;
};

struct ServerReply {
    bool send = true; // false: no reply, also when the client waits for one
    DWORD code = 10;
    std::string data;
};

class IRequestHandler {
public:
    virtual ~IRequestHandler() = default;
    // Fills the reply (set up as code 10 without data, sent only when the
    // client waits for it) and may push notifications through the server.
    virtual void OnRequest(CTestServer& server, ServerClient& client, const ServerRequest& request,
                           ServerReply& reply) = 0;
};
