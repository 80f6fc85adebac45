#pragma once
// The rendezvous folder where the processes of one user meet, and the window
// id blocks handed out there.
//
// Window ids are 32-bit and unique across every process of the user that
// uses the same folder: they are handed out in blocks of 256. The file "ids"
// in the folder holds the next free block number; a process takes a block
// with the file locked (flock, exclusive), so two processes never get the
// same block, and a crash loses at most a block, never hands one out twice
// (the number is written before the lock goes). Blocks start at id 0x10000;
// after the last block the count starts again at the first one, skipping
// every block that still has a socket, which happens only after sixteen
// million blocks.
//
// Each process that has windows listens on "<first block>.sock" in the folder
// and links each further block of its own to it ("<block>.sock", a symbolic
// link), so the owner of any id is found by its block. A process removes its
// names when it ends; the names of a crashed process go when the next process
// registers (its socket refuses connections).
//
// The folder is $QORV_IPC_DIR when set, else $XDG_RUNTIME_DIR/qorv, else
// /tmp/qorv-<uid>. It is made with mode 0700 and used only when it is a real
// folder (not a link), owned by this user and closed to everyone else.
// Internal to platform/user.

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Types.h"

namespace platform::user::ipc {

constexpr int kBlockBits = 8;
constexpr DWORD kFirstBlock = 0x10000 >> kBlockBits;
constexpr DWORD kBlockLimit = 1u << (32 - kBlockBits);

inline DWORD BlockOf(DWORD id) {
    return id >> kBlockBits;
}

// Writes a line to the layer's log (standard error, or the sink a test set).
void LogLine(const std::string& line);

class IpcFolder {
public:
    // The folder to use when nothing else is asked for.
    static std::string DefaultPath();

    // Makes the folder when it is missing and checks it; false (logged) when
    // it cannot be used.
    bool Open(const std::string& path);
    const std::string& Path() const { return m_path; }

    // The next free block, with the allocation file locked while fn(block)
    // runs (fn names the block on disk); 0 when the folder cannot hand one out.
    DWORD AllocateBlock(const std::function<bool(DWORD block)>& fn) const;
    // Removes the names of processes that no longer listen. Called with the
    // allocation file locked, so that no process is between binding its
    // socket and listening on it.
    void SweepStale() const;

    std::string SocketPath(DWORD block) const;
    // The block whose socket a block's name leads to (the owner's first
    // block), 0 when there is none.
    DWORD OwnerBlock(DWORD block) const;

private:
    DWORD TakeBlock(int fd) const;

    std::string m_path;
};

} // namespace platform::user::ipc
