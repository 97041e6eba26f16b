#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include "core/Configuracion.h"
#include "fixtures/ArchivosDePrueba.h"
#include "mailbox/CorreoEntranteTest.h"
#include "mailbox/ingreso/NombresAdjuntos.h"
#include "mailbox/ingreso/PeriodoIngreso.h"
#include "mailin/ImapInboxReader.h"
#include "mailin/MailItem.h"

namespace {

QStringList contenido(const QString& carpeta) {
    QStringList nombres = QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    nombres.sort();
    return nombres;
}

QByteArray mensaje(const QString& asunto, const QString& remitente = QStringLiteral("cliente@cliente.com.ar")) {
    return QStringLiteral("From: %2\r\nTo: ventas@empresa.com.ar\r\nSubject: %1\r\n"
                          "Message-ID: <%3@cliente.com.ar>\r\n\r\nTexto.\r\n")
        .arg(asunto, remitente, QString::number(qHash(asunto)))
        .toUtf8();
}

// Two attachments whose names are longer than 50 characters and begin alike.
QByteArray mensajeConNombresLargos() {
    return QByteArrayLiteral(
        "From: cliente@cliente.com.ar\r\nTo: ventas@empresa.com.ar\r\nSubject: Informes\r\n"
        "Message-ID: <informes@cliente.com.ar>\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
        "--b\r\nContent-Type: text/plain\r\n\r\nAdjunto los informes.\r\n"
        "--b\r\nContent-Type: application/pdf\r\n"
        "Content-Disposition: attachment; filename=\"Informe de mantenimiento preventivo de la sucursal centro.final.rev.pdf\"\r\n\r\n"
        "uno\r\n"
        "--b\r\nContent-Type: application/pdf\r\n"
        "Content-Disposition: attachment; filename=\"Informe de mantenimiento preventivo de la sucursal norte.pdf\"\r\n\r\n"
        "dos\r\n"
        "--b--\r\n");
}

// Message n of a full inbox; every fifth brings two attachments.
QByteArray mensajeNumerado(int n) {
    QByteArray m = "From: cliente" + QByteArray::number(n) + "@cliente.com.ar\r\nTo: ventas@empresa.com.ar\r\nSubject: pedido " +
                   QByteArray::number(n) + "\r\nMessage-ID: <pedido-" + QByteArray::number(n) + "@cliente.com.ar>\r\n";
    if (n % 5 != 0) return m + "\r\nTexto del pedido.\r\n";
    return m + "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
               "--b\r\nContent-Type: text/plain\r\n\r\nAdjunto el pedido.\r\n"
               "--b\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"pedido.pdf\"\r\n\r\n"
               "%PDF-1.4 pedido " + QByteArray::number(n) + "\r\n"
               "--b\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; filename=\"notas.txt\"\r\n\r\n"
               "notas\r\n--b--\r\n";
}

class IngresoCorreoTest : public CorreoEntranteTest {
protected:
    QVariant campo(const QString& asunto, const QString& columna) {
        Recordset rs;
        db.OpenRecordset(QStringLiteral("SELECT * FROM V_MA_EMAILMOV WHERE Asunto = ?"), rs, Ado::adOpenForwardOnly,
                         Ado::adLockReadOnly, {asunto});
        return rs.Eof() ? QVariant(QStringLiteral("<sin fila>")) : rs.value(columna);
    }
    // Today's items of ventas@ as the intake will list them (their identifiers, before it reads).
    QList<MailItem> delDia() {
        QList<MailItem> items;
        ImapInboxReader lector(server.account(kVentas, QStringLiteral("ventas")));
        EXPECT_EQ(lector.open(QStringLiteral("Bandeja de entrada")).number, 0);
        EXPECT_EQ(lector.list(QDateTime(hoy, QTime(0, 0)), QDateTime(hoy, QTime(23, 59, 59)), items).number, 0);
        return items;
    }
    QStringList asuntos() {
        QStringList lista;
        Recordset rs;
        db.OpenRecordset(QStringLiteral("SELECT Asunto FROM V_MA_EMAILMOV ORDER BY FechaHora"), rs);
        for (; !rs.Eof(); rs.MoveNext()) lista << rs.text(QStringLiteral("Asunto"));
        return lista;
    }
};

const QString kConsulta = QStringLiteral("Consulta por el pedido Nº 1234 – año 2024");
const QString kPresupuesto = QStringLiteral("Presupuesto actualizado");
const QString kRespuesta = QStringLiteral("RE: Consulta por el pedido");

TEST_F(IngresoCorreoTest, GuardaLosMensajesNuevosDelPeriodoUnaVezConCadaColumna) {
    entregar("plain_text_utf8.eml", QDateTime(hoy, QTime(0, 0, 0)));  // midnight sharp belongs to today
    entregar("html_inline_image_and_pdf.eml", QDateTime(hoy, QTime(10, 0)));
    entregar("reply_to_plain_text.eml", QDateTime(hoy.addDays(-2), QTime(12, 0)));
    server.deliver(QStringLiteral("ventas"),
                   QByteArrayLiteral("From: Juan O'Brien <job@cliente.com.ar>\r\nTo: Marta D'Angelo <ventas@empresa.com.ar>\r\n"
                                     "Cc: O'Neil <oneil@cliente.com.ar>\r\nSubject: Pedido de O'Higgins\r\n"
                                     "Message-ID: <ohiggins@cliente.com.ar>\r\n\r\nTexto.\r\n"),
                   QDateTime(hoy, QTime(11, 0)));
    server.deliver(QStringLiteral("ventas"), mensaje(QStringLiteral("viejo")), QDateTime(hoy.addDays(-4), QTime(23, 59, 59)));

    // No period configured: today alone.
    QString desde, hasta;
    ingreso.LeerOutlook(QStringLiteral(" ventas@empresa.com.ar "), desde, hasta);
    EXPECT_EQ(desde, QStringLiteral("10/06/2024"));
    EXPECT_EQ(hasta, QStringLiteral("10/06/2024"));
    EXPECT_EQ(asuntos(), QStringList({kConsulta, kPresupuesto, QStringLiteral("Pedido de O'Higgins")}));
    EXPECT_EQ(progreso.minimo(), 0);
    EXPECT_EQ(progreso.maximo(), 3);
    EXPECT_EQ(progreso.valor(), 3);
    EXPECT_EQ(progreso.estado(), QStringLiteral("Pedido de O'Higgins"));  // the last subject stays

    struct Columna {
        const char* nombre;
        QVariant valor;
    };
    const std::vector<Columna> columnas = {
        {"De", QStringLiteral("jose@cliente.com.ar")},
        {"Para", QStringLiteral("Ventas <ventas@empresa.com.ar>; soporte@empresa.com.ar")},
        {"Mensaje", QStringLiteral("Hola, ¿pueden confirmar el envío?\nSaludos,\nJosé\n")},
        {"FechaHora", QDateTime(hoy, QTime(0, 0, 0))},
        {"Usuario", QStringLiteral("OPERADOR")},
        {"NombreDe", QStringLiteral("José Pérez")},
        {"CC", QStringLiteral("Gómez, Ana <ana@cliente.com.ar>")},
        {"CuentaEmail", kVentas},
        {"Eliminado", 0},
        {"Leido", 0},
        {"Tipo", QStringLiteral("R")},
        // The preview shows the body by it: the text box for a plain body.
        {"Status", QStringLiteral("TXT")},
    };
    for (const Columna& c : columnas) {
        const QVariant v = campo(kConsulta, QLatin1String(c.nombre));
        if (c.valor.typeId() == QMetaType::QString) EXPECT_EQ(v.toString(), c.valor.toString()) << c.nombre;
        else if (c.valor.typeId() == QMetaType::QDateTime) EXPECT_EQ(v.toDateTime(), c.valor.toDateTime()) << c.nombre;
        else EXPECT_EQ(v.toInt(), c.valor.toInt()) << c.nombre;
    }
    for (const char* sinValor : {"ContestadoPor", "TC", "IdComprobante", "Cuenta", "Estado"})
        EXPECT_TRUE(campo(kConsulta, QLatin1String(sinValor)).isNull()) << sinValor;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f-]+$")).match(campo(kConsulta, QStringLiteral("UIDL")).toString()).hasMatch());
    EXPECT_EQ(campo(kConsulta, QStringLiteral("IdConversacion")).toString().size(), 32);
    // An HTML body is stored as HTML; apostrophes are kept, the values being bound.
    EXPECT_TRUE(campo(kPresupuesto, QStringLiteral("Mensaje")).toString().contains(QStringLiteral("<p>Adjuntamos el presupuesto")));
    EXPECT_EQ(campo(kPresupuesto, QStringLiteral("Status")).toString(), QStringLiteral("HTML"));
    // Sender name, recipients, copies and subject keep their apostrophes: the values are bound,
    // and a name such as O'Brien is stored as it was written.
    EXPECT_EQ(campo(QStringLiteral("Pedido de O'Higgins"), QStringLiteral("NombreDe")).toString(), QStringLiteral("Juan O'Brien"));
    EXPECT_EQ(campo(QStringLiteral("Pedido de O'Higgins"), QStringLiteral("Para")).toString(),
              QStringLiteral("Marta D'Angelo <ventas@empresa.com.ar>"));
    EXPECT_EQ(campo(QStringLiteral("Pedido de O'Higgins"), QStringLiteral("CC")).toString(), QStringLiteral("O'Neil <oneil@cliente.com.ar>"));

