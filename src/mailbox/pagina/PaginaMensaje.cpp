#include "mailbox/pagina/PaginaMensaje.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>

#include "commontools/EscrituraArchivo.h"
#include "commontools/TextTools.h"
#include "errors/ErrorInfo.h"
#include "mail_send/RegistroEnviado.h"
#include "mailbox/pagina/CotasPagina.h"
#include "mailbox/pagina/SaneadorHtml.h"
#include "richtext/RtfReader.h"
#include "workstation/Clock.h"
#include "workstation/Windows1252.h"

namespace PaginaMensaje {

namespace {
bool es(const QString& status, const char* valor) {
    return status.compare(QLatin1String(valor), Qt::CaseInsensitive) == 0;
}

Formato porCuerpo(const QString& cuerpo) {
    if (RtfReader::isRtf(cuerpo)) return Formato::Rtf;
    return SaneadorHtml::pareceHtml(cuerpo) ? Formato::Html : Formato::Texto;
}
}  // namespace

Formato formatoGuardado(const QString& status, const QString& cuerpo, const QString& tipo) {
    if (es(status, "HTML")) return Formato::Html;
    if (es(status, "TXT")) return Formato::Texto;
    if (es(status, "RTF")) return Formato::Rtf;
    return es(tipo.trimmed(), "R") ? Formato::SinCambio : porCuerpo(cuerpo);
}

Formato formatoPrevia(const QString& status, const QString& cuerpo, const QString& tipo) {
    const Formato f = formatoGuardado(status, cuerpo, tipo);
    return f == Formato::SinCambio && status.trimmed().isEmpty() ? porCuerpo(cuerpo) : f;
}

Formato formatoVentana(const QString& status, const QString& cuerpo, const QString& tipo) {
    const Formato f = formatoPrevia(status, cuerpo, tipo);
    return f == Formato::SinCambio ? porCuerpo(cuerpo) : f;
}

namespace {
// An RTF body read into `documento`, its source read to the cleaner's bound on any body, with
// the line that says so when it was cut.
void leerRtf(const QString& cuerpo, QTextDocument* documento, const std::function<void(qsizetype)>& parrafos) {
    const bool fuenteLarga = cuerpo.size() > CotasPagina::kFuente;
    RtfReader::read(fuenteLarga ? cuerpo.left(CotasPagina::kFuente) : cuerpo, documento, parrafos);
    if (!fuenteLarga) return;
    QTextCursor final(documento);
    final.movePosition(QTextCursor::End);
    final.insertBlock();
    final.insertText(CotasPagina::avisoCorte());
}

// What the cleaner holds at its peak while it makes the page of `fuente`: libxml2's trees of
// what it reads (to the pane's bound), whose nodes outweigh their text. Measured on long bodies
// of one shape each (paragraphs, styled or not, attributes, tables, plain text, a long RTF's
// markup): up to 400 bytes a tag, 800 an attribute and 10 a character beside (on some shapes
// half of that).
qint64 picoLimpieza(const QString& fuente) {
    const QStringView leido = QStringView(fuente).left(CotasPagina::kFuente);
    return 10 * qint64(leido.size()) + 400 * qint64(leido.count(u'<')) + 800 * qint64(leido.count(u'='));
}

// The engine's page of `fuente`, with what the cleaner holds declared in `memoria` while it runs.
QString paraMotor(const QString& fuente, const QString& carpeta, MemoriaAjena::Reserva* memoria) {
    const qint64 pico = memoria ? picoLimpieza(fuente) : 0;
    if (memoria) memoria->sumar(pico);
    QString pagina = SaneadorHtml::paraMotor(fuente, carpeta, SaneadorHtml::Lectura::Acotada);
    if (memoria) memoria->sumar(-pico);
    return pagina;
}
}  // namespace

QString html(Formato formato, const QString& cuerpo, const QString& carpeta, MemoriaAjena::Reserva* memoria) {
    switch (formato) {
        case Formato::Html: return paraMotor(cuerpo, carpeta, memoria);
        case Formato::Rtf: {
            // What the document made holds, declared as it grows: its paragraphs dominate (a
            // one-letter paragraph of a long RTF held some 1,700 bytes, measured; its characters
            // two bytes each).
            constexpr qint64 kParrafo = 1600;
            qint64 declarado = 0;
            const auto declarar = [&](qint64 bytes) {
                declarado += bytes;
                if (memoria) memoria->sumar(bytes);
            };
            // Each step's declaration ends only once what it held is freed (and so given back).
            QString pagina;
            {
                QString marcado;
                {
                    QTextDocument documento;
                    try {
                        leerRtf(cuerpo, &documento, [&](qsizetype parrafos) { declarar(kParrafo * parrafos); });
                    } catch (const BuzonError& e) {
                        declarar(-declarado);
                        // A body the reader could not hold (no memory left) is named, never the
                        // end of the program.
                        return SaneadorHtml::textoComoHtml(e.info().description);
                    }
                    declarar(kParrafo * qint64(documento.blockCount()) + 2 * qint64(documento.characterCount()) -
                             declarado);
                    marcado = documento.toHtml();
                }
                // The document is gone; its markup is held while it is cleaned.
                declarar(qint64(sizeof(QChar)) * marcado.size() - declarado);
                pagina = paraMotor(marcado, carpeta, memoria);
            }
            declarar(-declarado);
            return pagina;
        }
        case Formato::Texto:
        case Formato::SinCambio: break;
    }
    return SaneadorHtml::textoComoHtml(CotasPagina::textoAcotado(cuerpo));
}

QString htmlEntero(const QString& cuerpo, const QString& carpeta) {
    return SaneadorHtml::paraMotor(cuerpo, carpeta, SaneadorHtml::Lectura::Entera);
}

QString carpetaMensaje(const QString& dirAdjuntos, const QString& uidl) {
    return RegistroEnviado::carpetaMensaje(dirAdjuntos, uidl);
}

QString nombreTemporal(const QTime& hora, int orden) {
    const QString sufijo = orden > 1 ? QStringLiteral("_%1").arg(orden) : QString();
    return QStringLiteral("CRM_%1%2%3%4.html")
        .arg(hora.hour(), 2, 10, QLatin1Char('0'))
        .arg(hora.minute(), 2, 10, QLatin1Char('0'))
        .arg(hora.second(), 2, 10, QLatin1Char('0'))
        .arg(sufijo);
}

QByteArray hojaEstilo() {
    static const char* const lineas[] = {
        "/* Rizazer ez Uvurovizire: style sheet */",
        "/* Define colores, fuentes y atributos de estilo  */",
        "/* Background de p\u00e1gina */",
        "body { background-color: #FFFFFF }",
        "/* Colores de los enlaces */",
        "A:active { COLOR: red; text-decoration: none; }",
        "A:link { COLOR: black; text-decoration: underline; }",
        "A:visited { COLOR: black; text-decoration: none; }",
        "A {COLOR: black; background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black; }",
        "/* Colores generales */",
        ".Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; color: black;}",
        ".SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; Text-Decoration: Underline;}",
        "/* Colores de tabla */",
        ".TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: Bold; color: "
        "#FFFFFF; }",
        ".TableTitulo2{ background: white; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: Bold; }",
        ".TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; color: #FFFFFF;}",
        ".TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: bolder; color: #AA00AA;}",
        ".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}",
        ".TableRow{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
        ".TableRow2{ background: #f0dab9; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
        ".TableRowPar{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
        ".TableRowImpar{ background: white; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
        ".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
        ".TableRowColor { background: #FFFFFF; }",
        ".RowHeader { background: #EEEEFF;}",
        ".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}",
        ".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Italic;}",
        ".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}",
        ".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}",
        ".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}",
        "/* Barra de navegaci\u00f3n */",
        ".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}",
        ".BotonDisabled {background-color:#CCCCFF; color:#000000;}",
    };
    QByteArray r;
    for (const char* l : lineas) r += Windows1252::encode(QString::fromUtf8(l)) + "\r\n";
    return r;
}

bool writeStyleCSS(const QString& strDirectorio) {
    return CommonTools::EscribirArchivo(
        CommonTools::WithBackslash(strDirectorio) + QStringLiteral("Style_VavoVUZU.css"), hojaEstilo());
}

QString CrearTemp(QString& carpeta) {
    carpeta = CommonTools::WithBackslash(carpeta);
    if (!QFileInfo(carpeta).isDir()) QDir().mkdir(carpeta);
    const QTime hora = Clock::now().time();
    writeStyleCSS(carpeta);
    // Created here, so that no two pages ever share the name; a folder that cannot be written
    // gives the first name, which its caller will fail to write as well.
    for (int orden = 1; orden <= 1000; ++orden) {
        const QString nombre = carpeta + nombreTemporal(hora, orden);
        QFile f(nombre);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return nombre;
        if (!f.exists()) break;
    }
    return carpeta + nombreTemporal(hora);
}

namespace {
QByteArray utf8ConMarca(const QString& texto) { return QByteArrayLiteral("\xEF\xBB\xBF") + texto.toUtf8(); }
}  // namespace

QByteArray bytesPagina(const QString& html) {
    const QString texto = html + QStringLiteral("\r\n");
    if (!Windows1252::canEncode(texto)) return utf8ConMarca(texto);
    QByteArray bytes = Windows1252::encode(texto);
    // Bytes past ASCII that read as UTF-8 too ("Ã©" is the UTF-8 of "é") could be read
    // as either by a reader that guesses: such a page goes in UTF-8 behind its mark, which every
    // reader takes first.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString comoUtf8 = utf8.decode(bytes);
    if (!utf8.hasError() && comoUtf8.size() != bytes.size()) return utf8ConMarca(texto);
    return bytes;
}

bool escribirPagina(const QString& ruta, const QString& html) {
    return CommonTools::EscribirArchivo(ruta, bytesPagina(html));
}

QByteArray bytesPaginaUtf8(const QString& html) { return utf8ConMarca(html + QStringLiteral("\r\n")); }

bool escribirPaginaUtf8(const QString& ruta, const QString& html) {
    return CommonTools::EscribirArchivo(ruta, bytesPaginaUtf8(html));
}

}  // namespace PaginaMensaje
