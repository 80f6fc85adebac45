/*
 * Implements litehtml's document container on the GDI layer. Layout calls create_font and
 * text_width, which measure on a private memory DC. The draw_ calls paint on the HDC litehtml
 * passes, each wrapped in BeginClip and RestoreDC so the set_clip stack and any objects they
 * select last only for that call. Pictures and imported style sheets sit in the resource table
 * keyed by resolved GBK URL. load_image and import_css add a Loading entry and fire onRequest once
 * per URL, while drawing and sizing read only entries marked Ready. UTF-8 from litehtml becomes
 * wide text for drawing and GBK for URLs, faces and the caption.
 */
#include "platform/web/PageContainer.h"

#include <algorithm>
#include <cctype>

#include "platform/base/Gbk.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/gdi/Text.h"
#include "platform/web/HttpRequest.h"

namespace platform::web {

namespace {

// The page's default font: the face every Chinese page of the platform
// expects, at the usual size of "medium".
constexpr int kDefaultFontPx = 16;
const char* const kDefaultFontUtf8 = "\xE5\xAE\x8B\xE4\xBD\x93"; // 宋体 in UTF-8

HDC DcOf(litehtml::uint_ptr hdc) {
    return reinterpret_cast<HDC>(hdc);
}

HFONT FontOf(litehtml::uint_ptr font) {
    return reinterpret_cast<HFONT>(font);
}

COLORREF ColorOf(litehtml::web_color color) {
    return RGB(color.red, color.green, color.blue);
}

RECT RectOf(const litehtml::position& pos) {
    return RECT{pos.x, pos.y, pos.x + pos.width, pos.y + pos.height};
}

// The first family of a CSS font list, without quotes; generic families and
// an empty list take the default face.
std::string FirstFamily(const char* list) {
    // A null list is treated as empty, so it ends at the default face.
    std::string text = list ? list : "";
    // Only the text before the first comma counts; with no comma, find gives npos and substr keeps
    // the whole list.
    std::string family = text.substr(0, text.find(','));
    family.erase(std::remove(family.begin(), family.end(), '"'), family.end());
    family.erase(std::remove(family.begin(), family.end(), '\''), family.end());
    const size_t first = family.find_first_not_of(" \t");
    // Trims spaces and tabs at both ends, e.g. " 'Arial' , serif" becomes "Arial"; an all-blank
    // family becomes empty.
    family = first == std::string::npos ? std::string() : family.substr(first, family.find_last_not_of(" \t") - first + 1);
    static const char* const generic[] = {"serif", "sans-serif", "monospace", "cursive", "fantasy"};
    for (const char* name : generic)
        if (GbkEqualsNoCase(family, name))
            return kDefaultFontUtf8;
    return family.empty() ? kDefaultFontUtf8 : family;
}

} // namespace

std::wstring WideFromUtf8(const char* text) {
    std::wstring out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    // Decodes one UTF-8 sequence per pass; the lead byte's top bits give how many continuation
    // bytes follow (0 to 3).
    while (*p) {
        char32_t c = *p;
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A byte that cannot start a sequence becomes one replacement character and is skipped
        // alone.
        if (extra < 0) {
            out += L'\xFFFD';
            ++p;
            continue;
        }
        // Keeps only the payload bits of the lead byte: 7 for ASCII, 5, 4 or 3 for two-, three-
        // and four-byte leads.
        c &= extra == 0 ? 0x7F : (0x3F >> extra);
        ++p;
        bool broken = false;
        for (int i = 0; i < extra; ++i, ++p) {
            // The string's terminating zero also fails this test, so a truncated sequence at the
            // end stops here and the outer loop then ends.
            if ((*p & 0xC0) != 0x80) {
                broken = true;
                break;
            }
            c = (c << 6) | (*p & 0x3F);
        }
        // A broken sequence yields one replacement character; the offending byte is not consumed
        // and is decoded again as a possible lead.
        out += broken ? L'\xFFFD' : static_cast<wchar_t>(c);
    }
    return out;
}

std::string GbkFromUtf8(const std::string& text) {
    return Utf8ToGbk(text);
}

PageContainer::PageContainer() : m_measure(CreateCompatibleDC(nullptr)) {}

PageContainer::~PageContainer() {
    DeleteDC(m_measure);
}

void PageContainer::SetViewport(int width, int height) {
    m_width = width;
    m_height = height;
}

std::string PageContainer::Resolve(const char* reference, const char* baseUrl) const {
    // A reference carrying its own non-empty base resolves against that base; otherwise against
    // the page's base set by set_base_url or SetBaseUrl.
    const std::string base = baseUrl && *baseUrl ? GbkFromUtf8(baseUrl) : m_baseUrl;
    return ResolveUrl(base, GbkFromUtf8(reference ? reference : ""));
}

litehtml::uint_ptr PageContainer::create_font(const char* faceName, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics* fm) {
    // The face is turned into GBK because the font is created with the GB2312 charset and a narrow
    // face name.
    const std::string face = GbkFromUtf8(FirstFamily(faceName));
    // A negative height asks GDI for the character height in pixels; sizes of zero or below are
    // raised to 1.
    HFONT font = CreateFont(-std::max(size, 1), 0, 0, 0, weight, italic == litehtml::fontStyleItalic,
                            (decoration & litehtml::font_decoration_underline) != 0,
                            (decoration & litehtml::font_decoration_linethrough) != 0, GB2312_CHARSET, 0, 0, 0,
                            0, face.c_str());
    if (fm) {
        // The font is measured on the private DC and the previous font put back, so that DC keeps
        // no reference to this one.
        HGDIOBJ old = SelectObject(m_measure, font);
        TEXTMETRIC metrics;
        GetTextMetrics(m_measure, &metrics);
        SelectObject(m_measure, old);
        fm->ascent = metrics.tmAscent;
        fm->descent = metrics.tmDescent;
        fm->height = metrics.tmHeight;
        // GDI gives no x-height, so half the ascent stands in for it.
        fm->x_height = metrics.tmAscent / 2;
        // Spaces are drawn when the font is underlined or struck through, so the line runs across
        // them.
        fm->draw_spaces = (decoration & (litehtml::font_decoration_underline | litehtml::font_decoration_linethrough)) != 0;
    }
    return reinterpret_cast<litehtml::uint_ptr>(font);
}

void PageContainer::delete_font(litehtml::uint_ptr font) {
    DeleteObject(FontOf(font));
}

int PageContainer::text_width(const char* text, litehtml::uint_ptr font) {
    // Measures the same wide text that draw_text outputs, so layout widths match what is painted.
    const std::wstring wide = WideFromUtf8(text);
    HGDIOBJ old = SelectObject(m_measure, FontOf(font));
    SIZE size = {0, 0};
    GetTextExtentPoint32W(m_measure, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(m_measure, old);
    return size.cx;
}

int PageContainer::BeginClip(HDC dc) const {
    // The saved state is what RestoreDC needs; every clip on the stack is intersected, so nested
    // clips narrow the area.
    const int saved = SaveDC(dc);
    for (const RECT& clip : m_clips)
        IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    return saved;
}

void PageContainer::draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr font,
                              litehtml::web_color color, const litehtml::position& pos) {
    // Fully transparent text is skipped; any other alpha is drawn opaque.
    if (color.alpha == 0)
        return;
    HDC dc = DcOf(hdc);
    const int saved = BeginClip(dc);
    const std::wstring wide = WideFromUtf8(text);
    // The font, colour and modes chosen here are left selected and undone by RestoreDC.
    SelectObject(dc, FontOf(font));
    SetTextColor(dc, ColorOf(color));
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    TextOutW(dc, pos.x, pos.y, wide.c_str(), static_cast<int>(wide.size()));
    RestoreDC(dc, saved);
}

int PageContainer::pt_to_px(int pt) const {
    // Assumes 96 pixels per inch, e.g. 12pt gives 16px and 10pt gives 13px after integer division.
    return pt * 96 / 72;
}

int PageContainer::get_default_font_size() const {
    return kDefaultFontPx;
}

const char* PageContainer::get_default_font_name() const {
    return kDefaultFontUtf8;
}

void PageContainer::FillBox(HDC dc, const RECT& box, litehtml::web_color color) const {
    // Nothing is painted for a transparent colour or an empty or inverted box.
    if (color.alpha == 0 || box.right <= box.left || box.bottom <= box.top)
        return;
    HBRUSH brush = CreateSolidBrush(ColorOf(color));
    FillRect(dc, &box, brush);
    DeleteObject(brush);
}

void PageContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    HDC dc = DcOf(hdc);
    const int saved = BeginClip(dc);
    const RECT box = RectOf(marker.pos);
    // A marker picture that has arrived replaces the drawn marker; one still loading or failed
    // falls back to the shape below.
    if (!marker.image.empty()) {
        if (const WebImage* image = ReadyImage(Resolve(marker.image.c_str(), marker.baseurl))) {
            image->Draw(dc, box);
            RestoreDC(dc, saved);
            return;
        }
    }
    HBRUSH brush = CreateSolidBrush(ColorOf(marker.color));
    HPEN pen = CreatePen(PS_SOLID, 1, ColorOf(marker.color));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // A circle gets the null brush so Ellipse draws only its outline; a disc is outlined and
    // filled with the marker colour.
    HGDIOBJ oldBrush = SelectObject(dc, marker.marker_type == litehtml::list_style_type_circle
                                            ? GetStockObject(NULL_BRUSH)
                                            : static_cast<HGDIOBJ>(brush));
    switch (marker.marker_type) {
    case litehtml::list_style_type_none:
        break;
    case litehtml::list_style_type_square:
        FillRect(dc, &box, brush);
        break;
    case litehtml::list_style_type_disc:
    case litehtml::list_style_type_circle:
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        break;
    default: {
        // Numbered lists: the number and a dot, right-aligned before the item.
        const std::wstring number = std::to_wstring(marker.index) + L".";
        SelectObject(dc, FontOf(marker.font));
        SetTextColor(dc, ColorOf(marker.color));
        SetBkMode(dc, TRANSPARENT);
        SIZE size = {0, 0};
        GetTextExtentPoint32W(dc, number.c_str(), static_cast<int>(number.size()), &size);
        TextOutW(dc, box.right - size.cx, box.bottom - size.cy, number.c_str(), static_cast<int>(number.size()));
        break;
    }
    }
    // The old pen and brush are put back before the created ones are deleted, because a selected
    // object cannot be deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    DeleteObject(brush);
    RestoreDC(dc, saved);
}

