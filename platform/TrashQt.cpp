// The desktop's trash: the freedesktop.org trash, as QtCore implements it (the
// home trash for files on the home's file system, a trash at the top of any other one).
#include <QFile>
#include <QString>

#include <string>

namespace pelmorra::fs {

bool moveIntoTrash(const std::string& path)
{
    return QFile::moveToTrash(QString::fromStdString(path));
}

} // namespace pelmorra::fs
