// The mailbox's message list: the filter bar's statement and the rows it gives, the rows'
// texts, conversations, bold and colours, the answer carried between accounts' copies, and
// the list as a user loads it in the window, also after a real intake from dovecot.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "core/Costuras.h"
#include "core/EstadoCorreo.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/SesionDatabaseTest.h"
#include "fixtures/TextoLegible.h"
#include "fixtures/VentanaBuzonTest.h"
#include "mailbox/CorreoEntranteTest.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/MailContestado.h"
#include "mailbox/lista/CargaMensajes.h"

namespace {

using Tipo = FiltroMensajes::Tipo;

// Any error the load reports fails the running test through ADD_FAILURE, which does not stop it,
// and the reporter then answers Abort. It captures nothing, so one can be made for each load.
ErrorReporterFn sinErrores() {
    return [](const ErrorInfo& e, int, const QString&) {
        ADD_FAILURE() << "error inesperado: " << e.description.toStdString();
        return int(Dialogs::Abort);
    };
}

// Shared steps for the tests that work on the model without a window. listar runs one load from
// start to end over rows the test has seeded, filtro builds what the filter bar would ask for, and
// celda reads a cell the way a view does.
class ListaMensajesTest : public SesionDatabaseTest {
protected:
    // The list a filter gives, one text per row: the key, "~" before a conversation row's.
    QStringList listar(const FiltroMensajes& f, ModeloMensajes& modelo, int* verificaciones = nullptr) {
        // The load lives only for this call, while the model belongs to the caller, who can go on
        // examining its rows after the load is gone.
        CargaMensajes carga(sesion.ConexionPrincipal(), modelo, sinErrores());
        if (verificaciones) {
            // The capture v takes the original function before the assignment replaces it; calling
            // carga.verificar inside the lambda would make it call itself without end. The wrapper
            // goes in before abrir, so no search of this load escapes the count.
            carga.verificar = [&, v = carga.verificar](const QString& u, const QString& c, QString& r) {
                ++*verificaciones;
                v(u, c, r);
            };
        }
        // abrir gives back an empty text when it accepts the filter and the reason when it does
        // not, so a refused filter shows up here and not as a list that happens to be empty.
        const QString error = carga.abrir(f);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        while (carga.hayMas()) EXPECT_TRUE(carga.siguientePagina(3));  // small pages: the seams are crossed
        // The window stores what the load carried in a write of its own, once the list is shown.
        carga.detener();
        // The test on copies between accounts depends on this write: without it u2 would still
        // have a null ContestadoPor in the table, and the second listing there would search for
        // two rows instead of one.
        GuardarContestados(sesion.ConexionPrincipal(), carga.contestadosLlevados());
        QStringList r;
        for (int i = 0; i < modelo.filas(); ++i) {
            const FilaMensaje& fila = modelo.fila(i);
            // The mark lets one list of strings check the order of both kinds of row: "~A" is
            // message A shown inside another message's conversation, "A" is the same message on a
            // row of its own.
            r << (fila.conversacion ? QStringLiteral("~") : QString()) + QString::fromUtf8(fila.uidl());
        }
        return r;
    }
    QStringList listar(const FiltroMensajes& f) {
        ModeloMensajes modelo;
        return listar(f, modelo);
    }
    // Dates are passed as the text a user types, day first. Both ends are included by whole days:
    // the default range takes a message of 08/06/2024 23:59:59 and leaves out one of 09/06/2024
    // 00:00:00. An empty or blank text sets no limit on that side.
    static FiltroMensajes filtro(const char* cuenta, Tipo tipo, const char* desde = "01/06/2024",
                                 const char* hasta = "08/06/2024") {
        FiltroMensajes f;
        f.cuenta = QString::fromUtf8(cuenta);
        f.tipo = tipo;
        f.desde = QString::fromUtf8(desde);
        f.hasta = QString::fromUtf8(hasta);
        return f;
    }
    // A cell with no value comes back as an empty string, so a test that must tell "no value" from
    // "empty text" has to ask data() itself.
    static QString celda(const ModeloMensajes& m, int fila, int columna, int rol = Qt::DisplayRole) {
        return m.data(m.index(fila, columna), rol).toString();
    }
};

// Each seeded row is there for one rule. r1 and r2 sit on the first and last second of the default
// range, r4 and r3 one second outside it; d1 is deleted, f1 finished, q1 has an apostrophe in its
// account and l1 was saved under a user name without a domain. Nulls in Eliminado and Estado, and
// an empty Estado, count as neither deleted nor finished.
TEST_F(ListaMensajesTest, LaMatrizDeFiltrosYLasFilasQueDa) {
    seed(QStringLiteral(
        "INSERT INTO V_MA_EMAILMOV (UIDL, CuentaEmail, Tipo, FechaHora, Eliminado, Estado, MARCADO) VALUES"
        " ('r1', 'ventas@x', 'R', '2024-06-01 00:00:00', 0, NULL, 0),"
        " ('r2', 'ventas@x', 'R', '2024-06-08 23:59:59', NULL, '', 1),"
        " ('r3', 'soporte@x', 'R', '2024-06-09 00:00:00', 0, NULL, 0),"
        " ('r4', 'ventas@x', 'R', '2024-05-31 23:59:59', 0, NULL, 0),"
        " ('e1', 'ventas@x', 'E', '2024-06-05 10:00:00', 0, NULL, 1),"
        " ('e2', 'soporte@x', NULL, '2024-06-03 10:00:00', 0, NULL, 0),"
        " ('d1', 'ventas@x', 'R', '2024-06-04 10:00:00', 1, NULL, 0),"
        " ('f1', 'ventas@x', 'E', '2024-06-06 10:00:00', 0, 'FINALIZADO', 0),"
        " ('q1', 'o''brien@x', 'R', '2024-06-02 10:00:00', 0, NULL, 0),"
        " ('l1', 'ventas', 'E', '2024-06-07 10:00:00', 0, NULL, 0)"));
    // The title is what a failure prints, since all the cases run in one loop. The rows are
    // compared as a whole list, so their order is checked as well as their presence.
    struct Caso {
        const char* titulo;
        FiltroMensajes filtro;
        QStringList filas;
    };
    // The filter is taken by value, changed and returned, so that a case can set a field filtro()
    // has no parameter for and still be written inside the braces of the table.
    auto con = [](FiltroMensajes f, auto cambio) {
        cambio(f);
        return f;
    };
    const std::vector<Caso> casos = {
        {"recibidos de todas: el primer instante del día desde entra, el día siguiente al hasta no",
         filtro("Todas", Tipo::Recibidos),
         {"r2", "q1", "r1"}},
        {"enviados: también los de tipo nulo; ni finalizados ni borrados",
         filtro("TODAS", Tipo::Enviados),
         {"l1", "e1", "e2"}},
        {"todos", filtro("todas", Tipo::Todos), {"r2", "l1", "e1", "e2", "q1", "r1"}},
        {"una cuenta con las filas que guardó bajo su usuario SMTP",
         con(filtro("ventas@x", Tipo::Enviados),
             [](auto& f) {
                 // The list names every account text to match, the account's own included: e1 is
                 // stored as "ventas@x" and l1 as "ventas". The next case has the same filter
                 // without the list and loses l1.
                 f.guardadaComo = {"ventas@x", "ventas"};
             }),
         {"l1", "e1"}},
        {"la misma cuenta sin ellas", filtro("ventas@x", Tipo::Enviados), {"e1"}},
        {"una cuenta, en otras mayúsculas", filtro(" VENTAS@X ", Tipo::Recibidos), {"r2", "r1"}},
        {"una cuenta con apóstrofo", filtro("o'brien@x", Tipo::Recibidos), {"q1"}},
        {"un texto que no es cuenta", filtro("nadie", Tipo::Todos), {}},
        {"un texto que intenta cambiar la sentencia", filtro("x' OR '1'='1", Tipo::Todos), {}},
        {"finalizados", con(filtro("Todas", Tipo::Todos), [](auto& f) { f.finalizados = true; }), {"f1"}},
        {"solo marcados", con(filtro("Todas", Tipo::Todos), [](auto& f) { f.soloMarcados = true; }), {"r2", "e1"}},
        {"sin fechas", filtro("Todas", Tipo::Recibidos, "", " "), {"r3", "r2", "q1", "r1", "r4"}},
        {"sólo desde", filtro("Todas", Tipo::Recibidos, "9/6/2024", ""), {"r3"}},
        {"sólo hasta", filtro("Todas", Tipo::Recibidos, "", "31/05/2024"), {"r4"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        // This form of listar makes a new model for each case, so no row of one case can be taken
        // for a result of the next.
        EXPECT_EQ(listar(c.filtro), c.filas);
    }
}

// The four texts fail in different ways: a day that does not exist, year first, a year of two
// digits, and a valid date followed by an apostrophe. The refusal comes back as abrir's return
// value; had it gone through the error reporter, sinErrores would have failed the test.
TEST_F(ListaMensajesTest, UnaFechaQueNoSeLeeSeDiceYNoSeConsulta) {
    for (const char* mala : {"31/02/2024", "2024-06-01", "1/6/24", "01/06/2024'"}) {
        SCOPED_TRACE(mala);
        ModeloMensajes modelo;
        CargaMensajes carga(sesion.ConexionPrincipal(), modelo, sinErrores());
        // Only the end date is bad. One unreadable date is enough to refuse the whole filter, and
        // the valid start date is not used on its own.
        const QString error = carga.abrir(filtro("Todas", Tipo::Todos, "01/06/2024", mala));
        EXPECT_TRUE(error.contains(QStringLiteral("no es válida"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(mala).trimmed()));
        EXPECT_FALSE(carga.hayMas());
    }
}

// A, B and C share a conversation. X, Y and Z have an empty, a blank and a null one, and none of
// these groups messages: each of the three gets a single row with no conversation rows under it.
TEST_F(ListaMensajesTest, LasConversacionesDelEjemploYLasDeIdVacio) {
    seed(QStringLiteral(
        "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('0001', 'Acme SRL');"
        "INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido, email, CuentaRel) VALUES (1, 'Ana Pérez', "
        "'ana@cliente.com', '0001');"
        "INSERT INTO V_MA_EMAILMOV (UIDL, De, Asunto, CuentaEmail, Tipo, FechaHora, IdConversacion, Estado, Leido)"
        " VALUES ('A', ' ana@cliente.com ', 'hola', 'ventas@x', 'R', '2024-06-02 10:00:00', 'hilo', NULL, 0),"
        " ('B', 'otro@x', 'Re: hola', 'ventas@x', 'E', '2024-06-03 10:00:00', 'hilo', NULL, 1),"
        " ('C', 'ana@cliente.com', 'Re: Re: hola', 'ventas@x', 'R', '2024-06-04 10:00:00', 'hilo', NULL, NULL),"
        " ('X', 'x@x', 'suelto', 'ventas@x', 'R', '2024-06-05 10:00:00', '', NULL, 1),"
        " ('Y', 'y@y', 'suelto', 'ventas@x', 'R', '2024-06-06 10:00:00', '  ', NULL, 1),"
        " ('Z', 'z@z', 'sin hilo', 'ventas@x', 'R', '2024-06-07 10:00:00', NULL, NULL, 1)"));
    ModeloMensajes m;
    // C is the newest of its conversation, so the other two follow it as conversation rows, oldest
    // first (~A, ~B). B and A then appear again at their own dates as plain messages, without
    // repeating the conversation.
    EXPECT_EQ(listar(filtro("Todas", Tipo::Todos), m), QStringList({"Z", "Y", "X", "C", "~A", "~B", "B", "A"}));
    // Numbers: a conversation row repeats its message's.
    QStringList numeros;
    for (int i = 0; i < m.filas(); ++i) numeros << celda(m, i, ModeloMensajes::ColID);
    // Eight rows hold six messages: ~A and ~B carry C's 4, and B goes on with 5.
    EXPECT_EQ(numeros, QStringList({"1", "2", "3", "4", "4", "4", "5", "6"}));
    // A conversation row: the prefix before the address and before the contact and account.
    EXPECT_EQ(celda(m, 4, ModeloMensajes::ColMailDe), QStringLiteral("---^---ana@cliente.com"));
    // The contact is found by the sender's address although A was stored with blanks around it,
    // and the account's name comes through the contact's CuentaRel.
    EXPECT_EQ(celda(m, 4, ModeloMensajes::ColDe), QStringLiteral("---^---Ana Pérez | Acme SRL"));
    // B's sender is no contact, so both sides of the separator stay empty while the prefix and the
    // separator remain.
    EXPECT_EQ(celda(m, 5, ModeloMensajes::ColDe), QStringLiteral("---^--- | "));
    EXPECT_EQ(celda(m, 4, ModeloMensajes::ColUIDL), QStringLiteral("A"));
    // A conversation row goes by its own message: A has Leido 0 and shows as unread under C, which
    // does not.
    EXPECT_TRUE(m.data(m.index(4, 1), ModeloMensajes::RolNoLeido).toBool());
    EXPECT_FALSE(m.data(m.index(3, 1), ModeloMensajes::RolNoLeido).toBool()) << "un Leido nulo cuenta como leído";
}

// The three rows separate the two causes of bold. "roja" is read and has an order with a colour,
// "gris" is unread and its order's colour is 0, and "nada" has neither an order nor a Leido value.
TEST_F(ListaMensajesTest, LasFilasLlevanSusTextosAmbasClavesNegritaYElColorDeLaOrden) {
    seed(QStringLiteral(
        "INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO, Color) VALUES ('   1', 'Pendiente', 'P', 255),"
        " ('   2', 'Sin color', 'P', 0);"
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('OT', '0001000000017', 0),"
        " ('OT', '0001000000018', 0);"
        "INSERT INTO V_MV_STATUS (NROMOV, UNEGOCIO, TC, IDCOMPROBANTE, IDTAREA, IDESTADO) VALUES"
        " (1, '   1', 'OT', '0001000000017', '  10', '   1'), (2, '   1', 'OT', '0001000000018', '  10', '   2');"
        "INSERT INTO V_MA_EMAILMOV (UIDL, De, Para, Asunto, CuentaEmail, Tipo, FechaHora, Leido, MARCADO, TC, "
        "IdComprobante, ContestadoPor) VALUES"
        " (' roja ', 'a@x', ' b@x ', ' con orden ', 'v', 'R', '2024-06-05 10:30:00', 1, 1, 'OT', '0001000000017', "
        "'luis'),"
        " ('gris', 'a@x', 'b@x', 'orden sin color', 'v', 'R', '2024-06-04 00:00:00', 0, 0, 'OT', '0001000000018', "
        "NULL),"
        " ('nada', 'a@x', 'b@x', 'sin orden', 'v', 'R', '2024-06-03 08:00:00', NULL, NULL, NULL, NULL, NULL)"));
    ModeloMensajes m;
    ASSERT_EQ(listar(filtro("Todas", Tipo::Recibidos), m), QStringList({"roja", "gris", "nada"}));
    // The table keeps the key with its blanks, so the query must include them, while the list
    // gives it trimmed as "roja". The ID is read back because the database assigns it.
    const qint64 idRoja = scalar(QStringLiteral("SELECT ID FROM V_MA_EMAILMOV WHERE UIDL = ' roja '")).toLongLong();
    // The visible texts of a message row; the row's ID in the key column, both keys as data.
    QStringList textos;
    for (int c = 0; c < ModeloMensajes::Columnas; ++c) textos << celda(m, 0, c);
    // A received message: "De" shows who wrote it (no name stored: the address).
    EXPECT_EQ(textos, QStringList({"1", "a@x", "a@x", "con orden", QString::number(idRoja), "05/06/2024 10:30:00",
                                   "0001000000017", "Pendiente", "luis", "", ""}));
    EXPECT_EQ(m.data(m.index(0, 0), ModeloMensajes::RolId).toLongLong(), idRoja);
    EXPECT_EQ(celda(m, 0, 0, ModeloMensajes::RolUidl), QStringLiteral("roja"));
    // A time of exactly midnight is left out of the text: this row shows the date alone, while the
    // one stored at 10:30:00 shows both.
    EXPECT_EQ(celda(m, 1, ModeloMensajes::ColFecha), QStringLiteral("04/06/2024"));
    // Marked: the red flag.
    EXPECT_TRUE(m.data(m.index(0, 0), ModeloMensajes::RolMarcado).toBool());
    EXPECT_FALSE(m.data(m.index(1, 0), ModeloMensajes::RolMarcado).toBool());
    // Colour 255 is red, bold, on every sub-item but the number; colour 0 and no order: none.
    const auto color = [&](int fila, int col) { return m.data(m.index(fila, col), Qt::ForegroundRole); };
    // A cell with no font gives an invalid value, which turns into a default QFont that is not
    // bold, so "no font set" and "not bold" read the same here.
    const auto negrita = [&](int fila, int col) {
        return m.data(m.index(fila, col), Qt::FontRole).value<QFont>().bold();
    };
    EXPECT_EQ(color(0, ModeloMensajes::ColAsunto).value<QColor>(), QColor(255, 0, 0));
    // This message is already read (Leido 1), so the bold can only come from its order's colour.
    EXPECT_TRUE(negrita(0, ModeloMensajes::ColAsunto));
    EXPECT_FALSE(color(0, ModeloMensajes::ColID).isValid());
    EXPECT_FALSE(negrita(0, ModeloMensajes::ColID));
    EXPECT_FALSE(color(1, ModeloMensajes::ColAsunto).isValid());
    EXPECT_FALSE(color(2, ModeloMensajes::ColAsunto).isValid());
    // Unread (Leido 0): bold sub-items, the number not; Null reads as read.
    EXPECT_TRUE(negrita(1, ModeloMensajes::ColAsunto));
    EXPECT_FALSE(negrita(1, ModeloMensajes::ColID));
    EXPECT_FALSE(negrita(2, ModeloMensajes::ColAsunto));
    // The painter of the window's rows: colour 0 leaves the row as it was.
    m.pintar(2, 0);
    EXPECT_FALSE(color(2, ModeloMensajes::ColAsunto).isValid());
    // The lowest byte of the number is red and the third is blue: 255 gave (255, 0, 0) above, and
    // 0xff0000 gives (0, 0, 255).
    m.pintar(2, 0xff0000);
    EXPECT_EQ(color(2, ModeloMensajes::ColAsunto).value<QColor>(), QColor(0, 0, 255));
}

// The rows' texts live one after another in the model's store of fixed blocks: rows whose
// texts cross from one block to the next, a text larger than a block, an order assigned
// afterwards and a sort all leave every row with its own texts.
TEST(ModeloMensajesTest, CadaFilaConservaSusTextosEntreBloquesAlOrdenarYAlAsignarUnaOrden) {
    ModeloMensajes m;
    std::vector<FilaMensaje> filas;
    // Row 3 gets 3 MB and the others 300 KB each. Every row is filled with a letter of its own, so
    // a text read from the wrong place differs in content even where the length is the same.
    const auto asunto = [](int i) { return QByteArray(i == 3 ? 3 << 20 : 300 * 1024, char('a' + i)); };
    for (int i = 0; i < 8; ++i) {
        FilaLeida l;
        l.fila.numero = i + 1;
        // These byte arrays end with each turn of the loop, yet the rows are read long after it,
        // so their texts must by then come from the model's store.
        const QByteArray uidl = "u" + QByteArray::number(i), texto = asunto(i), fecha = "2024-06-0" + QByteArray::number(i + 1);
        l.textos[FilaMensaje::Uidl] = uidl;
        l.textos[FilaMensaje::Asunto] = texto;
        l.textos[FilaMensaje::Fecha] = fecha;
        l.textos[FilaMensaje::Ot] = i % 2 ? QByteArrayView("OT") : QByteArrayView();
        // guardar has to come before the row is copied into the vector: it ties l.fila to its
        // stored texts, and a copy taken earlier would have none.
        m.guardar(l);
        filas.push_back(l.fila);
    }
    m.agregar(std::move(filas));
    // The position is the one before the sort, so this is i = 2, which began with no order. Its
    // neighbours 1 and 3 hold "OT" and would show an assignment that touched the wrong row.
    m.asignarOrden(2, QStringLiteral("0001000000017"), QStringLiteral("Pendiente"));
    m.sort(ModeloMensajes::ColFecha, Qt::DescendingOrder);
    ASSERT_EQ(m.filas(), 8);
    for (int r = 0; r < 8; ++r) {
        SCOPED_TRACE(r);
        // Dates rise with i, so the descending sort puts i = 7 at row 0, and the message given the
        // order, i = 2, ends up at row 5.
        const int i = 7 - r;
        const FilaMensaje& f = m.fila(r);
        EXPECT_EQ(f.numero, i + 1);
        EXPECT_EQ(f.uidl(), "u" + QByteArray::number(i));
        EXPECT_EQ(f.asunto(), asunto(i));
        EXPECT_EQ(m.texto(r, ModeloMensajes::ColFecha), QStringLiteral("0%1/06/2024").arg(i + 1));
        EXPECT_EQ(f.ot(), i == 2 ? QByteArrayView("0001000000017") : i % 2 ? QByteArrayView("OT") : QByteArrayView());
        EXPECT_EQ(f.estado(), i == 2 ? QByteArrayView("Pendiente") : QByteArrayView());
        EXPECT_TRUE(f.contestadoPor().isEmpty());
    }
    m.vaciar();
    EXPECT_EQ(m.filas(), 0);
}

// u1 and u2 are one message received by two accounts under different keys. Their CC, De and Para
// differ only in outer blanks, which must not prevent the match, and the apostrophe in the subject
// has to survive the search. u3 has another subject, so it must not receive the answer.
TEST_F(ListaMensajesTest, LaRespuestaDeUnaCopiaPasaALaDeOtraCuentaYQuedaGuardada) {
    seed(QStringLiteral(
        "INSERT INTO V_MA_EMAILMOV (UIDL, CuentaEmail, CC, De, Para, Asunto, IdConversacion, ContestadoPor, Tipo, "
        "FechaHora) VALUES"
        " ('u1', 'ventas@x', ' c@x ', 'a@x', 'ventas@x; soporte@x', 'l''asunto', 'h', 'pedro', 'R', '2024-06-03 "
        "10:00:00'),"
        " ('u2', 'soporte@x', 'c@x', ' a@x', 'ventas@x; soporte@x ', 'l''asunto', 'h', NULL, 'R', '2024-06-03 "
        "10:00:00'),"
        " ('u3', 'soporte@x', 'c@x', 'a@x', 'ventas@x; soporte@x', 'otro asunto', 'h', '  ', 'R', '2024-06-02 "
        "10:00:00'),"
        " ('u4', 'soporte@x', '', '', '', '', '', 'juan', 'R', '2024-06-01 10:00:00')"));
    ModeloMensajes m;
    int verificaciones = 0;
    EXPECT_EQ(listar(filtro("soporte@x", Tipo::Recibidos), m, &verificaciones), QStringList({"u2", "u3", "u4"}));
    EXPECT_EQ(celda(m, 0, ModeloMensajes::ColContestado), QStringLiteral("pedro"));
    EXPECT_EQ(celda(m, 1, ModeloMensajes::ColContestado), QStringLiteral("  ")) << "otra copia no es la misma";
    // The two searches are for u2, whose value is null, and u3, whose value is only blanks; u4
    // already names "juan".
    EXPECT_EQ(verificaciones, 2) << "una fila que ya nombra a quien contestó no se busca";
    EXPECT_EQ(scalar(QStringLiteral("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = 'u2'")).toString(), "pedro");
    // The answer was written to the copy that lacked it and to no other: there is still no u1
    // under the second account.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = 'u1' AND CuentaEmail = "
                                      "'soporte@x'"))
                    .isNull());
    // The next listing shows it without a search; with every account, and in "Todos", none runs.
    verificaciones = 0;
    listar(filtro("soporte@x", Tipo::Recibidos), m, &verificaciones);
    // Only u3 is searched for again. u2 now has its answer in the table, but finding nothing for
    // u3 stored nothing.
    EXPECT_EQ(verificaciones, 1);
    verificaciones = 0;
    listar(filtro("Todas", Tipo::Recibidos), m, &verificaciones);
    listar(filtro("soporte@x", Tipo::Todos), m, &verificaciones);
    EXPECT_EQ(verificaciones, 0);
    // Straight: a row already answered leaves the out value alone.
    QString r;
    VerificaMailContestado(sesion.ConexionPrincipal(), QStringLiteral("u4"), QStringLiteral("soporte@x"), r);
    EXPECT_TRUE(r.isEmpty());
}

// The window as the user meets it: the program opened, the filter bar filled, "&Cargar".
class ListaEnVentanaTest : public VentanaBuzonTest {
protected:
    static QStringList asuntos(FrmHistorico* w) {
        QStringList r;
        const ModeloMensajes& m = w->modelo();
        for (int i = 0; i < m.filas(); ++i) r << m.data(m.index(i, ModeloMensajes::ColAsunto)).toString();
        return r;
    }
    QTemporaryDir dir;
};

// The seed has one sent and two received messages, so the default choice and "Recibidos" give
// lists that cannot be confused. "viejo" is marked and "nuevo" is not, which shows whose values
// the window keeps after a load.
TEST_F(ListaEnVentanaTest, CargarListaLoQueLaBarraPideYDejaLasVariablesDelUltimo) {
    seed(
        QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, De, NombreDe, Para, Asunto, CuentaEmail, Tipo, FechaHora, "
                       "MARCADO, Leido) VALUES"
                       " ('viejo', 'a@x', 'Ana', 'v@x', 'primero', 'v@x', 'R', '2024-06-03 00:00:00', 1, 1),"
                       " ('nuevo', 'b@x', 'Beto', 'v@x', 'segundo', 'v@x', 'R', '2024-06-09 12:00:00', 0, 0),"
                       " ('env', 'v@x', NULL, 'c@x', 'enviado', 'v@x', 'E', '2024-06-09 13:00:00', 0, 1)"));
    FrmHistorico* w = FrmHistorico::instance();
    EXPECT_EQ(w->modelo().filas(), 0) << "abrir la ventana no carga nada";
    EXPECT_EQ(w->CmbCuentas->currentText(), QStringLiteral("Todas"));
    // "viejo" is stored at the first instant of this very day, so it is listed only because the
    // start date is included.
    EXPECT_EQ(w->TxtFD->text(), QStringLiteral("03/06/2024"));
    // With the start-up values ("Enviados"), then "Recibidos".
    w->CmdCargar->click();
    EXPECT_EQ(asuntos(w), QStringList({"enviado"}));
    w->OptRecibidos->click();
    w->CmdCargar->click();
    EXPECT_EQ(asuntos(w), QStringList({"segundo", "primero"}));
    EXPECT_EQ(w->LblStatus->text(), QStringLiteral("Finalizado."));
    EXPECT_EQ(w->PbMail->value(), 2);
    // The state left behind is that of the last row loaded, the oldest, and not of the row at the
    // top of the list. The flag checked below follows the same row.
    EXPECT_EQ(EstadoCorreo::instance().UIDLActual, QStringLiteral("viejo"));
    EXPECT_EQ(w->estado().eAsunto, QStringLiteral("primero"));
    EXPECT_EQ(w->estado().eNombreDe, QStringLiteral("Ana"));
    EXPECT_EQ(w->estado().eFecha, QStringLiteral("03/06/2024"));
    // isVisibleTo asks whether the picture would show if the window did, so the check does not
    // need the window on screen.
    EXPECT_TRUE(w->Picture2->isVisibleTo(w));
    EXPECT_TRUE(w->CmdCargar->isEnabled());
    // The date boxes take digits and "/" only.
    w->TxtFD->clear();
    QTest::keyClicks(w->TxtFD, QStringLiteral("0a3/06x/2024"));
    EXPECT_EQ(w->TxtFD->text(), QStringLiteral("03/06/2024"));
    // A date that cannot be read: said, and the list keeps its rows.
    w->TxtFH->setText(QStringLiteral("31/02/2024"));
    // The answer is queued before the click because the message is raised, and answered, inside
    // it.
    answers.answer(Dialogs::OK);
    w->CmdCargar->click();
    ASSERT_FALSE(answers.shown().empty());
    EXPECT_TRUE(answers.shown().back().text.contains(QStringLiteral("31/02/2024")));
    EXPECT_EQ(asuntos(w), QStringList({"segundo", "primero"}));
    // The account box only echoes the account in the hidden label.
    w->CmbCuentas->setEditText(QStringLiteral("v@x"));
    w->CmbCuentas_Click();
    EXPECT_EQ(w->LblCuentaActiva->text(), QStringLiteral("Cuenta Activa: v@x"));
    EXPECT_EQ(asuntos(w), QStringList({"segundo", "primero"}));
}

