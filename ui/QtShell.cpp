/*
 * Opens a target with the desktop's default handler: text beginning with one of four schemes
 * becomes a strictly parsed URL, and anything else is resolved as a local path that must exist as
 * a file or folder. Each failure throws Error.
 */
#include "ui/QtShell.h"

#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <QDesktopServices>
#include <QUrl>

#include <cerrno>
#include <cstring>

namespace pelmorra {

bool IsWebAddress(const std::string& target)
{
    for (const char* scheme : {"http://", "https://", "ftp://", "mailto:"}) {
        const std::size_t n = std::strlen(scheme);
        if (target.size() >= n &&
            QString::fromStdString(target.substr(0, n)).compare(QString::fromLatin1(scheme), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void QtShell::open(const std::string& target)
{
    QUrl url;
    if (IsWebAddress(target)) {
        // StrictMode leaves a malformed address invalid instead of correcting it.
        url = QUrl(QString::fromStdString(target), QUrl::StrictMode);
        if (!url.isValid())
            throw Error(std::strerror(EINVAL));
    } else {
        const std::string resolved = fs::resolve(target);
        if (!fs::fileExists(resolved) && !fs::directoryExists(resolved))
            throw Error(std::strerror(ENOENT));
        url = QUrl::fromLocalFile(QString::fromStdString(resolved));
    }
    // False here means nothing took the URL.
    if (!QDesktopServices::openUrl(url))
        throw Error("No application is associated with the specified file for this operation");
}

} // namespace pelmorra
