#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <functional>

#include "mailbox/pagina/PaginaMensaje.h"
#include "workstation/MemoriaAjena.h"

template <typename T>
class QFutureWatcher;

// Makes a received body's page off the window's thread: the pane's page, and the page a reply,
// a resend or a ticket page quotes. Reading an RTF body, cleaning HTML, reading the headers of
// the pictures it names and encoding the page take time that grows with the body, which the
// window must never wait on. Only the newest request of a preparer counts: one not yet started
// when another comes is never run, one under way ends in its own thread and its page is dropped.
class PreparadorPagina : public QObject {
    Q_OBJECT
public:
    explicit PreparadorPagina(QObject* parent = nullptr);
    ~PreparadorPagina() override;

    // Starts making the page of `cuerpo` shown as `formato` (PaginaMensaje::html, the files of
    // `carpeta` its only ones): the pane's page, and the page the history's resend shows.
    // `alTerminar`, on the window's thread, gets its bytes, else `lista` follows.
    void preparar(PaginaMensaje::Formato formato, const QString& cuerpo, const QString& carpeta,
                  std::function<void(const QByteArray&)> alTerminar = {});
    // Starts `trabajo` on the pages' threads (it must touch nothing of the window's thread:
    // no database, no widget, no settings); `alTerminar`, on the window's thread, gets what it
    // gave, else `lista` follows. `trabajo` declares in the reservation it is given what it
    // holds (the bytes it has read and made, as they grow), so that the pages shown meanwhile
    // are not charged with it.
    void preparar(std::function<QByteArray(MemoriaAjena::Reserva&)> trabajo,
                  std::function<void(const QByteArray&)> alTerminar = {});
    // The one preparer of the pages the composing windows open (a reply, a resend, the
    // ticket-finished page): a newer request drops an older one still being made.
    static PreparadorPagina& deRedaccion();

    // Drops the request under way: no `lista` follows for it.
    void cancelar();

Q_SIGNALS:
    // The page file's bytes, as PaginaMensaje::bytesPagina writes them.
    void lista(const QByteArray& pagina);

private:
    QPointer<QFutureWatcher<QByteArray>> actual_;
};
