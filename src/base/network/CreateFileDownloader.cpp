#include "base/network/CreateFileDownloader.h"

#include "base/network/IFileDownloaderQtImpl.h"

#include <QCoreApplication>

IFileDownloader* CreateFileDownloader()
{
    return new IFileDownloaderQtImpl(QCoreApplication::instance());
}
