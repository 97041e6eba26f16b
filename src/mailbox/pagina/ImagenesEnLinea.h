#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include "mailbox/pagina/CotasPagina.h"

// The inline pictures of a received body (the data of a data: picture written as an attribute's
// value, src="data:image/png;base64,...") set apart while the body is cleaned, and put back in
// the page written. A pasted photograph is megabytes of base64 that is neither text nor markup:
// libxml2 stops at a value past 10 MB, the cleaner checks only its header, and the pane's bound
// on text and markup must not count it, so the words after a photograph are shown.
//
// Each picture's data is replaced by a mark: a prefix drawn at random for each body (so the
// sender cannot write one) and the data's number. Marks are letters and digits, which the
// parser, the cleaner and the writer leave as they are. Only data of the characters base64 and
// percent-encoding use is set apart, so what is put back can never be read as markup.
class ImagenesEnLinea {
public:
    // `fuente` with its inline pictures' data set apart. With `acotada`, read as the pane reads
    // it: text and markup to `cota` characters, pictures to CotasPagina::kEnLinea.
    ImagenesEnLinea(const QString& fuente, bool acotada, qsizetype cota = CotasPagina::kFuente);

    // The source read, each picture's data as its mark.
    const QString& fuente() const { return marcada_; }
    // Whether the pane's bounds left part of the source out.
    bool cortada() const { return cortada_; }
    // Characters of text and markup read (what the pane's bound counts).
    qsizetype texto() const { return texto_; }
    // `texto` with every mark replaced by the data it stands for (the line breaks and tabs of
    // the data dropped, as the cleaner drops them from any source).
    QString devolver(QStringView texto) const;

private:
    QString original_;  // held, so the data's views stay valid
    QString marcada_;
    QString prefijo_;
    QList<QStringView> datos_;
    bool cortada_ = false;
    qsizetype texto_ = 0;
};