TEST_F(ListaEnVentanaTest, CancelarDetieneLaCargaYCargarNoSeAnidaMientrasCorre) {
    constexpr int kFilas = 5000;
    QStringList valores;
    // Each row is one second after the one before, from 00:00:00 to 01:23:19 for i = 4999 (1 hour,
    // 23 minutes and 19 seconds). With no two times equal, the order is fixed and k4999 is the
    // newest.
    for (int i = 0; i < kFilas; ++i)
        valores << QStringLiteral("('k%1', 'asunto %1', 'v@x', 'E', '2024-06-05 %2:%3:%4')")
                       .arg(i)
                       .arg(i / 3600, 2, 10, QLatin1Char('0'))
                       .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(i % 60, 2, 10, QLatin1Char('0'));
    seed(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Asunto, CuentaEmail, Tipo, FechaHora) VALUES ") +
         valores.join(QLatin1Char(',')));
    FrmHistorico* w = FrmHistorico::instance();
    // The starting values are the opposite of what is expected, and the -1 below fails its check
    // too, so the test cannot pass if the timer never runs during the load.
    bool habilitado = true, ocupada = false;
    int filasAlCancelar = -1;
    // Runs inside the load's first yield, as the user's clicks would.
    QTimer::singleShot(0, w, [&] {
        habilitado = w->CmdCargar->isEnabled();
        ocupada = w->ocupado();
        w->CmdCargar_Click();  // a second "&Cargar" inside the first does nothing
        // Counted after the nested call and before the cancel, so it is the number the finished
        // list must still have.
        filasAlCancelar = w->modelo().filas();
        w->CmdCancelar->click();
    });
    // click() returns once the load has ended. The timer set above fires when the load lets the
    // event loop run, so everything it recorded is ready for the checks that follow.
    w->CmdCargar->click();
    EXPECT_FALSE(habilitado);
    EXPECT_TRUE(ocupada) << "un tic de la estación espera";
    // Stopped at the first yield: the first page (and at most what the view asked for meanwhile).
    EXPECT_GE(filasAlCancelar, CargaMensajes::kPrimeraPagina);
    EXPECT_LT(filasAlCancelar, kFilas);
    EXPECT_EQ(w->modelo().filas(), filasAlCancelar);
    // A cancelled load still leaves the bar full, and its maximum is the number of messages the
    // filter matches, not of those loaded.
    EXPECT_EQ(w->PbMail->value(), w->PbMail->maximum());
    EXPECT_EQ(w->PbMail->maximum(), kFilas);
    EXPECT_EQ(w->LblStatus->text(), QStringLiteral("Finalizado."));
    EXPECT_TRUE(w->CmdCargar->isEnabled());
    EXPECT_FALSE(w->ocupado());
    // The next load runs whole; the view asks for pages as it scrolls meanwhile.
    w->CmdCargar->click();
    // This has to stop the test on failure, since the next line reads the last row by position.
    ASSERT_EQ(w->modelo().filas(), kFilas);
    EXPECT_EQ(w->modelo().fila(kFilas - 1).numero, kFilas);
    EXPECT_EQ(w->modelo().fila(0).uidl(), QByteArray("k4999"));
}

