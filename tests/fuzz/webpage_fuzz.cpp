// A web page from arbitrary bytes: its text read in whatever charset it
// claims, parsed, laid out at two widths and drawn, through the same
// container the web view uses. Nothing may touch memory it does not own.

#include <litehtml/litehtml.h>

#include "platform/win.h"
#include "platform/web/MasterStyle.h"
#include "platform/web/PageContainer.h"
#include "platform/web/PageText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static litehtml::context* context = [] {
        auto* made = new litehtml::context;
        made->load_master_stylesheet(platform::web::MasterStyleSheet());
        return made;
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = platform::web::PageTextAsUtf8("text/html", bytes);
    platform::web::PageContainer container;
    container.SetBaseUrl("http://127.0.0.1/page.html");
    container.SetViewport(200, 150);
    auto document = litehtml::document::createFromUTF8(text.c_str(), &container, context);
    if (!document)
        return 0;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(200, 150, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int width : {200, 37}) {
        document->render(width);
        litehtml::position clip(0, 0, 200, 150);
        document->draw(reinterpret_cast<litehtml::uint_ptr>(dc), 0, 0, &clip);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    document.reset();
    return 0;
}
