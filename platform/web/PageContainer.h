#pragma once
// The bridge between litehtml and our drawing layer: fonts, text, pictures,
// backgrounds, borders and list markers of a laid-out page are drawn with
// the GDI calls on the device context litehtml is given; the pictures and
// style sheets a page names come from the page's resource table, and a
// missing one is asked for through the request callback (the view fetches
// it and lays the page out again when it arrives). Texts from litehtml are
// UTF-8.

#include <litehtml/litehtml.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/web/WebImage.h"

namespace platform::web {

enum class ResourceKind { Image, StyleSheet };

struct PageResource {
    enum class State { Loading, Ready, Failed };
    ResourceKind kind = ResourceKind::Image;
    State state = State::Loading;
    WebImage image;
    std::string text;
};

class PageContainer : public litehtml::document_container {
public:
    PageContainer();
    ~PageContainer();
    PageContainer(const PageContainer&) = delete;
    PageContainer& operator=(const PageContainer&) = delete;

    std::function<void(const std::string& url, ResourceKind kind)> onRequest;
    // The link's URL (GBK, resolved) and its target frame ("_blank", ...).
    std::function<void(const std::string& url, const std::string& target)> onAnchorClick;

    void SetBaseUrl(const std::string& url) { m_baseUrl = url; }
    const std::string& BaseUrl() const { return m_baseUrl; }
    const std::string& Caption() const { return m_caption; }
    const std::string& CursorName() const { return m_cursor; }
    void SetViewport(int width, int height);
    std::map<std::string, PageResource>& Resources() { return m_resources; }
    // The URL of a reference of the page (UTF-8) against its base, in GBK.
    std::string Resolve(const char* reference, const char* baseUrl) const;

    // litehtml's calls.
    litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr font) override;
    int text_width(const char* text, litehtml::uint_ptr font) override;
    void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr font, litehtml::web_color color,
                   const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const char* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const char* src, const char* baseurl, bool redraw_on_ready) override;
    void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const char* caption) override;
    void set_base_url(const char* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const char* url, const litehtml::element::ptr& el) override;
    void set_cursor(const char* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const char* tag_name, const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    // The picture of a URL when it has arrived.
    const WebImage* ReadyImage(const std::string& url) const;
    void FillBox(HDC dc, const RECT& box, litehtml::web_color color) const;
    void DrawTiled(HDC dc, const WebImage& image, const litehtml::background_paint& bg) const;
    // Applies the clip stack of set_clip for one drawing call.
    int BeginClip(HDC dc) const;

    HDC m_measure = nullptr;
    std::string m_baseUrl;
    std::string m_caption;
    std::string m_cursor = "auto";
    int m_width = 0;
    int m_height = 0;
    std::vector<RECT> m_clips;
    std::map<std::string, PageResource> m_resources;
};

// Text conversions of the bridge.
std::wstring WideFromUtf8(const char* text);
std::string GbkFromUtf8(const std::string& text);

} // namespace platform::web