    // A second read stores nothing again.
    leer(kVentas);
    EXPECT_EQ(filas(), 3);

    // Three days back: the reply joins its conversation; the older one stays out.
    ASSERT_TRUE(GrabaDfg(PeriodoIngreso::clave(), QStringLiteral("Ultimos 3 Días")));
    ingreso.LeerOutlook(kVentas, desde, hasta);
    EXPECT_EQ(desde, QStringLiteral("07/06/2024"));
    EXPECT_EQ(filas(), 4);
    EXPECT_EQ(campo(kRespuesta, QStringLiteral("IdConversacion")), campo(kConsulta, QStringLiteral("IdConversacion")));
    EXPECT_EQ(filas(QStringLiteral("Asunto = 'viejo'")), 0);
    EXPECT_EQ(server.maildirFlags(QStringLiteral("ventas")), QStringList({"", "", "", "", ""})) << "the mail stays unread";

    // The list's view gives every row, without a work order yet.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VT_MA_EMAILMOV WHERE Color IS NULL AND Desc_Estado IS NULL "
                                    "AND Tipo = 'R' AND CuentaEmail = 'ventas@empresa.com.ar'")).toInt(), 4);
}

TEST_F(IngresoCorreoTest, GuardaLosAdjuntosEnLaCarpetaDelIdentificadorDelMensaje) {
    entregar("html_inline_image_and_pdf.eml", QDateTime(hoy, QTime(10, 0)));
    server.deliver(QStringLiteral("ventas"), mensajeConNombresLargos(), QDateTime(hoy, QTime(11, 0)));
    entregar("plain_text_utf8.eml", QDateTime(hoy, QTime(12, 0)));
    leer(kVentas);
    ASSERT_EQ(filas(), 3);

    const QString html = raiz() + QLatin1Char('/') + campo(kPresupuesto, QStringLiteral("UIDL")).toString();
    EXPECT_EQ(contenido(html), QStringList({"logo.png", "presupuesto año 2024.pdf"}));
    EXPECT_TRUE(leerArchivo(html + QStringLiteral("/presupuesto año 2024.pdf")).startsWith("%PDF-1.4"));
    EXPECT_TRUE(leerArchivo(html + QStringLiteral("/logo.png")).startsWith("\x89PNG"));

    const QString largos = raiz() + QLatin1Char('/') + campo(QStringLiteral("Informes"), QStringLiteral("UIDL")).toString();
    const QString corto = QStringLiteral("Informe de mantenimiento preventivo de la sucursal");
    // The second gives way to its number within the 50 characters.
    EXPECT_EQ(contenido(largos), QStringList({corto.left(46) + " (2).pdf", corto + ".pdf"}));
    EXPECT_EQ(leerArchivo(largos + QLatin1Char('/') + corto + ".pdf").trimmed(), QByteArray("uno"));
    EXPECT_EQ(leerArchivo(largos + QLatin1Char('/') + corto.left(46) + " (2).pdf").trimmed(), QByteArray("dos"));

    // A message without attachments gets no folder.
    EXPECT_EQ(contenido(raiz()).size(), 2);
}

