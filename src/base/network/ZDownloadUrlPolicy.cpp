#include "base/network/ZDownloadUrlPolicy.h"

#include <QHostAddress>
#include <QString>
#include <QUrl>

bool ZDownloadUrlPolicy::IsAllowed(const QUrl& url, bool loopbackHttpAllowed)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    // Only an address literal counts as loopback: a name could resolve to
    // anything.
    return loopbackHttpAllowed && scheme == QLatin1String("http") && QHostAddress(url.host()).isLoopback();
}

bool ZDownloadUrlPolicy::IsRedirectAllowed(const QUrl& from, const QUrl& to, bool loopbackHttpAllowed)
{
    if (!IsAllowed(to, loopbackHttpAllowed))
        return false;
    const bool fromSecure = from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const bool toSecure = to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    return toSecure || !fromSecure;
}
