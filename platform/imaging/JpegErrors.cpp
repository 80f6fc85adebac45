/*
 * Routes libjpeg's reports into a JpegErrorManager: a fatal error formats its text into message
 * and longjmps to the caller's jump buffer, while warnings are only counted and nothing is
 * printed.
 */
#include "platform/imaging/JpegErrors.h"

#include <jerror.h>

namespace platform::imaging {

namespace {

void ErrorExit(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    // Negative levels are warnings; JWRN_JPEG_EOF marks input that ended before the image did.
    if (level < 0) {
        if (cinfo->err->msg_code == JWRN_JPEG_EOF)
            manager->truncated = true;
        cinfo->err->num_warnings++;
    }
}

void OutputMessage(j_common_ptr) {}

} // namespace

jpeg_error_mgr* InstallJpegErrors(JpegErrorManager& manager) {
    jpeg_error_mgr* err = jpeg_std_error(&manager.base);
    err->error_exit = ErrorExit;
    err->emit_message = EmitMessage;
    err->output_message = OutputMessage;
    return err;
}

} // namespace platform::imaging
