#include "platform/imaging/MngReader.h"

#include <libmng.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::imaging {

namespace {

// What libmng may hold at once for one picture (its objects, rows and
// buffers); an allocation beyond it fails and so does the picture.
constexpr size_t kMngWorkBytes = 2 * kMaxPictureBytes;
// The allocations libmng may make for one picture, a bound on its work
// besides its bytes: each frame it plays takes a few, and running out ends
// the picture as an allocation failure.
constexpr size_t kMngWorkAllocations = 1u << 18;

// libmng's allocator has no context argument; the decoding thread's budgets
// are kept here while a picture is read.
thread_local size_t t_mngBytesInUse = 0;
thread_local size_t t_mngAllocations = 0;

mng_ptr MNG_DECL Allocate(mng_size_t length) {
    if (length > kMngWorkBytes - t_mngBytesInUse || t_mngAllocations >= kMngWorkAllocations)
        return nullptr;
    ++t_mngAllocations;
    void* p = std::calloc(1, length); // libmng expects zeroed memory
    if (p)
        t_mngBytesInUse += length;
    return p;
}

void MNG_DECL Free(mng_ptr p, mng_size_t length) {
    if (!p)
        return;
    std::free(p);
    t_mngBytesInUse -= std::min(length, t_mngBytesInUse);
}

// One playing of the animation: the input, the canvas libmng draws on, the
// virtual clock and the frames captured so far.
struct Session {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> canvas; // blue, green, red, alpha
    uint32_t clock = 0;
    bool drawn = false; // the canvas changed since the last frame was taken
    bool tooManyFrames = false;
    std::vector<PictureFrame> frames;
};

Session& SessionOf(mng_handle handle) {
    return *static_cast<Session*>(mng_get_userdata(handle));
}

mng_bool MNG_DECL OpenStream(mng_handle) {
    return MNG_TRUE;
}

mng_bool MNG_DECL CloseStream(mng_handle) {
    return MNG_TRUE;
}

mng_bool MNG_DECL ReadData(mng_handle handle, mng_ptr buffer, mng_uint32 length, mng_uint32p read) {
    Session& s = SessionOf(handle);
    size_t n = std::min<size_t>(length, s.size - s.pos);
    std::memcpy(buffer, s.data + s.pos, n);
    s.pos += n;
    *read = static_cast<mng_uint32>(n);
    return MNG_TRUE;
}

mng_bool MNG_DECL ProcessHeader(mng_handle handle, mng_uint32 width, mng_uint32 height) {
    Session& s = SessionOf(handle);
    if (!PictureSizeAllowed(width, height))
        return MNG_FALSE;
    s.width = width;
    s.height = height;
    s.canvas.assign(size_t(width) * height * 4, 0);
    return mng_set_canvasstyle(handle, MNG_CANVAS_BGRA8) == MNG_NOERROR ? MNG_TRUE : MNG_FALSE;
}

mng_ptr MNG_DECL CanvasLine(mng_handle handle, mng_uint32 line) {
    Session& s = SessionOf(handle);
    if (line >= s.height)
        return nullptr;
    return s.canvas.data() + size_t(line) * s.width * 4;
}

mng_bool MNG_DECL Refresh(mng_handle handle, mng_uint32, mng_uint32, mng_uint32, mng_uint32) {
    SessionOf(handle).drawn = true;
    return MNG_TRUE;
}

mng_uint32 MNG_DECL TickCount(mng_handle handle) {
    return SessionOf(handle).clock;
}

// Milliseconds to hundredths of a second, the unit of a frame's delay.
uint32_t Hundredths(uint32_t milliseconds) {
    return milliseconds / 10 + (milliseconds % 10 >= 5 ? 1 : 0);
}

// The delay of the frame being shown, from the last FRAM chunk, in
// milliseconds.
uint32_t CurrentFrameDelay(mng_handle h) {
    const uint64_t ticksPerSecond = mng_get_ticks(h);
    if (ticksPerSecond == 0)
        return 0;
    return static_cast<uint32_t>(
        std::min<uint64_t>(uint64_t(mng_get_currframdelay(h)) * 1000 / ticksPerSecond, UINT32_MAX));
}

// What was drawn since the last frame becomes a frame, shown for the FRAM
// delay (or, without one, for the wait the player asks for).
void TakeFrame(mng_handle h, uint32_t waitMilliseconds) {
    Session& s = SessionOf(h);
    if (!s.drawn)
        return;
    s.drawn = false;
    if (!PictureSizeAllowed(s.width, s.height, s.frames.size() + 1)) {
        s.tooManyFrames = true;
        return;
    }
    PictureFrame frame;
    frame.pixels = s.canvas;
    const uint32_t delay = CurrentFrameDelay(h);
    frame.delay = Hundredths(delay ? delay : waitMilliseconds);
    s.frames.push_back(std::move(frame));
}

// The animation waits after a frame. A wait with nothing drawn before it
// lengthens the frame shown.
mng_bool MNG_DECL SetTimer(mng_handle handle, mng_uint32 milliseconds) {
    Session& s = SessionOf(handle);
    if (s.drawn)
        TakeFrame(handle, milliseconds);
    else if (!s.frames.empty())
        s.frames.back().delay += Hundredths(milliseconds);
    s.clock += milliseconds;
    return s.tooManyFrames ? MNG_FALSE : MNG_TRUE;
}

struct HandleCloser {
    mng_handle handle = nullptr;
    ~HandleCloser() {
        if (handle)
            mng_cleanup(&handle);
        t_mngBytesInUse = 0;
        t_mngAllocations = 0;
    }
};

// The stream without its loop chunks (TERM, LOOP, ENDL): the picture is one
// pass of the animation, and a loop of frames that draw nothing would keep
// libmng playing inside one call for ever, waiting on no timer. A chunk cut
// short ends the walk; the rest goes as it is, for libmng to refuse.
std::vector<uint8_t> OnePassStream(const uint8_t* data, size_t size) {
    constexpr size_t kSignatureBytes = 8;
    constexpr size_t kChunkFrameBytes = 12; // length, type, checksum
    std::vector<uint8_t> out(data, data + std::min(size, kSignatureBytes));
    size_t pos = out.size();
    while (size - pos >= kChunkFrameBytes) {
        const uint32_t length = uint32_t(data[pos]) << 24 | uint32_t(data[pos + 1]) << 16 |
                                uint32_t(data[pos + 2]) << 8 | data[pos + 3];
        if (length > size - pos - kChunkFrameBytes)
            break;
        const size_t chunk = kChunkFrameBytes + length;
        const char* type = reinterpret_cast<const char*>(data + pos + 4);
        if (std::memcmp(type, "TERM", 4) != 0 && std::memcmp(type, "LOOP", 4) != 0 &&
            std::memcmp(type, "ENDL", 4) != 0)
            out.insert(out.end(), data + pos, data + pos + chunk);
        pos += chunk;
    }
    out.insert(out.end(), data + pos, data + size);
    return out;
}

bool Install(mng_handle h) {
    return mng_setcb_openstream(h, OpenStream) == MNG_NOERROR &&
           mng_setcb_closestream(h, CloseStream) == MNG_NOERROR &&
           mng_setcb_readdata(h, ReadData) == MNG_NOERROR &&
           mng_setcb_processheader(h, ProcessHeader) == MNG_NOERROR &&
           mng_setcb_getcanvasline(h, CanvasLine) == MNG_NOERROR &&
           mng_setcb_refresh(h, Refresh) == MNG_NOERROR &&
           mng_setcb_gettickcount(h, TickCount) == MNG_NOERROR &&
           mng_setcb_settimer(h, SetTimer) == MNG_NOERROR &&
           // A critical chunk whose checksum is wrong fails the picture.
           mng_set_crcmode(h, MNG_CRC_INPUT_PRESENT | MNG_CRC_ANCILLARY_DISCARD | MNG_CRC_CRITICAL_ERROR) ==
               MNG_NOERROR;
}

} // namespace