// "Cargar" opens the list on its newest row, however far the list it replaces was scrolled.
TEST_F(ListaEnVentanaTest, CargarAbreLaListaEnLaFilaMasNueva) {
    QStringList valores;
    for (int i = 0; i < 300; ++i)
        valores << QStringLiteral("('n%1', 'asunto %1', 'v@x', 'E', '2024-06-05 10:%2:%3')")
                       .arg(i)
                       .arg(i / 60, 2, 10, QLatin1Char('0'))
                       .arg(i % 60, 2, 10, QLatin1Char('0'));
    seed(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Asunto, CuentaEmail, Tipo, FechaHora) VALUES ") +
         valores.join(QLatin1Char(',')));
    FrmHistorico* w = FrmHistorico::instance();
    // A maximized window would not keep the size set next. The size matters because the 300 rows
    // must not fit, or the list would have nothing to scroll.
    w->setWindowState(Qt::WindowNoState);
    w->resize(1024, 700);
    w->show();
    w->CmdCargar->click();
    ASSERT_EQ(w->modelo().filas(), 300);
    QScrollBar* barra = w->LstTareas->verticalScrollBar();
    // One step, a few steps, and -1 for the very end of the list.
    for (const int desplazada : {1, 7, -1}) {
        SCOPED_TRACE(desplazada);
        barra->setValue(desplazada < 0 ? barra->maximum() : desplazada);
        // Without this the check for 0 after the reload would also pass on a bar that had never
        // moved.
        ASSERT_GT(barra->value(), 0);
        w->CmdCargar->click();
        ASSERT_EQ(w->modelo().filas(), 300);
        EXPECT_EQ(barra->value(), 0);
        const QRect primera = w->LstTareas->visualRect(w->modelo().index(0, ModeloMensajes::ColAsunto));
        EXPECT_GE(primera.top(), 0);
        // A bar at 0 does not prove what is drawn, so the row found one pixel below the top edge
        // must be the first one.
        EXPECT_EQ(w->LstTareas->indexAt(QPoint(primera.center().x(), 1)).row(), 0);
        EXPECT_EQ(w->modelo().fila(0).uidl(), QByteArray("n299"));
    }
}