// A message the parser cannot read, and one with none of the fields a listing asks for, are
// stored once, dated by the server: the first as the text that came under a line that says so
// (and the log says which), the second with what it has.
TEST_F(IngresoCorreoTest, UnMensajeIlegibleOSinEncabezadosSeGuardaUnaVezConLoQueTiene) {
    entregar("plain_text_utf8.eml", QDateTime(hoy, QTime(9, 0)));
    entregar("broken_no_headers.eml", QDateTime(hoy, QTime(9, 1)));
    entregar("partes/solo_destinatario.eml", QDateTime(hoy, QTime(9, 2)));
    leer(kVentas);
    EXPECT_TRUE(ingreso.resultado().completo) << ingreso.resultado().motivo.toStdString();
    EXPECT_EQ(asuntos(), QStringList({kConsulta, QString(), QString()}));

    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT * FROM V_MA_EMAILMOV WHERE IFNULL(Asunto, '') = '' ORDER BY FechaHora"),
                     rs);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.value(QStringLiteral("FechaHora")).toDateTime(), QDateTime(hoy, QTime(9, 1)));
    const QString roto = rs.text(QStringLiteral("Mensaje"));
    EXPECT_TRUE(roto.startsWith(IngresoCorreo::TextoIlegible(QString()))) << roto.toStdString();
    EXPECT_TRUE(roto.contains(QStringLiteral("esto no es un mensaje\n")) &&
                roto.endsWith(QStringLiteral(" quedo cortado al copiarlo\n")))
        << roto.toStdString();
    EXPECT_EQ(rs.text(QStringLiteral("Status")), QStringLiteral("TXT"));
    rs.MoveNext();
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.value(QStringLiteral("FechaHora")).toDateTime(), QDateTime(hoy, QTime(9, 2)));
    EXPECT_EQ(rs.text(QStringLiteral("Mensaje")), QStringLiteral("Pedido sin remitente ni fecha ni asunto.\n"));
    EXPECT_EQ(rs.text(QStringLiteral("Para")), kVentas);
    EXPECT_EQ(rs.text(QStringLiteral("De")), QString());

    const QString log = QString::fromUtf8(logBytes());
    EXPECT_EQ(log.count(QStringLiteral("\r\n")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(
        QStringLiteral("El mensaje recibido el 10/06/2024 09:01:00 en la cuenta %1 no se pudo leer").arg(kVentas)))
        << log.toStdString();
    // Stored, so never offered again.
    leer(kVentas);
    EXPECT_EQ(filas(), 3);
}

