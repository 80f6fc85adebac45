/*
 * Saves a picture held as bottom-up rows of red, green and blue bytes as a JPEG file. The file is
 * opened first, then the whole picture is encoded into memory, top row first, and only then
 * written. A failed encode, a short write or a failed close deletes the file and reports through
 * the application's system box when one is set.
 */
#include "table/JpegFile.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "client/GameApp.h"
#include "engine/EngineLog.h"
#include "platform/base/File.h"
#include "platform/imaging/JpegWriter.h"
#include "platform/win.h"

namespace {

// The message box of a file that cannot be opened or written.
void ReportFileError(const char* format, const char* path) {
    char text[MAX_PATH + 64];
    std::snprintf(text, sizeof text, format, path);
    if (CGameApp::BoxHandlers().systemBox)
        CGameApp::BoxHandlers().systemBox(text, MB_OK);
}

} // namespace

BOOL JpegFile::SaveRgb(const char* path, const BYTE* rgb, int width, int height, int quality) {
    if (rgb == nullptr || path == nullptr || width <= 0 || height <= 0) {
        WriteLog("JPEG文件未写:没有图像数据");
        return 0;
    }
    FILE* file = platform::OpenFile(path, "wb");
    if (file == nullptr) {
        ReportFileError("JpegFile :\nCan't open %s\n", path);
        return 0;
    }
    // The rows go in top first: the last row of the buffer leads.
    const ptrdiff_t stride = static_cast<ptrdiff_t>(width) * 3;
    // With width 2 and height 3 the stride is 6, so encoding starts at byte 12 (the buffer's last
    // row) and the negative stride steps back 6 bytes for each row after it.
    const BYTE* top = rgb + stride * (height - 1);
    std::vector<uint8_t> bytes;
    std::string error;
    bool written = platform::imaging::EncodeJpeg(top, width, height, -stride, quality, bytes, &error);
    if (written)
        written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    else
        WriteLog("JPEG编码失败:%s", error.c_str());
    if (std::fclose(file) != 0)
        written = false;
    if (!written) {
        ::DeleteFile(path);
        ReportFileError("JpegFile :\nCan't write %s\n", path);
        return 0;
    }
    return 1;
}
