#pragma once
#include <QByteArray>
#include <QString>
#include <QTime>

#include "workstation/MemoriaAjena.h"

// The page of a message and what lies beside it in the message's attachment folder, shared
// by the mailbox's preview and the message window.
namespace PaginaMensaje {

// How a body is shown. `SinCambio`: the preview leaves its body area as it was.
enum class Formato { Html, Texto, Rtf, SinCambio };

// How a stored row's body is read, as a reply or a resend takes it. By its Status (ignoring
// case): "HTML", "TXT", "RTF". A sent row (`tipo` anything but "R", blank included) whose Status
// names none of them is read by its body (RTF when it is RTF, HTML when it reads as HTML, text
// otherwise, its lines kept): the composition window stores "OK" there, or the failure's text
// when the send failed, over an HTML document, and its older versions over plain text. A received
// row with any other Status, or none, is `SinCambio`: no body is taken from it.
Formato formatoGuardado(const QString& status, const QString& cuerpo, const QString& tipo);
// The preview: as formatoGuardado, and a row without a Status (old intakes left it unset) by its
// body too; `SinCambio` leaves the preview's body as it was.
Formato formatoPrevia(const QString& status, const QString& cuerpo, const QString& tipo);
// The message window always shows a page: as the preview, with `SinCambio` read by the body.
Formato formatoVentana(const QString& status, const QString& cuerpo, const QString& tipo);

// The body as the pane's page (the preview and the message window): HTML cleaned as the engine's
// page (SaneadorHtml::paraMotor), text escaped, RTF read by the rich-text reader; read to
// CotasPagina's bounds. `carpeta`: the message's folder (with its trailing "/"; "" for none),
// whose existing files are the only ones the page names. Never holds anything that runs or
// fetches.
// `memoria`, when given, is told what the work holds as it makes the page (an RTF body's
// document while it lives).
QString html(Formato formato, const QString& cuerpo, const QString& carpeta, MemoriaAjena::Reserva* memoria = nullptr);
// A stored HTML body as the composer's editor is given it to answer: whole (what the editor
// holds is sent), with the engine's rules for its pictures, the files of `carpeta` as above.
QString htmlEntero(const QString& cuerpo, const QString& carpeta);

// The attachment folder of a message (RegistroEnviado::carpetaMensaje: received and sent rows
// keep their files alike).
QString carpetaMensaje(const QString& dirAdjuntos, const QString& uidl);

// "CRM_" + hour + minute + second, each of two digits (so 1:11:15, 11:1:15 and 11:11:5 differ),
// then "_" + `orden` when it is past 1, and ".html".
QString nombreTemporal(const QTime& hora, int orden = 1);

// The 33 lines of "Style_VavoVUZU.css", each ended by CR LF, in Windows-1252.
QByteArray hojaEstilo();
// Writes "Style_VavoVUZU.css" into the folder (replacing it); false when it cannot.
bool writeStyleCSS(const QString& strDirectorio);

// CrearTemp: `carpeta` gets a trailing "/" and is created when missing (one level); the
// style sheet is written into it; gives the full name of a new page there, named by the clock
// and created empty there, exclusively: a name another page holds (made in the same second, by
// this pane, another pane or another program) takes the next `orden`.
QString CrearTemp(QString& carpeta);

// The page file's bytes: `html` and a line break (CR LF), in Windows-1252 when every character
// has a byte there and those bytes do not read as UTF-8 too, else in UTF-8 behind its byte-order
// mark, so a browser and motorweb/TextoPagina::decodificar read it alike either way.
QByteArray bytesPagina(const QString& html);
// Writes the page as bytesPagina makes it. False when it cannot be written.
bool escribirPagina(const QString& ruta, const QString& html);
// The same page always in UTF-8 behind its mark: the page the composer's editor opens. The
// editor reads a page that names no encoding as UTF-8, so a page in Windows-1252 would reach it,
// and go out, with every accent of the signature, the template and the quote broken.
bool escribirPaginaUtf8(const QString& ruta, const QString& html);
// The bytes escribirPaginaUtf8 writes.
QByteArray bytesPaginaUtf8(const QString& html);

}  // namespace PaginaMensaje