// What a mail program shows of each part, in order: text parts made safe as HTML among the
// pages, a picture where it stands (saved among the files), the page that follows a picture,
// a named text part both read and saved, a signature saved as it came.
TEST_F(IngresoCorreoTest, CadaParteSeMuestraEnSuLugarOSeGuardaComoLlego) {
    struct Caso {
        const char* archivo;
        QString asunto;
        QStringList enOrden;   // in the stored body, in this order
        QStringList archivos;  // the message's folder
    };
    const std::vector<Caso> casos = {
        {"partes/varias_partes_de_texto.eml",
         QStringLiteral("Varias partes de texto"),
         {QStringLiteral("Primera parte en texto: montaje &lt; 3 &amp; rapido."),
          QStringLiteral("<p>Segunda parte <b>resaltada</b></p>"), QStringLiteral("Tercera parte antes de la foto."),
          QStringLiteral("<img src=\"plano.png\">"), QStringLiteral("Cuarta parte despues de la foto."),
          QStringLiteral("Quinta parte con nombre propio.")},
         {QStringLiteral("notas.txt"), QStringLiteral("plano.png")}},
        {"partes/apple_mail_imagen_entre_texto.eml",
         QStringLiteral("Foto entre palabras"),
         {QStringLiteral("<div>Antes de la foto.</div>"), QStringLiteral("<img src=\"IMG_0001.jpeg\">"),
          QStringLiteral("<div>Despues de la foto, con el presupuesto.</div>")},
         {QStringLiteral("IMG_0001.jpeg")}},
        {"partes/firmado_pgp.eml",
         QStringLiteral("Pedido firmado"),
         {QStringLiteral("Confirmo el pedido firmado.")},
         {QStringLiteral("signature.asc")}},
    };
    for (size_t n = 0; n < casos.size(); ++n)
        entregar(casos[n].archivo, QDateTime(hoy, QTime(9, 0)).addSecs(static_cast<int>(n)));
    leer(kVentas);
    EXPECT_TRUE(ingreso.resultado().completo) << ingreso.resultado().motivo.toStdString();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo);
        const QString cuerpo = campo(c.asunto, QStringLiteral("Mensaje")).toString();
        qsizetype desde = 0;
        for (const QString& trozo : c.enOrden) {
            const qsizetype en = cuerpo.indexOf(trozo, desde);
            EXPECT_GE(en, desde) << trozo.toStdString() << "\n" << cuerpo.toStdString();
            if (en >= 0) desde = en + trozo.size();
        }
        const QString carpeta = raiz() + QLatin1Char('/') + campo(c.asunto, QStringLiteral("UIDL")).toString();
        EXPECT_EQ(contenido(carpeta), c.archivos);
    }
    const QString firma =
        raiz() + QLatin1Char('/') + campo(QStringLiteral("Pedido firmado"), QStringLiteral("UIDL")).toString();
    EXPECT_TRUE(leerArchivo(firma + QStringLiteral("/signature.asc")).startsWith("-----BEGIN PGP SIGNATURE-----\r\n"))
        << "as the server sends it";
}

// An attachment that cannot be written (here a file stands where the message's folder goes; a
// full disk is the station's test) keeps its message off the store, so the next intake reads
// it again; the log says why, and nobody is asked.
TEST_F(IngresoCorreoTest, UnMensajeCuyoAdjuntoNoSePudoEscribirQuedaEnElServidor) {
    server.deliver(QStringLiteral("ventas"), mensajeConNombresLargos(), QDateTime(hoy, QTime(9, 0)));
    server.deliver(QStringLiteral("ventas"), mensaje(QStringLiteral("sin adjuntos")), QDateTime(hoy, QTime(9, 1)));
    const QList<MailItem> items = delDia();
    ASSERT_EQ(items.size(), 2);
    const QString estorbo = raiz() + QLatin1Char('/') + items.first().entryId();
    ASSERT_TRUE(QDir().mkpath(raiz()));
    {
        QFile f(estorbo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    leer(kVentas);
    EXPECT_EQ(asuntos(), QStringList({"sin adjuntos"}));
    EXPECT_FALSE(ingreso.resultado().completo);
    EXPECT_TRUE(ingreso.resultado().motivo.contains(QStringLiteral("hay un archivo con ese nombre en lugar de una carpeta. El mensaje "
                                                                   "\"Informes\" queda en el servidor")))
        << ingreso.resultado().motivo.toStdString();
    EXPECT_TRUE(ingreso.resultado().motivo.contains(items.first().entryId()));
    EXPECT_TRUE(QString::fromUtf8(logBytes()).contains(ingreso.resultado().motivo));

    QFile::remove(estorbo);
    leer(kVentas);
    EXPECT_TRUE(ingreso.resultado().completo);
    EXPECT_EQ(filas(), 2);
    EXPECT_EQ(contenido(estorbo).size(), 2);
}

TEST_F(IngresoCorreoTest, UnInsertRechazadoSeMuestraEnUnCuadroSimpleYElIngresoSigue) {
    seed(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON V_MA_EMAILMOV WHEN NEW.Asunto = 'rechazado' "
                        "BEGIN SELECT RAISE(ABORT, 'rechazado por la base'); END"));
    server.deliver(QStringLiteral("ventas"), mensaje(QStringLiteral("primero")), QDateTime(hoy, QTime(9, 0)));
    server.deliver(QStringLiteral("ventas"), mensaje(QStringLiteral("rechazado")), QDateTime(hoy, QTime(9, 1)));
    server.deliver(QStringLiteral("ventas"), mensaje(QStringLiteral("tercero")), QDateTime(hoy, QTime(9, 2)));
    answers.answer(Dialogs::OK);
    leer(kVentas);
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.last().text.contains(QStringLiteral("rechazado por la base"))) << answers.last().text.toStdString();
    EXPECT_EQ(answers.last().style, Dialogs::OKOnly);
    EXPECT_EQ(asuntos(), QStringList({"primero", "tercero"}));
}