void PageContainer::load_image(const char* src, const char* baseurl, bool) {
    const std::string url = Resolve(src, baseurl);
    // Each URL is registered once, so repeated references never send a second request.
    if (url.empty() || m_resources.count(url))
        return;
    PageResource& resource = m_resources[url];
    resource.kind = ResourceKind::Image;
    // Only web URLs are fetched; any other URL is marked Failed at once, so it is never requested
    // again.
    if (!IsWebUrl(url)) {
        resource.state = PageResource::State::Failed;
        return;
    }
    // The entry stays Loading until the code that owns the resource table stores the result and
    // sets its state.
    if (onRequest)
        onRequest(url, ResourceKind::Image);
}

const WebImage* PageContainer::ReadyImage(const std::string& url) const {
    auto it = m_resources.find(url);
    if (it == m_resources.end() || it->second.state != PageResource::State::Ready || !it->second.image.IsValid())
        return nullptr;
    return &it->second.image;
}

void PageContainer::get_image_size(const char* src, const char* baseurl, litehtml::size& sz) {
    const WebImage* image = ReadyImage(Resolve(src, baseurl));
    // An image that has not arrived measures 0 by 0.
    sz.width = image ? image->Width() : 0;
    sz.height = image ? image->Height() : 0;
}

void PageContainer::DrawTiled(HDC dc, const WebImage& image, const litehtml::background_paint& bg) const {
    // A size computed by litehtml from background-size wins over the picture's own size.
    const int width = bg.image_size.width > 0 ? bg.image_size.width : image.Width();
    const int height = bg.image_size.height > 0 ? bg.image_size.height : image.Height();
    const bool repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
    const bool repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
    // A picture that does not repeat on an axis is drawn as one tile at the position on that axis.
    image.DrawTiles(dc, RectOf(bg.clip_box), bg.position_x, bg.position_y, width, height, repeatX, repeatY);
}

void PageContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    HDC dc = DcOf(hdc);
    const int saved = BeginClip(dc);
    const RECT clip = RectOf(bg.clip_box);
    // The background is limited to its clip box in addition to the clip stack.
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    FillBox(dc, clip, bg.color);
    if (!bg.image.empty()) {
        const WebImage* image = ReadyImage(Resolve(bg.image.c_str(), bg.baseurl.c_str()));
        if (image && image->Width() > 0 && image->Height() > 0)
            DrawTiled(dc, *image, bg);
    }
    RestoreDC(dc, saved);
}

void PageContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                 const litehtml::position& draw_pos, bool) {
    HDC dc = DcOf(hdc);
    const int saved = BeginClip(dc);
    const RECT box = RectOf(draw_pos);
    auto visible = [](const litehtml::border& border) {
        return border.width > 0 && border.style != litehtml::border_style_none &&
               border.style != litehtml::border_style_hidden;
    };
    // Every style is drawn solid, in the border's colour.
    if (visible(borders.top))
        FillBox(dc, RECT{box.left, box.top, box.right, box.top + borders.top.width}, borders.top.color);
    if (visible(borders.bottom))
        FillBox(dc, RECT{box.left, box.bottom - borders.bottom.width, box.right, box.bottom}, borders.bottom.color);
    if (visible(borders.left))
        FillBox(dc, RECT{box.left, box.top, box.left + borders.left.width, box.bottom}, borders.left.color);
    if (visible(borders.right))
        FillBox(dc, RECT{box.right - borders.right.width, box.top, box.right, box.bottom}, borders.right.color);
    RestoreDC(dc, saved);
}

