// Link schemes: recognising them, turning them into web addresses and
// appending queries.

#include <gtest/gtest.h>

#include "client/LinkScheme.h"

// Each scheme prefix matches in any letter case and needs its colon. about:blank must match the
// whole string, since a fragment defeats it. Only http counts as http, not https.
TEST(LinkScheme, RecognisesEachScheme) {
    struct Case {
        const char* url;
        BOOL old, isNew, blank, http, app;
    };
    const Case cases[] = {
        {"kweold://www.qorv.example/box", TRUE, FALSE, FALSE, FALSE, FALSE},
        {"KweOld:x", TRUE, FALSE, FALSE, FALSE, FALSE},
        {"kwenew://www.qorv.example/", FALSE, TRUE, FALSE, FALSE, FALSE},
        {"KWENEW:", FALSE, TRUE, FALSE, FALSE, FALSE},
        {"kweapp:start", FALSE, FALSE, FALSE, FALSE, TRUE},
        {"about:blank", FALSE, FALSE, TRUE, FALSE, FALSE},
        {"ABOUT:BLANK", FALSE, FALSE, TRUE, FALSE, FALSE},
        {"about:blank#top", FALSE, FALSE, FALSE, FALSE, FALSE},
        {"http://www.qorv.example/", FALSE, FALSE, FALSE, TRUE, FALSE},
        {"https://www.qorv.example/", FALSE, FALSE, FALSE, FALSE, FALSE},
        {"kweold", FALSE, FALSE, FALSE, FALSE, FALSE},
        {"", FALSE, FALSE, FALSE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        CLinkScheme scheme(c.url, nullptr);
        EXPECT_EQ(scheme.IsOld(), c.old) << c.url;
        EXPECT_EQ(scheme.IsNew(), c.isNew) << c.url;
        EXPECT_EQ(scheme.IsBlank(), c.blank) << c.url;
        EXPECT_EQ(scheme.IsHttp(), c.http) << c.url;
        EXPECT_EQ(scheme.IsApp(), c.app) << c.url;
        // Without an owner control nothing can be posted, so nothing is taken.
        EXPECT_FALSE(scheme.Handle()) << c.url;
    }
    // A null URL reads back as an empty string.
    CLinkScheme none(nullptr, nullptr);
    EXPECT_EQ(none.GetUrl(), "");
}

TEST(LinkScheme, ToHttpReplacesTheScheme) {
    // Everything up to and including the first colon becomes "http:". With no colon, the whole
    // string is replaced by "http", as "no-colon" shows.
    const std::pair<const char*, const char*> cases[] = {
        {"kweold://www.qorv.example/box?a=1", "http://www.qorv.example/box?a=1"},
        {"kwenew://www.qorv.example/", "http://www.qorv.example/"},
        {"https://x.example/a:b", "http://x.example/a:b"},
        {"kweapp:", "http:"},
        {":rest", "http:rest"},
        {"no-colon", "http"},
        {"", "http"},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(CLinkScheme(url, nullptr).ToHttp(), expected) << url;
}

TEST(LinkScheme, AppendQuery) {
    // The separator is '&' once the URL has a '?', and '?' otherwise. An empty query leaves the
    // URL as it was. A trailing '?' still gets '&', giving "?&".
    EXPECT_EQ(CLinkScheme::AppendQuery("http://a.example/p", "uid=5"), "http://a.example/p?uid=5");
    EXPECT_EQ(CLinkScheme::AppendQuery("http://a.example/p?x=1", "uid=5"), "http://a.example/p?x=1&uid=5");
    EXPECT_EQ(CLinkScheme::AppendQuery("http://a.example/p?", "uid=5"), "http://a.example/p?&uid=5");
    EXPECT_EQ(CLinkScheme::AppendQuery("http://a.example/p", ""), "http://a.example/p");
    EXPECT_EQ(CLinkScheme::AppendQuery("", "uid=5"), "?uid=5");
}
