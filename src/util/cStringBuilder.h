#pragma once
#include <QString>
#include <QtGlobal>

// A growable text buffer: text is appended, inserted and removed in place inside one buffer
// whose spare room grows in whole chunks, so building a long text from many small pieces does
// not copy the whole text at every step. Sizes are kept in bytes (two per character) and every
// size sum is checked against the 32-bit range: an overflow raises error 6 and leaves the
// builder as it was.
class cStringBuilder {
public:
    enum Compare { BinaryCompare = 0, TextCompare = 1 };

    int Length() const { return lUsedBytes / 2; }
    int Capacity() const { return lCapacityBytes / 2; }
    int ChunkSize() const { return lChunkBytes / 2; }
    // A chunk below one character could never end the growth or trim loops: rejected with
    // error 5, the old chunk stays.
    void ChunkSize(int iChunkSize);

    QString toString() const;
    void TheString(const QString& sThis);

    void Clear();
    void AppendNL(const QString& sThis);
    void Append(const QString& sThis);
    void AppendByVal(QString sThis) { Append(sThis); }
    // Positions beyond the text, and negative ones, raise error 9 and change nothing.
    void Insert(int iIndex, const QString& sThis);
    void InsertByVal(int iIndex, QString sThis) { Insert(iIndex, sThis); }
    void Remove(int iIndex, int lLen);
    // 1-based position of the first occurrence within the text (never the spare room), or 0.
    int Find(QString sToFind, int lStartIndex = 1, Compare compare = BinaryCompare) const;
    void HeapMinimize();

private:
    // Grows the capacity by whole chunks until it holds `needBytes`.
    void ensureCapacity(qint64 needBytes);
    void resizeBuffer(qint32 newCapacityBytes);

    QString sBuffer;
    qint32 lChunkBytes = 16384;
    qint32 lUsedBytes = 0;
    qint32 lCapacityBytes = 0;
};