void PageContainer::set_caption(const char* caption) {
    m_caption = GbkFromUtf8(caption ? caption : "");
}

void PageContainer::set_base_url(const char* base_url) {
    // The new base is resolved against the current one; an empty result keeps the old base.
    const std::string url = Resolve(base_url, nullptr);
    if (!url.empty())
        m_baseUrl = url;
}

void PageContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

void PageContainer::on_anchor_click(const char* url, const litehtml::element::ptr& el) {
    const char* target = el ? el->get_attr("target") : nullptr;
    // The target is the element's target attribute in GBK, or empty when there is none.
    if (onAnchorClick)
        onAnchorClick(Resolve(url, nullptr), target ? GbkFromUtf8(target) : std::string());
}

void PageContainer::set_cursor(const char* cursor) {
    m_cursor = cursor ? cursor : "auto";
}

void PageContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    bool wordStart = true;
    // Only ASCII bytes change; bytes of multi-byte UTF-8 characters are left as they are.
    for (char& c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            // Capitalize raises the first ASCII letter of the text and any letter after
            // whitespace, e.g. "hello world" becomes "Hello World", and lowers nothing.
            if (tt == litehtml::text_transform_uppercase || (tt == litehtml::text_transform_capitalize && wordStart))
                c = static_cast<char>(std::toupper(u));
            else if (tt == litehtml::text_transform_lowercase)
                c = static_cast<char>(std::tolower(u));
        }
        // A non-ASCII byte is not whitespace, so a letter right after a Chinese character is not
        // treated as starting a word.
        wordStart = std::isspace(u) != 0;
    }
}

void PageContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) {
    const std::string resolved = Resolve(url.c_str(), baseurl.c_str());
    // Until the sheet is Ready, litehtml receives empty text and the import adds no rules.
    text.clear();
    if (resolved.empty())
        return;
    auto it = m_resources.find(resolved);
    // The first reference registers the sheet and requests it, as load_image does for pictures.
    if (it == m_resources.end()) {
        PageResource& resource = m_resources[resolved];
        resource.kind = ResourceKind::StyleSheet;
        if (!IsWebUrl(resolved))
            resource.state = PageResource::State::Failed;
        else if (onRequest)
            onRequest(resolved, ResourceKind::StyleSheet);
        return;
    }
    if (it->second.state == PageResource::State::Ready) {
        text = it->second.text;
        // The base becomes the sheet's own URL, so references inside it resolve against the sheet
        // rather than the page.
        baseurl = resolved;
    }
}

void PageContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) {
    // Border radii and the valid flags are ignored; the clip is always the plain rectangle.
    m_clips.push_back(RectOf(pos));
}

void PageContainer::del_clip() {
    // An unmatched del_clip on an empty stack does nothing.
    if (!m_clips.empty())
        m_clips.pop_back();
}

void PageContainer::get_client_rect(litehtml::position& client) const {
    // The client area is the viewport from SetViewport, 0 by 0 until it is called.
    client = litehtml::position(0, 0, m_width, m_height);
}

std::shared_ptr<litehtml::element> PageContainer::create_element(const char*, const litehtml::string_map&,
                                                                  const std::shared_ptr<litehtml::document>&) {
    // Returns null for every tag, so no custom elements are supplied.
    return nullptr;
}

void PageContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    media.width = m_width;
    media.height = m_height;
    // Device size is the size of the whole screen, while width and height are the viewport.
    media.device_width = GetSystemMetrics(SM_CXSCREEN);
    media.device_height = GetSystemMetrics(SM_CYSCREEN);
    // Reports 8 bits per colour component, 256 palette entries and 96 dots per inch whatever the
    // real display is.
    media.color = 8;
    media.color_index = 256;
    media.monochrome = 0;
    media.resolution = 96;
}

void PageContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "zh";
    culture = "zh-CN";
}

} // namespace platform::web
