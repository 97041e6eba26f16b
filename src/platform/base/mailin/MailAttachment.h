#pragma once
#include <QByteArray>
#include <QString>

#include "errors/ErrorInfo.h"

// One attachment of a received message, already decoded. Its file name is reduced to a plain
// name when the attachment is made, so whatever the sender wrote ("../../x", "/etc/x", a name
// with a line break) can only ever name a file inside the folder it is saved to.
class MailAttachment {
public:
    // The numbers are the mail client's attachment types the intake tests for: a file sent with
    // the message (also an inline image of an HTML body), or a whole message attached to it.
    enum class Kind { ByValue = 1, EmbeddedItem = 5 };

    MailAttachment() = default;
    MailAttachment(Kind kind, const QString& fileName, QString contentType, QString contentId,
                   bool isInline, QByteArray data);

    Kind kind() const { return kind_; }
    QString fileName() const { return fileName_; }       // always a plain name, never empty
    QString contentType() const { return contentType_; } // "image/png", "application/pdf"...
    QString contentId() const { return contentId_; }     // without "<>"; what "cid:" links name
    bool isInline() const { return inline_; }            // shown inside the HTML body
    const QByteArray& data() const { return data_; }
    qint64 size() const { return data_.size(); }

    // When the written file is forced to the disk: at once, or by one syncFolder() for many.
    enum class Sync { Now, Later };
    // Who may read what is saved: this user alone (files 0600 in folders 0700), or whoever the
    // folder's own rules and the user's umask let (a folder shared with other workstations).
    enum class Access { Private, Shared };

    // Writes the attachment into `folder` (created when missing) as `name`, or as fileName()
    // when `name` is empty; `name` is reduced to a plain name too. An existing file of that name
    // is replaced whole, never left half written, as the mail client's save does. Returns the
    // full path, or "" with `error` set: its text says in Spanish what failed, where, and why
    // ("no queda espacio en el disco").
    QString saveTo(const QString& folder, const QString& name = QString(), ErrorInfo* error = nullptr,
                   Sync sync = Sync::Now, Access access = Access::Shared) const;

    // Private for a folder of this user on a local disk; Shared for one that belongs to someone
    // else or lives on a network file system, whose own rules decide who reads it.
    static Access accessFor(const QString& root);

    // Removes what a program that died while saving into `folder` left there half written:
    // called once before the files of a folder are saved again (not by saveTo, which would
    // read the whole folder for every file).
    static void removePartials(const QString& folder);

    // Forces everything written on the file system of `folder` to the disk: after saving many
    // attachments with Sync::Later, one call instead of one per file. False when it failed.
    static bool syncFolder(const QString& folder);

    void setFileName(const QString& name) { fileName_ = plainFileName(name); }

    // The last part of a path-like name, without control or format characters (nor a lone half
    // of a surrogate pair: a character beyond U+FFFF, an emoji, stays), characters Windows
    // refuses in names, surrounding blanks, leading dots or trailing dots; at most 255 bytes in
    // UTF-8. "adjunto" when nothing is left.
    static QString plainFileName(const QString& name);
    // `plainName` numbered for a second, third... file of the same name: "foto (2).jpg". The
    // stem is cut so that the number and a short extension always survive the 255-byte limit;
    // the result is a plain name (plainFileName leaves it as it is).
    static QString numberedName(const QString& plainName, int n);

private:
    Kind kind_ = Kind::ByValue;
    QString fileName_ = QStringLiteral("adjunto");
    QString contentType_;
    QString contentId_;
    bool inline_ = false;
    QByteArray data_;
};
