#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>

#include "mailbox/PaginaMensaje.h"

template <typename T>
class QFutureWatcher;

// Makes a received body's page off the window's thread. Reading an RTF body, cleaning HTML and
// encoding the page take time that grows with the body (the cleaner reads up to 2 MB), which
// the window must never wait on. Only the newest request counts: one not yet started when
// another comes is never run, one under way ends in its own thread and its page is dropped.
class PreparadorPagina : public QObject {
    Q_OBJECT
public:
    explicit PreparadorPagina(QObject* parent = nullptr);
    ~PreparadorPagina() override;

    // Starts making the page of `cuerpo` shown as `formato`; `lista` follows.
    void preparar(PaginaMensaje::Formato formato, const QString& cuerpo);
    // Drops the request under way: no `lista` follows for it.
    void cancelar();

Q_SIGNALS:
    // The page file's bytes, as PaginaMensaje::bytesPagina writes them.
    void lista(const QByteArray& pagina);

private:
    QPointer<QFutureWatcher<QByteArray>> actual_;
};
