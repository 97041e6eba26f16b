#pragma once
#include <QHash>
#include <QString>

class ImagenesEnLinea;

// The pictures a page given to the browser engine may name, decided when the page is made (off
// the window's thread). The engine's browser side runs on the window's thread and every
// request costs it, and a picture costs the engine its pixels, not its bytes; so the page names
// only files that exist in the message's folder and inline data pictures, each file by one name
// however it is spelled (UrlLeida::nombreEnCarpeta; a query or fragment dropped: "foto.png?1" ..
// "foto.png?2000", "./foto.png" and ".//foto.png" are one request), and only pictures whose
// header gives a size within CotasPagina's pixel bounds (PixelesImagen), up to its count of
// files. Anything else is left out as a remote picture is.
class ReferenciasPagina {
public:
    // `carpeta`: the message's folder ("" when it has none: no file is named then); `enLinea`:
    // the body's inline pictures, whose marks the sources hold; `avisar`: whether the pictures
    // left out get the text shown in their place (the pane's page, not the editor's).
    ReferenciasPagina(const QString& carpeta, const ImagenesEnLinea& enLinea, bool avisar = true);

    // The source the page names for `valor`, a source the cleaner admits (cid:, an inline data
    // picture or a name inside the folder, as the page will hold it): the same inline picture, the
    // file's one name, percent-encoded (a "cid:" naming its part's file by the name before its
    // "@", as the intake saves it); "" to leave the picture out.
    // When the picture is one of the message's own left out by its format or by the page's
    // bounds, `aviso` gets the text the pane shows in its place (CotasPagina::avisoImagen); else "".
    QString fuente(const QString& valor, QString* aviso = nullptr);

    // The pixels a picture takes decoded (PixelesImagen::de): -1 when the header cannot be read or
    // the picture is in none of the formats a page may show.
    static qint64 pixeles(const QByteArray& imagen);
    static qint64 pixelesArchivo(const QString& ruta);
    // The bytes of an inline picture's data as the engine reads them ("" when it cannot).
    static QByteArray datosEnLinea(const QString& datos, bool base64);

private:
    // What the page names for a source ("" when left out), and the text shown in its place.
    struct Juicio {
        QString fuente;
        QString aviso;
    };
    // Whether a picture of these pixels (those of `imagen`, the start of its bytes) is shown; when
    // not, why.
    QString admitir(qint64 pixeles, const QByteArray& imagen);
    Juicio archivo(const QString& nombre);

    QString carpeta_;
    const ImagenesEnLinea& enLinea_;
    bool avisar_;
    QHash<QString, Juicio> juzgadas_;  // a source as written, and what the page names for it
    QHash<QString, Juicio> archivos_;  // a file's one name, and what the page names for it
    qint64 pixeles_ = 0;               // of the pictures admitted so far
    int nombrados_ = 0;                // files the page names so far
};
