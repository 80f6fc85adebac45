#pragma once
// One element of the page a web view shows, as the view's element walk hands
// it out: its tag, inner text and attributes (GBK), its box on the page and
// a click. An element of a page that has since been left answers empty
// texts and clicks nothing.

#include <litehtml/litehtml.h>

#include <memory>
#include <string>

#include "platform/base/Types.h"

class CHtmlElement {
public:
    CHtmlElement() = default;
    explicit CHtmlElement(const litehtml::element::ptr& element) : m_element(element) {}

    bool IsValid() const { return !m_element.expired(); }
    // The tag in upper case ("A", "IMG", ...), as the browser control gives it.
    std::string GetTagName() const;
    // The text inside the element with runs of white space made one blank
    // and the ends trimmed.
    std::string GetInnerText() const;
    // The attribute's value; empty when the element has none.
    std::string GetAttribute(const char* name) const;
    // The element's border box on the page (page coordinates, not scrolled).
    RECT GetRect() const;
    // Acts as a click with the mouse: a link (the element or the link that
    // holds it) navigates its view. FALSE when the element is gone.
    BOOL click() const;

private:
    std::weak_ptr<litehtml::element> m_element;
};
