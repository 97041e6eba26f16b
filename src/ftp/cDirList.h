#pragma once
#include <QList>
#include <QString>

#include "ftp/cDirItem.h"

// The entries of one listing, in the order the server gave them, each found by its name
// regardless of case or by its 1-based position.
class cDirList {
public:
    // Throws BuzonError when an entry of that name (in any case) is already there.
    void Add(quint32 lAttrib, const QDateTime& dtCreationTime, const QDateTime& dtLastAccessTime,
             const QDateTime& dtLastWriteTime, qint64 lFileSize, const QString& sFilename);
    void Clear() { items_.clear(); }
    // Throw BuzonError for an absent name or a position outside 1..Count().
    const cDirItem& Item(const QString& clave) const;
    const cDirItem& Item(int posicion) const;
    bool Contains(const QString& clave) const { return indexOf(clave) >= 0; }
    int Count() const { return static_cast<int>(items_.size()); }

    QList<cDirItem>::const_iterator begin() const { return items_.cbegin(); }
    QList<cDirItem>::const_iterator end() const { return items_.cend(); }

private:
    int indexOf(const QString& clave) const;
    QList<cDirItem> items_;
};
