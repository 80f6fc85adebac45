#pragma once
// The style sheet every page starts from: how the HTML elements look before
// the page's own styles (block and inline elements, margins of paragraphs
// and headings, lists, tables, links, form controls as plain boxes).

namespace platform::web {

const char* MasterStyleSheet();

} // namespace platform::web