// A real intake from dovecot, then the list as the user loads it.
class ListaTrasIngresoTest : public CorreoEntranteTest {};

TEST_F(ListaTrasIngresoTest, LaListaMuestraLoRecibido) {
    // The delivery times set the order: this message is two hours old and the next one hour, so
    // the one with the PDF comes first in the list.
    entregar("plain_text_utf8.eml", ahora.addSecs(-7200));
    entregar("html_inline_image_and_pdf.eml", ahora.addSecs(-3600));
    leer(kVentas);
    ASSERT_EQ(filas(QStringLiteral("Tipo = 'R'")), 2);
    // The data folder and the state are set before the window is first asked for, so that it
    // starts from this test's folder and not from what an earlier test left.
    env.set("BUZON_DATOS", (dir.path() + QStringLiteral("/datos")).toUtf8());
    QDir().mkpath(dir.path() + QStringLiteral("/datos"));
    FrmHistoricoEstado::instance().reiniciar();
    Costuras::instance().alDescargarBuzon = [] {};
    FrmHistorico* w = FrmHistorico::instance();
    w->OptRecibidos->click();
    w->CmbCuentas->setEditText(kVentas);
    w->CmdCargar->click();
    const ModeloMensajes& m = w->modelo();
    ASSERT_EQ(m.filas(), 2);
    EXPECT_EQ(m.data(m.index(0, ModeloMensajes::ColAsunto)).toString(), QStringLiteral("Presupuesto actualizado"));
    // The subject has an ordinal sign, a dash and an accented letter, all of which must come
    // through the intake, the database and the model unchanged.
    EXPECT_EQ(m.data(m.index(1, ModeloMensajes::ColAsunto)).toString(),
              QStringLiteral("Consulta por el pedido Nº 1234 – año 2024"));
    EXPECT_TRUE(m.data(m.index(0, 1), ModeloMensajes::RolNoLeido).toBool());
    // Who wrote: the name each sender gave (one of them encoded in the header), as stored.
    EXPECT_EQ(m.data(m.index(0, ModeloMensajes::ColDe)).toString(), QStringLiteral("Compras Proveedor"));
    EXPECT_EQ(m.data(m.index(1, ModeloMensajes::ColDe)).toString(), QStringLiteral("José Pérez"));
    EXPECT_EQ(m.data(m.index(1, ModeloMensajes::ColMailDe)).toString(), QStringLiteral("jose@cliente.com.ar"));
    // The window is deleted while the empty function is still set, and that function is cleared
    // afterwards so that no later test inherits it.
    delete w;
    Costuras::instance().alDescargarBuzon = nullptr;
}

}  // namespace