TEST_F(IngresoCorreoTest, UnMensajeQueOtraEstacionGuardoAlMismoTiempoCuentaComoGuardadoSinCuadro) {
    server.deliver(QStringLiteral("ventas"), mensaje(QStringLiteral("carrera")), QDateTime(hoy, QTime(9, 0)));
    server.deliver(QStringLiteral("ventas"), mensaje(QStringLiteral("segundo")), QDateTime(hoy, QTime(9, 1)));
    // Another mail station stores the first message after this one tested it as new and before
    // it stores its batch: the test's own connection plays that station.
    const QList<MailItem> items = delDia();
    ASSERT_EQ(items.size(), 2);
    const QString uidl = items.first().entryId();
    auto conexion = QObject::connect(&progreso, &ProgresoCorreo::estadoCambiado, [&](const QString& texto) {
        if (texto != QLatin1String("carrera")) return;
        db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Asunto, Tipo, CuentaEmail) VALUES (?, 'de la otra estación', 'R', ?)"),
               {uidl, kVentas});
    });
    leer(kVentas);
    QObject::disconnect(conexion);
    // No box (the answerer fails the test on one), nothing logged, the batch's other row kept.
    EXPECT_EQ(asuntos(), QStringList({"de la otra estación", "segundo"}));
    EXPECT_EQ(logBytes(), QByteArray());
    leer(kVentas);
    EXPECT_EQ(filas(), 2);
}

TEST_F(IngresoCorreoTest, LaClaveDeUnRecibidoEsUnicaYLasDeLosEnviadosYLasVaciasSeRepiten) {
    struct Caso {
        const char* valores;
        bool aceptada;
    };
    const std::vector<Caso> casos = {
        {"('k1', 'R', 'a')", true},       {"('K1  ', 'R', 'b')", false},  // the key compares as SQL Server does
        {"('k1', 'E', 'c')", true},       {"('k1', 'E', 'd')", true},     {"('k1', NULL, 'e')", true},
        {"('', 'R', 'f')", true},         {"('', 'R', 'g')", true},       {"('  ', 'R', 'h')", true},
        {"(NULL, 'R', 'i')", true},       {"(NULL, 'R', 'j')", true},     {"('k2', 'r', 'k')", true},
        {"('k2', 'R', 'l')", false},
    };
    for (const Caso& c : casos) {
        int numero = 0;
        try {
            db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Asunto) VALUES ") + QLatin1String(c.valores));
        } catch (const DbFailure& e) {
            numero = e.nativeError();
        }
        EXPECT_EQ(numero, c.aceptada ? 0 : SqlServerNumbers::DuplicateKey) << c.valores;
    }
}

TEST_F(IngresoCorreoTest, CancelarDetieneLaCuentaEnLecturaYUnoPendienteDetieneElProximoIngreso) {
    for (int i = 1; i <= 3; ++i)
        server.deliver(QStringLiteral("ventas"), mensaje(QStringLiteral("mensaje %1").arg(i)), QDateTime(hoy, QTime(9, i)));

    // Pressed while nothing ran: the next intake stops at its start.
    progreso.cancelar();
    leer(kVentas);
    EXPECT_EQ(filas(), 0);
    EXPECT_EQ(progreso.estado(), QStringLiteral("Cancelado"));
    EXPECT_FALSE(progreso.cancelacionPedida());

    // Pressed while the second message is shown: the first is kept, the rest wait.
    auto conexion = QObject::connect(&progreso, &ProgresoCorreo::estadoCambiado, [&](const QString& texto) {
        if (texto == QLatin1String("mensaje 2")) progreso.cancelar();
    });
    leer(kVentas);
    QObject::disconnect(conexion);
    EXPECT_EQ(asuntos(), QStringList({"mensaje 1"}));
    EXPECT_EQ(progreso.estado(), QStringLiteral("Cancelado"));
    EXPECT_EQ(progreso.valor(), progreso.maximo());

    leer(kVentas);
    EXPECT_EQ(asuntos(), QStringList({"mensaje 1", "mensaje 2", "mensaje 3"}));
}

