/*
 * Keeps listing entries in arrival order and finds them by name or position. Adding and both
 * lookups by name go through one linear, case-insensitive scan, so filling a list costs quadratic
 * time. The lookups return references into the list, which a later Add or Clear can invalidate.
 */
#include "ftp/cDirList.h"

#include "errors/ErrorInfo.h"

namespace {
// The numbers the suite's collections raise: 457 key already present, 5 invalid argument.
constexpr int kClaveRepetida = 457;
constexpr int kArgumentoInvalido = 5;
}  // namespace

void cDirList::Add(quint32 lAttrib, const QDateTime& dtCreationTime, const QDateTime& dtLastAccessTime,
                   const QDateTime& dtLastWriteTime, qint64 lFileSize, const QString& sFilename) {
    // Checked before anything is built, so a refused duplicate leaves the list unchanged.
    if (Contains(sFilename))
        throw BuzonError(kClaveRepetida, QStringLiteral("La clave ya está asociada con un elemento de esta colección"),
                         QStringLiteral("cDirList"));
    cDirItem item;
    // Each flag is one bit of the mask: 0x11 sets ReadOnly and Directory; bits without a field
    // here are dropped.
    item.ReadOnly = lAttrib & cDirItem::kReadOnly;
    item.Hidden = lAttrib & cDirItem::kHidden;
    item.System = lAttrib & cDirItem::kSystem;
    item.Directory = lAttrib & cDirItem::kDirectory;
    item.Archive = lAttrib & cDirItem::kArchive;
    item.Normal = lAttrib & cDirItem::kNormal;
    item.Temporary = lAttrib & cDirItem::kTemporary;
    item.Compressed = lAttrib & cDirItem::kCompressed;
    item.Offline = lAttrib & cDirItem::kOffline;
    item.CreationTime = dtCreationTime;
    item.LastAccessTime = dtLastAccessTime;
    item.LastWriteTime = dtLastWriteTime;
    item.FileSize = lFileSize;
    item.Filename = sFilename;
    items_.append(item);
}

int cDirList::indexOf(const QString& clave) const {
    // Add keeps names unique apart from case, so the first match is the only one.
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].Filename.compare(clave, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

const cDirItem& cDirList::Item(const QString& clave) const {
    const int i = indexOf(clave);
    if (i < 0) throw BuzonError(kArgumentoInvalido, QStringLiteral("Llamada a procedimiento o argumento no válidos"),
                                QStringLiteral("cDirList"));
    return items_[i];
}

const cDirItem& cDirList::Item(int posicion) const {
    // With three entries, 3 reads index 2, while 0 and 4 throw; an empty list refuses every
    // position.
    if (posicion < 1 || posicion > items_.size())
        throw BuzonError(kArgumentoInvalido, QStringLiteral("Llamada a procedimiento o argumento no válidos"),
                         QStringLiteral("cDirList"));
    return items_[posicion - 1];
}