bool ReadMng(const uint8_t* data, size_t size, Picture& picture, std::string& error) {
    const std::vector<uint8_t> stream = OnePassStream(data, size);
    Session s;
    s.data = stream.data();
    s.size = stream.size();
    t_mngBytesInUse = 0;
    t_mngAllocations = 0;
    HandleCloser closer;
    closer.handle = mng_initialize(&s, Allocate, Free, MNG_NULL);
    mng_handle h = closer.handle;
    if (!h || !Install(h)) {
        error = "MNG decoder unavailable";
        return false;
    }
    if (mng_read(h) != MNG_NOERROR || s.canvas.empty()) {
        error = "MNG data truncated or corrupt";
        return false;
    }
    // One pass: the loop chunks are gone, and the play stops after the frames
    // that reading counted.
    const uint32_t passFrames = std::max<uint32_t>(mng_get_totalframes(h), 1);
    mng_retcode rc = mng_display(h);
    while (rc == MNG_NEEDTIMERWAIT && s.frames.size() < passFrames)
        rc = mng_display_resume(h);
    if (s.tooManyFrames) {
        error = "MNG has too many frames";
        return false;
    }
    if (rc != MNG_NOERROR && rc != MNG_NEEDTIMERWAIT) {
        error = "MNG data truncated or corrupt";
        return false;
    }
    TakeFrame(h, 0);
    if (s.frames.empty()) {
        error = "MNG has no image";
        return false;
    }
    bool anyTransparent = false;
    for (const PictureFrame& frame : s.frames)
        for (size_t i = 3; i < frame.pixels.size() && !anyTransparent; i += 4)
            anyTransparent = frame.pixels[i] != 255;
    picture.SetSize(s.width, s.height, 32);
    picture.SetAlphaValid(anyTransparent);
    for (PictureFrame& frame : s.frames) {
        if (anyTransparent) {
            frame.alpha.resize(frame.pixels.size() / 4);
            for (size_t i = 0; i < frame.alpha.size(); ++i)
                frame.alpha[i] = frame.pixels[i * 4 + 3];
        }
        picture.Frames().push_back(std::move(frame));
    }
    return true;
}

} // namespace platform::imaging