TEST_F(IngresoCorreoTest, LoQueDetieneUnIngresoAntesDeLeerSeMuestraAlOperador) {
    server.deliver(QStringLiteral("ventas"), mensaje(QStringLiteral("esperando")), QDateTime(hoy, QTime(9, 0)));
    struct Case {
        QString cuenta;
        QString raiz;
        int respuesta;
        QString texto;
        QString titulo;
        int estilo;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("  "), raiz(), Dialogs::OK, QStringLiteral("Debe configurar al menos 1 cuenta"),
         QStringLiteral("Aviso al Operador"), Dialogs::Critical},
        {kVentas, QString(), Dialogs::OK, QStringLiteral("No hay carpeta de adjuntos configurada"),
         QStringLiteral("Correo entrante Aviso al operador!!! - 2 "), Dialogs::Critical},
        {QStringLiteral("sin-servidor@empresa.com.ar"), raiz(), Dialogs::Abort,
         QStringLiteral("La cuenta sin-servidor@empresa.com.ar no tiene configurado su servidor de correo entrante."),
         QStringLiteral("Correo entrante Aviso al operador!!! - 2 "), Dialogs::AbortRetryIgnore | Dialogs::Critical},
    };
    for (const Case& c : cases) {
        answers.reset();
        answers.answer(c.respuesta);
        ingreso.setDirAdjuntos(c.raiz);
        leer(c.cuenta);
        ASSERT_EQ(answers.shown().size(), 1u) << c.texto.toStdString();
        EXPECT_TRUE(answers.last().text.contains(c.texto)) << answers.last().text.toStdString();
        EXPECT_EQ(answers.last().title, c.titulo);
        EXPECT_EQ(answers.last().style, c.estilo);
    }
    EXPECT_EQ(filas(), 0);
}

// The intake run by a program of its own (tests/mailbox/hijo), killed with SIGKILL: from
// outside once it reported its first batch stored, or by itself in the middle of a batch's rows,
// before their commit. Whatever it reported stored is there; the next intake stores the rest,
// nothing twice, and each message's attachments once.
TEST_F(IngresoCorreoTest, UnProgramaMuertoAMitadDelIngresoNoPierdeLoGuardadoNiGuardaDosVeces) {
    const int total = 2 * IngresoCorreo::MensajesPorTanda + 30;
    for (int n = 1; n <= total; ++n)
        server.deliver(QStringLiteral("ventas"), mensajeNumerado(n), QDateTime(hoy, QTime(8, 0)).addSecs(n * 10));

    struct Caso {
        const char* como;
        int morirTrasFilas;   // the child kills itself on inserting this row (0: it does not)
        int matarTrasTandas;  // the test kills it once it reported this many batches stored
    };
    const int porTanda = IngresoCorreo::MensajesPorTanda;
    const std::vector<Caso> casos = {
        {"muerto entre las filas de la primera tanda", porTanda / 2, 0},
        {"muerto entre las filas de la segunda tanda", porTanda + 10, 0},
        {"matado desde afuera tras la primera tanda", 0, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        seed(QStringLiteral("DELETE FROM V_MA_EMAILMOV"));
        QDir(raiz()).removeRecursively();

        QProcess hijo;
        hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        hijo.start(QStringLiteral(BUZON_INGRESO_HIJO),
                   {name, kVentas, raiz(), ahora.toString(Qt::ISODate), QString::number(c.morirTrasFilas)});
        ASSERT_TRUE(hijo.waitForStarted(30000));
        QStringList confirmados;
        int tandas = 0;
        bool termino = false;
        while (hijo.state() != QProcess::NotRunning || hijo.canReadLine()) {
            if (!hijo.canReadLine() && !hijo.waitForReadyRead(60000) && hijo.state() != QProcess::NotRunning) break;
            while (hijo.canReadLine()) {
                const QString linea = QString::fromUtf8(hijo.readLine()).trimmed();
                if (linea.startsWith(QLatin1String("guardado "))) {
                    confirmados << linea.mid(9);
                } else if (linea == QLatin1String("tanda")) {
                    // It waits for an answer here, its batch committed and the next one pending.
                    if (++tandas == c.matarTrasTandas) {
                        hijo.kill();  // SIGKILL
                        hijo.waitForFinished(30000);
                    } else {
                        hijo.write("sigue\n");
                    }
                } else if (linea == QLatin1String("fin")) {
                    termino = true;
                }
            }
        }
        ASSERT_EQ(hijo.state(), QProcess::NotRunning);
        EXPECT_EQ(hijo.exitStatus(), QProcess::CrashExit);
        ASSERT_FALSE(termino) << "the intake ended before it was killed";

        // Exactly what it reported stored: a batch cut before its commit left no row.
        EXPECT_EQ(filas(), confirmados.size());
        EXPECT_EQ(confirmados.size(), c.morirTrasFilas ? (c.morirTrasFilas - 1) / porTanda * porTanda : porTanda);
        QStringList guardadas;
        {
            Recordset rs;
            db.OpenRecordset(QStringLiteral("SELECT UIDL FROM V_MA_EMAILMOV"), rs);
            for (; !rs.Eof(); rs.MoveNext()) guardadas << rs.text(QStringLiteral("UIDL"));
        }
        for (const QString& uidl : confirmados) EXPECT_TRUE(guardadas.contains(uidl)) << "lost: " << uidl.toStdString();

        // The next intake, in this process, stores the rest and nothing twice.
        leer(kVentas);
        EXPECT_EQ(filas(), total);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT UIDL) FROM V_MA_EMAILMOV")).toInt(), total);
        Recordset rs;
        db.OpenRecordset(QStringLiteral("SELECT UIDL FROM V_MA_EMAILMOV WHERE Asunto IN ('pedido 5', 'pedido 105', 'pedido 225')"), rs);
        int conAdjuntos = 0;
        for (; !rs.Eof(); rs.MoveNext(), ++conAdjuntos)
            EXPECT_EQ(contenido(raiz() + QLatin1Char('/') + rs.text(QStringLiteral("UIDL"))), QStringList({"notas.txt", "pedido.pdf"}));
        EXPECT_EQ(conAdjuntos, 3);
    }
}

