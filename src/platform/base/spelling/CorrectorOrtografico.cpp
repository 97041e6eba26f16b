/*
 * Checks words against a hunspell dictionary held open for the object's lifetime. Opening settles
 * the dictionary and its encoding once; both queries then convert the word to that encoding, and
 * suggestions are converted back. The constructor is private and abrir() returns only objects with
 * an open handle, so the queries use it untested.
 */
#include "spelling/CorrectorOrtografico.h"

#include <QFile>
#include <QFileInfo>
#include <hunspell/hunspell.h>

struct CorrectorOrtografico::Datos {
    Hunhandle* h = nullptr;
    bool utf8 = true;  // else the dictionary's words are Latin-1
    // The handle is null when opening failed and abrir() drops the object.
    ~Datos() {
        if (h) Hunspell_destroy(h);
    }
    QByteArray bytes(const QString& palabra) const { return utf8 ? palabra.toUtf8() : palabra.toLatin1(); }
    QString texto(const char* s) const { return utf8 ? QString::fromUtf8(s) : QString::fromLatin1(s); }
};

std::unique_ptr<CorrectorOrtografico> CorrectorOrtografico::abrir() {
    QString carpeta = qEnvironmentVariable("BUZON_DICCIONARIOS");
    if (carpeta.isEmpty()) carpeta = QStringLiteral("/usr/share/hunspell");
    for (const char* idioma : {"es_AR", "es_ES", "es"}) {
        const QString base = carpeta + QLatin1Char('/') + QLatin1String(idioma);
        // Both files are required: with es_AR.aff but no es_AR.dic, the search moves on to es_ES.
        if (!QFileInfo(base + QStringLiteral(".aff")).isFile() || !QFileInfo(base + QStringLiteral(".dic")).isFile()) continue;
        std::unique_ptr<CorrectorOrtografico> c(new CorrectorOrtografico);
        c->d_ = std::make_unique<Datos>();
        // The encoded names are temporaries that live until the call ends, so the pointers must
        // not be kept in variables.
        c->d_->h = Hunspell_create(QFile::encodeName(base + QStringLiteral(".aff")).constData(),
                                   QFile::encodeName(base + QStringLiteral(".dic")).constData());
        if (!c->d_->h) continue;
        const char* codificacion = Hunspell_get_dic_encoding(c->d_->h);
        c->d_->utf8 = codificacion && QByteArray(codificacion).compare("UTF-8", Qt::CaseInsensitive) == 0;
        return c;
    }
    return nullptr;
}

// Defined here because unique_ptr needs the complete Datos to delete it.
CorrectorOrtografico::~CorrectorOrtografico() = default;

bool CorrectorOrtografico::correcta(const QString& palabra) const {
    return Hunspell_spell(d_->h, d_->bytes(palabra).constData()) != 0;
}

QStringList CorrectorOrtografico::sugerencias(const QString& palabra) const {
    char** lista = nullptr;
    const int n = Hunspell_suggest(d_->h, &lista, d_->bytes(palabra).constData());
    QStringList out;
    for (int i = 0; i < n; ++i) out << d_->texto(lista[i]);
    // The list is hunspell's memory; its strings were copied into `out` above, before this frees
    // them.
    if (lista) Hunspell_free_list(d_->h, &lista, n);
    return out;
}
