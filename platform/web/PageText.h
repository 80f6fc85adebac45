#pragma once
// The text of a page or a style sheet as litehtml reads it (UTF-8), from the
// bytes a server sent: in the charset the content type or the page's own
// first bytes name, else UTF-8 when the bytes are UTF-8, else GBK (the
// platform's pages are Chinese).

#include <string>

namespace platform::web {

std::string PageTextAsUtf8(const std::string& contentType, std::string body);

} // namespace platform::web