// What the intake makes of what the sender wrote, each case a message of its own read from the
// IMAP server: subjects read whole whatever the padding of their encoded words (as Python's
// email package reads them), names kept with their characters beyond U+FFFF, cut once to the
// 50 characters and numbered within them however many share one name, and the inline pictures
// named by the files that were saved.
TEST_F(IngresoCorreoTest, ElIngresoLeeAsuntosYNombresComoLosEscribioElRemitente) {
    struct Adjunto {
        QByteArray nombre;  // the Content-Disposition's name parameter as it stands
        int veces = 1;
        QByteArray contentId = {};
    };
    struct Caso {
        QByteArray asunto;  // the Subject header as it stands
        QString leido;
        std::vector<Adjunto> adjuntos = {};
        int archivos = 0;         // how many files its folder holds
        QStringList entre = {};   // files among them
        QString enElCuerpo = {};  // in the stored body
    };
    const QString largo = QStringLiteral("Informe de mantenimiento preventivo de la sucursal");  // 50
    const QString emoji = QStringLiteral("😀");
    const QString emojis60 = emoji.repeated(60);
    const QString plano = QStringLiteral("plano.") + QString(44, u'x');  // the first 50 of a name
    const std::vector<Caso> casos = {
        {"=?UTF-8?B?w7E=?= =?UTF-8?B?w7E=?=", QStringLiteral("ññ")},
        {"=?UTF-8?B?SG9sYQ==?= =?UTF-8?B?IG11bmRv?=", QStringLiteral("Hola mundo")},
        // A character split between two words, which mix both encodings.
        {"=?UTF-8?B?8J+Y?= =?UTF-8?B?gA==?= =?UTF-8?Q?_listo?=", emoji + QStringLiteral(" listo")},
        {"Re: =?ISO-8859-1?Q?a=F1o?=\r\n =?UTF-8?Q?_pr=C3=B3ximo?= sin codificar",
         QStringLiteral("Re: año próximo sin codificar")},
        {"=?UTF-8?B?w7E=?= y =?UTF-8?B?w7E=?=", QStringLiteral("ñ y ñ")},
        {"muchos de un nombre largo",
         QStringLiteral("muchos de un nombre largo"),
         {{"=\"" + (largo + QStringLiteral(" centro.pdf")).toUtf8() + "\"", 1005}},
         1005,
         {largo + ".pdf", largo.left(46) + " (2).pdf", largo.left(46) + " (9).pdf", largo.left(45) + " (10).pdf",
          largo.left(44) + " (100).pdf", largo.left(43) + " (1005).pdf"}},
        {"caracteres fuera del plano basico",
         QStringLiteral("caracteres fuera del plano basico"),
         {{"*=UTF-8''%F0%9F%98%80.txt"}, {"*=UTF-8''" + emojis60.toUtf8().toPercentEncoding() + ".txt", 2}},
         3,
         {emoji + ".txt", emoji.repeated(50) + ".txt", emoji.repeated(46) + " (2).txt"}},
        // An "extension" that cannot stay beside the first 50 characters is no extension.
        {"una imagen en linea de nombre largo",
         QStringLiteral("una imagen en linea de nombre largo"),
         {{"=\"plano." + QByteArray(250, 'x') + "\"", 1, "plano@cliente.com.ar"}},
         1,
         {plano},
         QStringLiteral("<img src=\"%1\">").arg(plano)},
    };
    for (size_t n = 0; n < casos.size(); ++n) {
        const Caso& c = casos[n];
        QByteArray m = "From: cliente@cliente.com.ar\r\nTo: ventas@empresa.com.ar\r\nSubject: " + c.asunto +
                       "\r\nMessage-ID: <caso" + QByteArray::number(qulonglong(n)) +
                       "@cliente.com.ar>\r\nMIME-Version: 1.0\r\n";
        if (c.adjuntos.empty()) {
            m += "\r\nTexto.\r\n";
        } else {
            m += "Content-Type: multipart/related; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/html\r\n\r\n"
                 "<p>Adjunto.</p><img src=\"cid:plano@cliente.com.ar\">\r\n";
            for (const Adjunto& a : c.adjuntos)
                for (int vez = 0; vez < a.veces; ++vez)
                    m += "--b\r\nContent-Type: image/png\r\n" +
                         (a.contentId.isEmpty() ? QByteArray() : "Content-ID: <" + a.contentId + ">\r\n") +
                         "Content-Disposition: attachment; filename" + a.nombre + "\r\n\r\nx\r\n";
            m += "--b--\r\n";
        }
        server.deliver(QStringLiteral("ventas"), m, QDateTime(hoy, QTime(9, 0)).addSecs(static_cast<int>(n)));
    }
    leer(kVentas);
    EXPECT_TRUE(ingreso.resultado().completo) << ingreso.resultado().motivo.toStdString();
    EXPECT_EQ(filas(), static_cast<int>(casos.size()));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.leido.toStdString());
        const QString uidl = campo(c.leido, QStringLiteral("UIDL")).toString();
        EXPECT_NE(uidl, QStringLiteral("<sin fila>"));
        const QString carpeta = raiz() + QLatin1Char('/') + uidl;
        const QStringList archivos = contenido(carpeta);
        EXPECT_EQ(archivos.size(), c.archivos);
        for (const QString& nombre : c.entre) EXPECT_TRUE(archivos.contains(nombre)) << nombre.toStdString();
        if (!c.enElCuerpo.isEmpty()) {
            const QString cuerpo = campo(c.leido, QStringLiteral("Mensaje")).toString();
            EXPECT_TRUE(cuerpo.contains(c.enElCuerpo)) << cuerpo.toStdString();
        }
    }
}

