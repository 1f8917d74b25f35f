#pragma once

class QUrl;

// Which addresses the downloader may fetch from and the update check may
// hand to the user: https with a host name, and plain http only to a
// loopback address when a test asks for it. Certificates are always checked
// by the network layer; nothing here relaxes that.
class ZDownloadUrlPolicy
{
public:
    static bool IsAllowed(const QUrl& url, bool loopbackHttpAllowed);

    // A redirect must lead to an allowed address and never from https down
    // to http.
    static bool IsRedirectAllowed(const QUrl& from, const QUrl& to, bool loopbackHttpAllowed);
};
