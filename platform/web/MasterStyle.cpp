/*
 * Supplies a built-in CSS style sheet with default presentation for HTML elements. It hides the
 * head's elements, makes the block elements blocks, and gives lists, headings and paragraphs their
 * margins and sizes. Links get their colour, underline and pointer, and table, row and cell
 * elements get the display roles that lay them out as tables.
 */
#include "platform/web/MasterStyle.h"

namespace platform::web {

// Returns a raw string literal, which has static storage duration, so the pointer stays valid for
// the whole program and must not be freed. The CSS( delimiter lets the sheet hold quotes and
// parentheses unescaped. Sizes in em scale with the parent: h1 at 2em under a 16px parent is 32px,
// and its 0.67em margins are taken on its own size.
const char* MasterStyleSheet() {
    return R"CSS(
html { display: block; height: 100%; }
head, title, meta, link, style, script, base, template { display: none; }
body { display: block; margin: 8px; height: 100%; }
div, p, address, blockquote, center, dl, dd, dt, fieldset, form, frameset, frame, h1, h2, h3, h4, h5, h6,
hr, noscript, ol, ul, pre, article, aside, footer, header, nav, section, main, figure, figcaption, legend
    { display: block; }
li { display: list-item; }
p, dl, blockquote, figure { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
dd { margin-left: 40px; }
ul, ol { margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul ul, ol ul, ul ol, ol ol { margin-top: 0; margin-bottom: 0; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul { list-style-type: circle; }
h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: 0.83em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 1em 0; font-weight: bold; }
h4 { margin: 1.33em 0; font-weight: bold; }
h5 { font-size: 0.83em; margin: 1.67em 0; font-weight: bold; }
h6 { font-size: 0.67em; margin: 2.33em 0; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var, address, dfn { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
pre, code, kbd, samp, tt { font-family: monospace; }
pre { white-space: pre; margin: 1em 0; }
small { font-size: smaller; }
big { font-size: larger; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
center { text-align: center; }
hr { border: 1px inset #808080; margin: 0.5em auto; height: 0; }
a:link, a:visited, a { color: #0000EE; text-decoration: underline; cursor: pointer; }
img { display: inline-block; }
a img { border: 2px solid; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }
input, select, textarea, button { display: inline-block; border: 1px solid #7F9DB9; padding: 1px 2px; }
)CSS";
}

} // namespace platform::web
