/*
 * Wraps a litehtml element through a weak pointer, so every accessor first locks it and answers
 * empty, a zero rectangle or FALSE once the document owning it is gone. Texts go out converted
 * from the document's UTF-8 to GBK. The click walks up from the element to the nearest link and
 * triggers that link's own click handling.
 */
#include "platform/web/HtmlElement.h"

#include <cctype>

#include "platform/web/PageContainer.h"

namespace {

// An a or area tag, compared without case, counts as a link only when it carries an href
// attribute.
bool IsLink(const litehtml::element::ptr& element) {
    const char* tag = element->get_tagName();
    return tag && (litehtml::t_strcasecmp(tag, "a") == 0 || litehtml::t_strcasecmp(tag, "area") == 0) &&
           element->get_attr("href");
}

// Example: "\n  a \t b  " gives "a b". Leading blanks vanish because out is still empty, an inner
// run becomes one space, and trailing blanks are never written because a space is only added in
// front of the next non-blank character.
std::string CollapseSpaces(const std::string& text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') {
            space = true;
            continue;
        }
        if (space && !out.empty())
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

} // namespace

std::string CHtmlElement::GetTagName() const {
    auto element = m_element.lock();
    if (!element || !element->get_tagName())
        return {};
    std::string tag = element->get_tagName();
    // Each byte is cast to unsigned char first, since passing a negative char to toupper is
    // undefined.
    for (char& c : tag)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return tag;
}

std::string CHtmlElement::GetInnerText() const {
    auto element = m_element.lock();
    if (!element)
        return {};
    litehtml::tstring text;
    element->get_text(text);
    return platform::web::GbkFromUtf8(CollapseSpaces(text));
}

std::string CHtmlElement::GetAttribute(const char* name) const {
    auto element = m_element.lock();
    if (!element || !name)
        return {};
    const char* value = element->get_attr(name);
    return value ? platform::web::GbkFromUtf8(value) : std::string();
}

RECT CHtmlElement::GetRect() const {
    auto element = m_element.lock();
    if (!element)
        return RECT{0, 0, 0, 0};
    // The placement is the content box; padding and border are added back out to the border box.
    // For example, x 100 with padding 4 and border 1 gives a left edge of 95.
    const litehtml::position place = element->get_placement();
    return RECT{place.x - element->padding_left() - element->border_left(),
                place.y - element->padding_top() - element->border_top(),
                place.right() + element->padding_right() + element->border_right(),
                place.bottom() + element->padding_bottom() + element->border_bottom()};
}

// Returns TRUE whenever the element still exists, even when no link encloses it and nothing
// happens.
BOOL CHtmlElement::click() const {
    auto element = m_element.lock();
    if (!element)
        return FALSE;
    // A click on anything inside a link is a click on the link.
    for (auto at = element; at; at = at->parent())
        if (IsLink(at)) {
            // Only the first link met on the way up is clicked, so for links nested inside links
            // the innermost one wins.
            at->on_click();
            break;
        }
    return TRUE;
}
