#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>

#include "mailbox/PaginaMensaje.h"

template <typename T>
class QFutureWatcher;

// Makes a received body's page off the window's thread. Reading an RTF body, cleaning HTML,
// reading the headers of the pictures it names and encoding the page take time that grows with
// the body (the pane reads up to 2 MB of text and markup), which the window must never wait on. Only the newest request
// counts: one not yet started when another comes is never run, one under way ends in its own thread and its page is
// dropped.
class PreparadorPagina : public QObject {
    Q_OBJECT
public:
    explicit PreparadorPagina(QObject* parent = nullptr);
    ~PreparadorPagina() override;

    // Starts making the page of `cuerpo` shown as `formato` (PaginaMensaje::html, the files of
    // `carpeta` its only ones); `lista` follows.
    void preparar(PaginaMensaje::Formato formato, const QString& cuerpo, const QString& carpeta);
    // Drops the request under way: no `lista` follows for it.
    void cancelar();

Q_SIGNALS:
    // The page file's bytes, as PaginaMensaje::bytesPagina writes them.
    void lista(const QByteArray& pagina);

private:
    QPointer<QFutureWatcher<QByteArray>> actual_;
};