// A sender's name and attachment names written in padded encoded words, one charset or two
// (as Python's email package reads them): stored whole, the files saved with their extensions.
TEST_F(IngresoCorreoTest, UnRemitenteYSusAdjuntosEnPalabrasCodificadasSeGuardanEnteros) {
    server.deliver(
        QStringLiteral("ventas"),
        QByteArrayLiteral(
            "From: =?UTF-8?B?UGXDsWE=?= =?UTF-8?B?IE11w7Fveg==?= <pm@cliente.com.ar>\r\n"
            "To: ventas@empresa.com.ar\r\nSubject: Presupuesto\r\nMessage-ID: <pm@cliente.com.ar>\r\n"
            "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
            "--b\r\nContent-Type: text/plain\r\n\r\nAdjunto.\r\n"
            "--b\r\nContent-Type: application/pdf\r\n"
            "Content-Disposition: attachment; filename=\"=?UTF-8?B?UGXDsWE=?= =?UTF-8?B?IE11w7Fvei5wZGY=?=\"\r\n\r\n"
            "%PDF-1.4 uno\r\n"
            "--b\r\nContent-Type: application/pdf; name=\"=?ISO-8859-1?Q?Pe=F1a?= "
            "=?UTF-8?B?IHBsYW5vLnBkZg==?=\"\r\n\r\n"
            "%PDF-1.4 dos\r\n--b--\r\n"),
        QDateTime(hoy, QTime(9, 0)));
    leer(kVentas);
    EXPECT_TRUE(ingreso.resultado().completo) << ingreso.resultado().motivo.toStdString();
    EXPECT_EQ(campo(QStringLiteral("Presupuesto"), QStringLiteral("NombreDe")).toString(),
              QStringLiteral("Peña Muñoz"));
    EXPECT_EQ(campo(QStringLiteral("Presupuesto"), QStringLiteral("De")).toString(),
              QStringLiteral("pm@cliente.com.ar"));
    const QString carpeta =
        raiz() + QLatin1Char('/') + campo(QStringLiteral("Presupuesto"), QStringLiteral("UIDL")).toString();
    EXPECT_EQ(contenido(carpeta), QStringList({QStringLiteral("Peña Muñoz.pdf"), QStringLiteral("Peña plano.pdf")}));
    EXPECT_EQ(leerArchivo(carpeta + QStringLiteral("/Peña Muñoz.pdf")), QByteArray("%PDF-1.4 uno"));
}

TEST(NombreAdjuntoTest, LosNombresLargosDeAdjuntosSeCortanConservandoSuTipoYNuncaChocan) {
    const QString largo = QStringLiteral("Informe de mantenimiento preventivo de la sucursal");  // 50
    ASSERT_EQ(largo.size(), 50);
    struct Case {
        QString nombre;
        QString guardado;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("presupuesto.pdf"), QStringLiteral("presupuesto.pdf")},
        {largo + QStringLiteral(".pdf"), largo + QStringLiteral(".pdf")},  // 54: cut, same result
        {largo + QStringLiteral(" centro.final.rev.pdf"), largo.left(46) + QStringLiteral(" (2).pdf")},
        {largo + QStringLiteral(" norte.xlsx"), largo + QStringLiteral(".xlsx")},
        {largo + QStringLiteral("_sin_punto_alguno"), largo},
        {QStringLiteral("PRESUPUESTO.pdf"), QStringLiteral("PRESUPUESTO (2).pdf")},
        // The cut leaves no blank at the end of what it keeps.
        {largo.left(49) + QStringLiteral(" y algo más.doc"), largo.left(49) + QStringLiteral(".doc")},
    };
    QStringList nombres, guardados;
    for (const Case& c : cases) {
        nombres << c.nombre;
        guardados << c.guardado;
    }
    EXPECT_EQ(NombresAdjuntos::nombrar(nombres), guardados);
}

}  // namespace
